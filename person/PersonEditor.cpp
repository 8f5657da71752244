/*
 * Keeps the records of one person in a flat list, loads them from the database and shows one at a
 * time in the form. Each kind has its own range of indexes, worked out from a count per kind, so
 * records must be added and removed through InsertGroup and RemoveGroup. Up to the last spouse a
 * tab's number equals its record's index; parents and children have no tab and are reached from
 * their lists. LoadRecords fills the list, OpenOnPersonRecord shows the person, and OnTabChange
 * saves a changed record before showing another.
 */
#include "person/PersonEditor.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>
#include <wx/tokenzr.h>

#include "core/DataPerson.h"
#include "core/Log.h"
#include "core/ParishWindow.h"
#include "core/Utilities.h"
#include "family/Couples.h"
#include "family/RecordColumns.h"
#include "family/RelationReads.h"
#include "family/RelationTags.h"
#include "family/NoticeReads.h"
#include "family/UnitReads.h"
#include "person/EditorControls.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrNoticeColumn = 32940, kStrExplanationColumn = 32937, kStrDateColumn = 32938,
                   kStrPlaceColumn = 32939, kStrParents = 32946, kStrChildren = 32945, kStrSpouses = 32944,
                   kStrBorn = 32935, kStrDied = 32936, kStrNoticeListTab = 32933, kStrRelativesTab = 32932,
                   kStrQualifiers = 32885, kStrMan = 40033, kStrWoman = 40034, kStrUnknownSex = 40036,
                   kStrNoSuchUnit = 33210;

// Kinds 4 to 6 are one range of the index model.
bool SameRange(int kind, int recordKind) {
    if (kind >= 4 && kind <= 6)
        return recordKind >= 4 && recordKind <= 6;
    return kind == recordKind;
}

// The resource text is used as the format string, so it must hold exactly one integer place, for
// the unit id.
void ReportMissingUnit(int unitId) {
    ui::Message(wxString::Format(LoadResourceString(kStrNoSuchUnit), unitId), ui::Buttons::Ok,
                ui::Icon::Warning);
}

}  // namespace

// These choices are shared by all editors and are off at program start. ToggleGroup changes them.
bool PersonEditor::s_bShowText = false;
bool PersonEditor::s_bShowAddress = false;
bool PersonEditor::s_bShowPicture = false;
bool PersonEditor::s_bShowResearcherRef = false;
bool PersonEditor::s_bShowReference = false;

// Copies the shared choices as they stand now; a later toggle in another editor does not reach
// these copies.
PersonEditor::PersonEditor()
    : m_bShowText(s_bShowText),
      m_bShowAddress(s_bShowAddress),
      m_bShowPicture(s_bShowPicture),
      m_bShowResearcherRef(s_bShowResearcherRef),
      m_bShowReference(s_bShowReference) {}

PersonEditor::~PersonEditor() = default;

// True means the editor may go on. Without a connection or with unit 0 there is nothing to look
// up, so those pass too. A missing row and a database error are both shown to the person and give
// false.
bool PersonEditor::CheckUnitRow(db::Connection* connection, int unitId) {
    if (!connection || unitId == 0)
        return true;
    try {
        if (UnitReads(*connection).Exists(unitId))
            return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
    ReportMissingUnit(unitId);
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// The index model

int PersonEditor::GetGroupCount(int kind) const {
    // Kind 0 gives the size of the whole list. Kinds 4, 5 and 6 share one count, so none of them
    // can be counted alone. Kinds 1 and 2 have no counter and give 0.
    switch (kind) {
        case 0:
            return static_cast<int>(Groups().size());
        case 3:
            return m_nUnitGroups;
        case 4:
        case 5:
        case 6:
            return m_nNoticeGroups;
        case 7:
            return m_nParentGroups;
        case 8:
            return m_nChildGroups;
        case 9:
            return m_nSpouseGroups;
        default:
            return 0;
    }
}

// Returns the new count. Kinds without a counter change nothing and give 0, so InsertGroup and
// RemoveGroup can call this whatever the kind.
int PersonEditor::AddToGroupCount(int kind, int delta) {
    switch (kind) {
        case 3:
            return m_nUnitGroups += delta;
        case 4:
        case 5:
        case 6:
            return m_nNoticeGroups += delta;
        case 7:
            return m_nParentGroups += delta;
        case 8:
            return m_nChildGroups += delta;
        case 9:
            return m_nSpouseGroups += delta;
        default:
            return 0;
    }
}

// The ranges stand in the order 1, 2, 3, notices, 9, 7, 8, which is not the order of the kind
// numbers. Each of the last three starts where the one before it ends. With 4 notices, 1 spouse, 2
// parents and 3 children, the notices are 3 to 6, the spouse is 7, the parents are 8 and 9 and the
// children 10 to 12.
int PersonEditor::GetFirstGroupIndex(int kind) const {
    switch (kind) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
        case 5:
        case 6:
            return 3;
        case 9:
            return GetEndGroupIndex(4);
        case 7:
            return GetEndGroupIndex(9);
        case 8:
            return GetEndGroupIndex(7);
        default:
            return 0;
    }
}

// One past the last index of the kind, so an empty range ends where it starts. The first three
// ends are fixed, whether or not those records have been added yet; the others follow the counts.
// With 4 notices, 1 spouse and 2 parents, kind 7 gives 8 + 2 = 10, which is also where kind 8
// starts.
int PersonEditor::GetEndGroupIndex(int kind) const {
    switch (kind) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
        case 5:
        case 6:
            return 3 + m_nNoticeGroups;
        case 9:
            return GetFirstGroupIndex(9) + m_nSpouseGroups;
        case 7:
            return GetFirstGroupIndex(7) + m_nParentGroups;
        case 8:
            return GetFirstGroupIndex(8) + m_nChildGroups;
        default:
            return 0;
    }
}

// Gives -1 when a record of the kind may not stand at the index. For kinds 7 to 9 the end of the
// range passes too, as the place to append. For notices only the lower limit is tested. Kind 3 and
// unknown kinds give 0, which here means no objection and is not an index.
int PersonEditor::CheckGroupIndex(int kind, int index) const {
    switch (kind) {
        case 1:
            return index == 0 ? 0 : -1;
        case 2:
            return index == 1 ? 1 : -1;
        case 4:
        case 5:
        case 6:
            return index < 3 ? -1 : index;
        case 7:
        case 8:
        case 9:
            return index < GetFirstGroupIndex(kind) || GetEndGroupIndex(kind) < index ? -1 : index;
        default:
            return 0;
    }
}

int PersonEditor::InsertGroup(int kind, int index, std::unique_ptr<ZUpdNotice> record) {
    // An index past the range is pulled back to its end, so a large index appends. With 2 notices,
    // inserting kind 5 at 99 puts the new one at 5, and the relations after it move up by one.
    int at = std::min(GetEndGroupIndex(kind), index);
    if (CheckGroupIndex(kind, at) == -1)
        ++at;
    auto& groups = Groups();
    // The fixed ends of the first kinds can lie past a list that is still being filled, so the
    // place is held inside the vector.
    at = std::clamp(at, 0, static_cast<int>(groups.size()));
    groups.insert(groups.begin() + at, std::move(record));
    // Counted only after the place is found, because the range ends used above depend on the
    // counts.
    AddToGroupCount(kind, 1);
    return at;
}

ZUpdNotice* PersonEditor::GetGroupOfKind(int kind, int index) const {
    if (CheckGroupIndex(kind, index) == -1 || index >= GetGroupCount(0))
        return nullptr;
    ZUpdNotice* record = Groups()[index].get();
    // The end of a range is a valid place to insert, but the record standing there is the next kind's.
    return record && SameRange(kind, record->GetKind()) ? record : nullptr;
}

// Hands the record over to the caller, or gives null when no record of that kind stands at the
// index. Later records move down by one; the tabs and m_nCurrentGroup are not adjusted here.
std::unique_ptr<ZUpdNotice> PersonEditor::RemoveGroup(int kind, int index) {
    if (!GetGroupOfKind(kind, index))
        return nullptr;
    auto& groups = Groups();
    std::unique_ptr<ZUpdNotice> record = std::move(groups[index]);
    groups.erase(groups.begin() + index);
    AddToGroupCount(kind, -1);
    return record;
}

ZUpdNotice* PersonEditor::GetGroup(int index) const {
    // -1 stands for the current record. An index outside the list gives null, so callers test the
    // result instead of the index.
    if (index == -1)
        index = m_nCurrentGroup;
    const auto& groups = Groups();
    return index >= 0 && index < static_cast<int>(groups.size()) ? groups[index].get() : nullptr;
}

ZUpdNotice* PersonEditor::AddNoticeGroup(const wxString& tag, int row) {
    return CreateNotice(tag, row);
}

// Compares addresses only, without looking into the record, and gives -1 when it is not in the
// list.
int PersonEditor::IndexOf(const ZUpdNotice* record) const {
    const auto& groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

void PersonEditor::PrepareForm() {
    SetListColumns(form::kNoticeList, {{LoadResourceString(kStrNoticeColumn), 60},
                                       {LoadResourceString(kStrExplanationColumn), 200},
                                       {LoadResourceString(kStrDateColumn), 100, true},
                                       {LoadResourceString(kStrPlaceColumn), 200}});
    const struct {
        int list;
        const char* first;
        unsigned second;
    } relationLists[] = {{form::kParentList, "S", kStrParents},
                         {form::kChildList, "#", kStrChildren},
                         {form::kSpouseList, "#", kStrSpouses}};
    for (const auto& list : relationLists)
        SetListColumns(list.list, {{list.first, 35},
                                   {LoadResourceString(list.second), 130},
                                   {LoadResourceString(kStrBorn), 60},
                                   {LoadResourceString(kStrDied), 60}});
    // Tabs 0 and 1 match the records of kinds 1 and 2, which LoadRecords puts at the same indexes.
    // The person's tab, number 2, has to wait until the name of the unit type has been read.
    InsertTab(0, LoadResourceString(kStrNoticeListTab));
    InsertTab(1, LoadResourceString(kStrRelativesTab));

    wxArrayString qualifiers;
    // Choice 0 is blank and the words count from 1. Empty words are kept, so a gap in the resource
    // text still takes up a number: "a//b" would give a at 1, a blank at 2 and b at 3.
    qualifiers.Add(wxString());
    wxStringTokenizer words(LoadResourceString(kStrQualifiers), "/", wxTOKEN_RET_EMPTY_ALL);
    while (words.HasMoreTokens())
        qualifiers.Add(words.GetNextToken());
    for (int id : {form::kDateQualifier, form::kBeginQualifier, form::kEndQualifier})
        SetChoiceEntries(id, qualifiers);
    wxArrayString sexes;
    // The order fixes the choice numbers: man is 0, woman 1 and unknown 2.
    for (unsigned id : {kStrMan, kStrWoman, kStrUnknownSex})
        sexes.Add(LoadResourceString(id));
    SetChoiceEntries(form::kSex, sexes);
    SetControlText(form::kBeginJoin, wxString());
    SetControlText(form::kEndJoin, wxString());
}

ZUpdNotice* PersonEditor::LoadGroup(int kind, const RecordColumns& row) {
    auto record = std::make_unique<ZUpdNotice>(this, kind);
    // Loading comes before any change to the list: if it throws, the counts and the current index
    // are still as they were.
    record->Load(row);
    // Taken before the move. The list owns the record from then on, and the pointer stays valid
    // for as long as the record lives.
    ZUpdNotice* loaded = record.get();
    // While loading, the current index is the insertion cursor and stands on the record loaded
    // last. LoadRecords leaves it at 1, so the person goes to 2 and the first notice to 3.
    ++m_nCurrentGroup;
    // Kinds 4 to 6 share one range; a notice is inserted as kind 5 whatever its own kind.
    InsertGroup(kind >= 4 && kind <= 6 ? 5 : kind, m_nCurrentGroup, std::move(record));
    return loaded;
}

// False means that no editor can be opened: there is no connection, the unit has no row, or the
// database failed. The last two are told to the person.
bool PersonEditor::LoadPersonRecord(int unitId, wxString& unitTypeName) {
    db::Connection* connection = GetConnection();
    if (!connection)
        return false;
    try {
        const std::optional<UnitRecord> unit = UnitReads(*connection).Unit(unitId);
        if (!unit) {
            ReportMissingUnit(unitId);
            return false;
        }
        unitTypeName = GetTypeDefinitionField("units", wxString(), unit->Tag.Upper(), 5);
        ZUpdNotice* person = LoadGroup(3, RecordColumns(*unit));
        // Fills the document's person from the record just loaded. The title below and
        // RefreshRelationLists read it, so this must come first.
        ReadFromEditor(GetPerson(), *person, unitId);
        m_nReadOnly = 0;
        // A checkout id above 0 sets m_nReadOnly to -1; with 0 or less it stays 0.
        if (const int checkout = person->GetCheckoutId(); checkout > 0) {
            m_nReadOnly = -1;
            Log(wxString::Format("R/O: Unit %d CheckOutId = %d", unitId, checkout));
        }
        SetDocumentTitle(FormatPersonTitle(GetPerson()));
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

// A database error here is shown but does not stop the editor: what was read before it stays in
// the list, and LoadRecords goes on.
void PersonEditor::LoadNoticesAndRelations(int unitId) {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    int tab = 0;
    try {
        for (const NoticeRecord& record : NoticeReads(*connection).OfUnit(unitId)) {
            ZUpdNotice* notice = LoadGroup(ZUpdNotice::KindFromTag(record.Tag), RecordColumns(record));
            const wxString text = TagText(notice->GetTag());
            // Tabs 0 to 2 are the notice list, the relatives and the person. List row 0 therefore
            // has tab 3, the same number as its record's index.
            InsertTab(tab + 3, text);
            InsertListRow(form::kNoticeList, tab,
                          {text, notice->GetValue(), notice->GetDate(), notice->GetPlace()}, 0);
            ++tab;
        }
        // Comes after the notices, because the spouses' tabs are placed by record index, and that
        // index depends on how many notices there are.
        LoadRelationRecords(*connection, unitId);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void PersonEditor::LoadRelationRecords(db::Connection& connection, int unitId) {
    auto load = [this](int kind, const RelationRecord& relation) {
        auto record = std::make_unique<ZUpdNotice>(this, kind);
        record->Load(RecordColumns(relation));
        ZUpdNotice* loaded = record.get();
        // Inserting at the end of the range keeps the order in which the rows are read. The cursor
        // that LoadGroup uses is left alone.
        const int at = InsertGroup(kind, GetEndGroupIndex(kind), std::move(record));
        // Only a spouse gets a tab, at its record's index: with 2 notices the first spouse stands
        // at 5 and gets tab 5.
        if (kind == 9)
            InsertTab(at, TagText(loaded->GetTag()));
    };
    RelationReads relations(connection);
    for (const RelationRecord& marriage : relations.Marriages(unitId))
        load(9, marriage);
    for (const RelationRecord& parent : relations.Parents(unitId))
        load(7, parent);
    for (const RelationRecord& child : relations.Children(unitId))
        load(8, child);
}

bool PersonEditor::LoadRecords() {
    // The two page records go in first, so that the person lands on index 2, where the range
    // functions expect it.
    m_nCurrentGroup = 0;
    InsertGroup(1, m_nCurrentGroup, std::make_unique<ZUpdNotice>(this, 1));
    m_nCurrentGroup = 1;
    InsertGroup(2, 1, std::make_unique<ZUpdNotice>(this, 2));
    const int unitId = GetPersonId();
    // Unit 0 leaves just the two page records, and the load still counts as done.
    if (unitId == 0)
        return true;
    // Without its person record the ranges of the index model would not match the records: no editor then.
    wxString unitTypeName;
    if (!LoadPersonRecord(unitId, unitTypeName))
        return false;
    // Must come before the notices' tabs, which are inserted from number 3 on.
    InsertTab(2, unitTypeName);
    LoadNoticesAndRelations(unitId);
    // Waits until all relations are in, because the children's marks refer to the spouse rows.
    RefreshRelationLists();
    m_nCurrentGroup = 0;
    RearrangeCurrent();
    return true;
}

void PersonEditor::OpenOnPersonRecord() {
    // GetScrollHeight answers 0 until this is set.
    m_bInitialized = true;
    ApplyLock();
    ShowGroup(2);
    RearrangeCurrent();
}

// ---------------------------------------------------------------------------------------------------------
// A record at a time

void PersonEditor::ShowGroup(int index) {
    m_nCurrentGroup = index;
    // The flag is down while the record fills the controls, and it stays down when no record
    // stands at the index.
    m_bGroupShown = false;
    ZUpdNotice* record = GetGroup(index);
    if (!record)
        return;
    record->Display();
    ArrangeGroup(index);
    m_bGroupShown = true;
}

void PersonEditor::ArrangeGroup(int index) {
    // Parents and children lie past the last tab, so for them the selected tab is left as it is.
    // With 2 notices and 1 spouse there are 6 tabs, and the first parent has index 6.
    if (index < GetTabCount())
        SelectTabItem(index);
    // All field groups are switched off first; then the record's place and kind switch on those
    // that apply to it. IsGroupCommandEnabled reads these flags.
    m_bEnableText = m_bEnableAddress = m_bEnablePicture = m_bEnableResearcherRef = m_bEnableReference = false;
    if (InRange(index, GetFirstGroupIndex(3), GetEndGroupIndex(4)))
        m_bEnableReference = m_bEnableResearcherRef = true;
    ZUpdNotice* record = GetGroup(index);
    if (record) {
        record->MeasureHeight();
        if (!InRange(index, GetFirstGroupIndex(8), GetEndGroupIndex(8)))
            record->Show(1);
        switch (record->GetKind()) {
            case 5:
                m_bEnableAddress = m_bEnablePicture = m_bEnableText = true;
                break;
            case 9:
                m_bEnableReference = m_bEnableResearcherRef = true;
                break;
            case 6:
                record->MeasureHeight();
                break;
        }
    }
    RefreshForm();
}

void PersonEditor::RearrangeCurrent() {
    if (m_nCurrentGroup >= 0)
        ArrangeGroup(m_nCurrentGroup);
}

// A tab number can serve as a record index because the tabs follow the front of the list, up to
// the last spouse, in the same order.
void PersonEditor::SelectTabGroup() {
    m_nCurrentGroup = GetTabSelection();
    ShowGroup(m_nCurrentGroup);
}

void PersonEditor::SelectTab(int index) {
    SelectTabItem(index);
    SelectTabGroup();
}

void PersonEditor::OnTabChange() {
    // The tab control already has the new choice, while m_nCurrentGroup still names the record
    // being left.
    const int left = m_nCurrentGroup;
    ZUpdNotice* record = GetGroup(left);
    if (record && record->IsModified() && !IsReadOnly()) {
        // The quick entry of the person record may add notices while it is written, and with them tabs
        // before the one chosen: the chosen record is found again afterwards.
        const ZUpdNotice* chosen = GetGroup(GetTabSelection());
        if (!record->SaveRecord()) {
            // Refused or failed (the person was told): the record stays shown with what was typed. A parent
            // or child has no tab of its own; it stands on the relatives page.
            const int index = IndexOf(record);
            if (index < GetTabCount()) {
                SelectTab(index);
            } else {
                SelectTabItem(1);
                ShowGroup(index);
            }
            // Returning here skips the reset at the end: the record still holds unsaved changes,
            // so m_bRevertEnabled has to stay as it is.
            return;
        }
        AfterRecordWritten(*record);
        // If the save put one notice in front of the chosen record, that record has moved from,
        // say, index 6 to 7, and its tab is selected again. If it is no longer in the list, the
        // selection stays as it is.
        if (const int index = IndexOf(chosen); index >= 0 && index < GetTabCount())
            SelectTabItem(index);
        SelectTabGroup();
    } else {
        SelectTabGroup();
    }
    // With the flag down, the first change in the newly shown record gets through SetModified
    // again.
    m_bRevertEnabled = false;
}

void PersonEditor::OnNoticeListDblClk(int row) {
    if (row < 0)
        return;
    // The notices' tabs start at 3, so row 0 opens tab 3.
    SelectTabItem(row + 3);
    SelectTabGroup();
}

void PersonEditor::OnRelationListClick(int listId, int row) {
    if (row < 0)
        return;
    switch (listId) {
        case form::kSpouseList:
            // A spouse has a tab and is shown through it; children and parents have none and are
            // shown directly by index.
            SelectTabItem(GetFirstGroupIndex(9) + row);
            SelectTabGroup();
            break;
        case form::kChildList:
            ShowGroup(GetFirstGroupIndex(8) + row);
            break;
        case form::kParentList:
            ShowGroup(GetFirstGroupIndex(7) + row);
            break;
    }
}

bool PersonEditor::IsOwnChild(int childId, int parentId) const {
    return ReadOr(false, [&](db::Connection& c) { return RelationReads(c).IsOwnChild(childId, parentId); });
}

// Rebuilds the three lists from the records in memory and reads the database only to place the
// children. The spouse rows are first grouped by partner. Each child is then matched to a partner
// who is its own parent, and to the marriage with that partner that its birth falls in; the number
// of that spouse row becomes the child's mark.
void PersonEditor::RefreshRelationLists() {
    for (int list : {form::kParentList, form::kSpouseList, form::kChildList})
        ClearList(list);
    const int firstSpouse = GetFirstGroupIndex(9), endSpouse = GetEndGroupIndex(9);
    // The spouse rows of each partner in the list's order: a couple married more than once has a row per
    // marriage, and a child of theirs stands under the one its birth falls in, counted in the couple's order
    // of its marriages, which the partners' own orders may not share (family/Couples.h).
    struct Partner {
        // The lowest record index among the partner's rows. It decides between two partners who
        // are both parents of a child.
        int firstRow = 0;
        std::vector<int> rows;
        std::vector<long long> relationIds;  // of the rows, in the same order
        std::vector<int> beginDates;         // as the records hold them now, saved or not
        // Made at the first child asked about: the rows and their marriages in the couple's order.
        std::vector<int> rowsInOrder;
        // Empty until inCouplesOrder has run for the partner, which is how childMark knows whether
        // that work is done.
        std::optional<family::ChildMarriages> ofChild;
    };
    std::unordered_map<int, Partner> partners;
    const int personId = GetPerson().UnitId;
    for (int j = firstSpouse; j < endSpouse; ++j) {
        ZUpdNotice* spouse = GetGroup(j);
        const ZUpdRelative* other = spouse ? spouse->FindRelative() : nullptr;
        // A group a file named as a spouse is shown, but is no parent of a child that is its member.
        if (!other || !family::IsPersonTag(other->Tag))
            continue;
        // Makes the entry the first time a partner is met. If spouse records 5, 6 and 7 name the
        // partners A, B and A, then A gets the rows 5 and 7 and B gets row 6.
        Partner& partner = partners[other->UnitId];
        if (partner.rows.empty())
            partner.firstRow = j;
        partner.rows.push_back(j);
        // 0 stands for a record without an action.
        partner.relationIds.push_back(spouse->GetAction() ? spouse->GetAction()->GetRecordId() : 0);
        ZUpdField* begun = spouse->FindField(form::kBeginFrom);
        partner.beginDates.push_back(begun ? family::DateKey(begun->GetValue()) : 0);
    }
    const auto inCouplesOrder = [&](int partnerId, Partner& partner) {
        // The stored rows say the couple's order; a row this list has that the database has not (gone
        // meanwhile) comes last.
        std::vector<RelationRecord> stored;
        // A single marriage needs no ordering, so the read is spared and the last loop below
        // places the row.
        if (partner.rows.size() > 1)
            stored = ReadOr(std::vector<RelationRecord>{}, [&](db::Connection& c) {
                return RelationReads(c).MarriagesBetween(personId, partnerId);
            });
        // Keeps a row from being placed twice when relation ids repeat.
        std::vector<bool> placed(partner.rows.size(), false);
        std::vector<family::CoupleMarriage> marriages;
        const auto place = [&](size_t k) {
            placed[k] = true;
            // rowsInOrder and marriages grow together, so a position in one is the same marriage
            // in the other. childMark relies on this when it uses the result of Of as an index.
            partner.rowsInOrder.push_back(partner.rows[k]);
            family::CoupleMarriage marriage;
            marriage.beginDate = partner.beginDates[k];
            marriages.push_back(marriage);
        };
        for (const RelationRecord& row : stored)
            for (size_t k = 0; k < partner.rows.size(); ++k)
                if (!placed[k] && partner.relationIds[k] == row.RelationId) {
                    place(k);
                    break;
                }
        for (size_t k = 0; k < partner.rows.size(); ++k)
            if (!placed[k])
                place(k);
        partner.ofChild.emplace(marriages);
    };
    // The number of the spouse row a child stands under: of its own parents among the spouses (the partner
    // listed first where two are), the marriage its birth falls in; none when no spouse is its own parent.
    const auto childMark = [&](const ZUpdRelative& child) -> wxString {
        const std::vector<RelationRecord> parents =
            ReadOr(std::vector<RelationRecord>{},
                   [&](db::Connection& c) { return RelationReads(c).Parents(child.UnitId); });
        int parentId = 0;
        Partner* parent = nullptr;
        for (const RelationRecord& row : parents) {
            // The own-child test reads the database, so it stands last. It runs only for a parent
            // who is among the spouses here and is listed before the one found so far.
            const auto found = partners.find(row.UnitIdB);
            if (found != partners.end() && (!parent || found->second.firstRow < parent->firstRow) &&
                IsOwnChild(child.UnitId, row.UnitIdB)) {
                parent = &found->second;
                parentId = row.UnitIdB;
            }
        }
        if (!parent)
            return {};
        // Worked out once per partner, then used again for the couple's other children.
        if (!parent->ofChild)
            inCouplesOrder(parentId, *parent);
        const size_t marriage = parent->ofChild->Of(family::DateKey(child.FirstDate.Get()));
        // Turns the marriage back into the number shown in the spouse list. With spouse rows from
        // index 5 and a rowsInOrder of 7, 5, a birth in the couple's first marriage gives 7 - 5 +
        // 1 = 3.
        return wxString::Format("%d", parent->rowsInOrder[marriage] - firstSpouse + 1);
    };
    const struct {
        int kind, list;
    } ranges[] = {{7, form::kParentList}, {9, form::kSpouseList}, {8, form::kChildList}};
    for (const auto& range : ranges) {
        const int first = GetFirstGroupIndex(range.kind), end = GetEndGroupIndex(range.kind);
        for (int i = first; i < end; ++i) {
            ZUpdNotice* record = GetGroup(i);
            ZUpdRelative* relative = record ? record->FindRelative() : nullptr;
            if (!relative)
                continue;
            wxString mark;
            // A parent is marked "a" when the adoption field holds anything. A spouse gets its row
            // number counted from 1, the number that the children's marks refer to.
            if (range.kind == 7)
                mark = record->GetFieldText(form::kAdopted).empty() ? "" : "a";
            else if (range.kind == 9)
                mark = wxString::Format("%d", i - first + 1);
            else
                mark = childMark(*relative);
            // The list row is the distance from the start of the range; OnRelationListClick adds
            // that start again to find the record.
            InsertListRow(
                range.list, i - first,
                {mark, relative->FormatName(2), relative->FirstDate.Left(4), relative->LastDate.Left(4)},
                relative->GetIconIndex());
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Field groups

namespace {

// Each field-group command with this editor's choice and enabled state and the choice shared by every editor.
struct FieldGroup {
    int command;
    // Pointers to members let one static table serve every editor: they are applied to the editor
    // at hand, while shared points straight at the static choice.
    bool PersonEditor::*shown;
    bool PersonEditor::*enabled;
    bool* shared;
};

// Null for a command that is not a field group; the callers then answer false or do nothing.
const FieldGroup* FindFieldGroup(int command) {
    static const FieldGroup groups[] = {
        {form::kGroupText, &PersonEditor::m_bShowText, &PersonEditor::m_bEnableText,
         &PersonEditor::s_bShowText},
        {form::kGroupAddress, &PersonEditor::m_bShowAddress, &PersonEditor::m_bEnableAddress,
         &PersonEditor::s_bShowAddress},
        {form::kGroupPicture, &PersonEditor::m_bShowPicture, &PersonEditor::m_bEnablePicture,
         &PersonEditor::s_bShowPicture},
        {form::kGroupResearcherRef, &PersonEditor::m_bShowResearcherRef,
         &PersonEditor::m_bEnableResearcherRef, &PersonEditor::s_bShowResearcherRef},
        {form::kGroupReference, &PersonEditor::m_bShowReference, &PersonEditor::m_bEnableReference,
         &PersonEditor::s_bShowReference}};
    for (const FieldGroup& group : groups)
        if (group.command == command)
            return &group;
    return nullptr;
}

}  // namespace

bool PersonEditor::IsGroupShown(int command) const {
    const FieldGroup* group = FindFieldGroup(command);
    return group && this->*group->shown;
}

void PersonEditor::ToggleGroup(int command) {
    const FieldGroup* group = FindFieldGroup(command);
    if (!group)
        return;
    *group->shared = !*group->shared;
    // This editor takes over the new shared value instead of flipping its own. Other open editors
    // keep their copies.
    this->*group->shown = *group->shared;
    RearrangeCurrent();
}

bool PersonEditor::IsGroupCommandEnabled(int command) const {
    const FieldGroup* group = FindFieldGroup(command);
    return group && this->*group->enabled;
}

// The check mark follows the shared choice, whereas IsGroupShown follows this editor's own.
bool PersonEditor::IsGroupCommandChecked(int command) {
    const FieldGroup* group = FindFieldGroup(command);
    return group && *group->shared;
}

// ---------------------------------------------------------------------------------------------------------
// The lock and what the editing commands do

const std::vector<int>& PersonEditor::EditControlIds() {
    using namespace form;
    // ApplyLock makes these controls uneditable but does not disable them. A new input field has
    // to be listed here or in LockedControlIds, otherwise the lock passes it by.
    static const std::vector<int> ids = {kDescription,
                                         kSource,
                                         kBeginType,
                                         kEndType,
                                         kBeginFrom,
                                         kBeginTo,
                                         kEndFrom,
                                         kEndTo,
                                         1250,
                                         kSourceText,
                                         kBeginPlace,
                                         kEndPlace,
                                         kText,
                                         kPrivateText,
                                         kGivenNames,
                                         kSurname,
                                         kPostfix,
                                         kPrefix,
                                         kNoticeType,
                                         kDateFrom,
                                         kDateTo,
                                         kAddress,
                                         kCountry,
                                         kEmail,
                                         kPlace,
                                         kPostalCode,
                                         kPostOffice,
                                         kPictureFile,
                                         kPictureTitle,
                                         kUserRefn,
                                         kQuickBirthDate,
                                         kQuickDeathDate,
                                         kQuickBirthPlace,
                                         kQuickDeathPlace,
                                         kQuickOccupation,
                                         kQuickNote};
    return ids;
}

const std::vector<int>& PersonEditor::LockedControlIds() {
    using namespace form;
    // These controls are disabled outright under the lock, unlike those in EditControlIds.
    static const std::vector<int> ids = {kPrivacy,      kAdopted,      kDateQualifier, kBeginQualifier,
                                         kEndQualifier, kSex,          kUpdate,        kAddOrChange,
                                         kRemove,       kRevert,       kInsert,        kGroupPicker,
                                         kSourcePicker, kPicturePicker};
    return ids;
}

void PersonEditor::ApplyLock() {
    const bool locked = IsLocked();
    for (int id : EditControlIds())
        SetControlEditable(id, !locked);
    for (int id : LockedControlIds()) {
        // For Revert an open lock is not enough: m_bRevertEnabled must also say that something has
        // changed.
        EnableControl(id, !locked && (id != form::kRevert || m_bRevertEnabled));
    }
    // The parish window only reads: it is there for a lent person too, once the parish part has come.
    EnableControl(form::kPlacePicker, ParishWindowsAvailable());
}

void PersonEditor::SetModified(bool modified) {
    // Only the first change does any work; later ones find the flag already set. A call with false
    // goes through each time.
    if (modified && m_bRevertEnabled)
        return;
    // In a locked editor the button stays disabled, though the flag still takes the new value.
    EnableControl(form::kRevert, modified && !IsLocked());
    m_bRevertEnabled = modified;
}

int PersonEditor::GetScrollHeight() const {
    // The record at index 0 reports no height, and neither does any other before the form has been
    // opened.
    if (!m_bInitialized || m_nCurrentGroup <= 0)
        return 0;
    ZUpdNotice* record = GetGroup(m_nCurrentGroup);
    return record ? record->GetSize().y : 0;
}
