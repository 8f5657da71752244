/*
 * Builds, lays out and saves one record of the person editor. The kind number chooses the columns
 * and fields: 1 and 2 are list pages, 3 the person, 4 to 6 its notices, and 7 to 9 its relations.
 * Build creates the fields once, Load fills them, MeasureHeight sizes and places them, and Show
 * brings up their controls after hiding the rest of the form. SaveRecord collects the fields'
 * values in a column list and writes them in one transaction to the unit, notice or relation named
 * by the record identity, m_pAction, which supplies the id and tag.
 */
#include "person/ZUpdNotice.h"

#include <algorithm>

#include "core/DataPerson.h"
#include "core/DateText.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "family/JoinedTransaction.h"
#include "family/RelationWrites.h"
#include "family/UnitWrites.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdDateField.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdQuick.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrNoticeNotFound = 32883;

// Builds the column lists of one record kind.
class RecordBuilder {
public:
    explicit RecordBuilder(ZUpdNotice* record) : m_record(record) {}

    // The record owns the new column; the pointer handed back is for adding fields and must not be
    // deleted.
    ZUpdFieldList* List(int widthParam, int widthMode) {
        return m_record->AddField(std::make_unique<ZUpdFieldList>(m_record, widthParam, widthMode));
    }
    // Mind the order: here group comes before trail, while the field constructors take trail
    // before group. A maxLength of 0 sets no limit.
    void Text(ZUpdFieldList* list, int id, int label, const char* column, int maxLength, bool sized,
              int group = 0, int trail = 0) {
        list->AddField(std::make_unique<ZUpdTextField>(m_record, id, label, column, maxLength, true, trail,
                                                       group, sized));
    }
    void ReadOnly(ZUpdFieldList* list, int id, int label, const char* column, bool labelLeft, bool sized,
                  int group = 0, int trail = 0) {
        list->AddField(
            std::make_unique<ZUpdROField>(m_record, id, label, column, labelLeft, trail, group, sized));
    }
    void Buttons(ZUpdFieldList* list, std::initializer_list<int> ids, bool sized = false) {
        for (int id : ids)
            list->AddField(std::make_unique<ZUpdButton>(m_record, id, sized));
    }
    void Date(ZUpdFieldList* list, int qualifier, int from, int to, int label, int join,
              const char* qualifierColumn, const char* fromColumn, const char* toColumn) {
        list->AddField(std::make_unique<ZUpdDateField>(m_record, qualifier, from, to, label, join,
                                                       qualifierColumn, fromColumn, toColumn, true, 0,
                                                       false));
    }
    void CheckBox(ZUpdFieldList* list, int id, const char* column) {
        list->AddField(std::make_unique<ZUpdCheckboxField>(m_record, id, column, 0, false));
    }
    // Kinds 7, 8 and 9 share the one relative control; a label of 0 leaves the name without a
    // label.
    void Relative(ZUpdFieldList* list, int label) {
        list->AddField(std::make_unique<ZUpdRelative>(m_record, form::kRelative, label, true, true));
    }
    void CreationDate(ZUpdFieldList* list) {
        ReadOnly(list, form::kCreateDate, form::kCreateDateLabel, "createdate", false, false);
    }
    // Private text, source and source text close the left column of the person, notices and marriages.
    void References(ZUpdFieldList* list) {
        Text(list, form::kPrivateText, form::kPrivateTextLabel, "privatetext", 255, true,
             form::kGroupResearcherRef);
        ReadOnly(list, form::kSource, form::kSourceLabel, "sourceid", true, true, form::kGroupReference,
                 form::kSourcePicker);
        Text(list, form::kSourceText, form::kSourceTextLabel, "sourcetext", 255, true, form::kGroupReference);
    }
    void Names(ZUpdFieldList* list, bool surnameSized) {
        Text(list, form::kGivenNames, form::kGivenNamesLabel, "givenname", 255, true);
        Text(list, form::kPrefix, form::kPrefixLabel, "prefix", 50, false);
        Text(list, form::kSurname, form::kSurnameLabel, "surname", 50, surnameSized);
        Text(list, form::kPostfix, form::kPostfixLabel, "postfix", 50, false);
    }

private:
    ZUpdNotice* m_record;
};

}  // namespace

// The record is its own owner, which cannot be passed to the base constructor as usual, so the
// base gets null and the pointer is set here. Owner and host are set before Build, because the
// fields made there are constructed with this record as their owner.
ZUpdNotice::ZUpdNotice(PersonFormHost* host, int kind)
    : ZUpdFieldList(nullptr, 100, kPercent), m_nKind(kind) {
    m_pOwner = this;
    m_pHost = host;
    if (host) {
        m_size = wxSize(host->GetClientSize().x, 0);
        // The form's control ids are noted so that Show can hide them. The tabs are left out,
        // since they must stay visible whichever record is shown.
        for (int id : host->GetFormControlIds())
            if (id > 0 && id != form::kTabs)
                m_formControlIds.push_back(id);
    }
    Build();
    SetLabelOffset(0, 0);
}

void ZUpdNotice::Build() {
    using namespace form;
    // An unknown kind gets no columns and no record identity, which is why the methods below test
    // m_pAction before using it.
    if (m_nKind < 1 || m_nKind > 9)
        return;
    RecordBuilder b(this);
    // Kind 1 has a single column over the full width. Kinds 2, 7 and 8 split the width in two
    // halves. The rest have a narrow column on the right and give what is left of the width to the
    // fields on the left.
    const bool halves = m_nKind == 1 || m_nKind == 2 || m_nKind == 7 || m_nKind == 8;
    ZUpdFieldList* a = m_nKind == 1 ? b.List(100, kPercent)
                       : halves     ? b.List(50, kPercent)
                                    : b.List(0, kRemaining);
    ZUpdFieldList* right = nullptr;
    // With kControlWidth the first argument is a control id, not a width: the right column becomes
    // as wide as the creation date control plus a margin.
    if (m_nKind != 1)
        right = halves ? b.List(50, kPercent) : b.List(kCreateDate, kControlWidth);
    // Each kind gets a record identity as the first field of its left column. It is also kept in
    // m_pAction, since saving and the tag lookups need it directly.
    m_pAction = a->AddField(std::make_unique<ZUpdAction>(this, m_nKind));

    switch (m_nKind) {
        case 1:
            b.Buttons(a, {kNoticeList}, true);
            break;
        case 2:
            b.Buttons(a, {kParentList, kChildList}, true);
            b.Buttons(right, {kSpouseList}, true);
            break;
        case 3:
            b.Names(a, true);
            a->AddField(std::make_unique<ZUpdSexField>(this, kSex, kSexLabel, "sex", true, 0, false));
            b.Text(a, kUserRefn, kUserRefnLabel, "userrefn", 50, false);
            b.ReadOnly(a, kGroup, kGroupLabel, "groupid", true, false, 0, kGroupPicker);
            // SaveRecord finds this field by its id and relies on it when saving a person, because
            // collecting its value also writes the notices entered there.
            a->AddField(std::make_unique<ZUpdQuick>(this, kQuickNote));
            b.References(a);
            b.Text(a, kFirstDate, 0, "firstdate", 8, true);
            b.Text(a, kFirstTag, 0, "firsttag", 8, true);
            b.Text(a, kLastDate, 0, "lastdate", 8, true);
            b.Text(a, kLastTag, 0, "lasttag", 8, true);
            b.CreationDate(right);
            b.Buttons(right, {kAddOrChange, kRevert, kUpdate, kClose, kInsert});
            b.CheckBox(right, kPrivacy, "privacy");
            break;
        case 4:
            b.Text(a, kNoticeType, kNoticeTypeLabel, "noticetype", 50, false);
            b.Text(a, kDescription, kDescriptionLabel, "description", 255, true);
            b.Names(a, false);
            b.References(a);
            b.CreationDate(right);
            b.Buttons(right, {kAddOrChange, kRevert, kClose, kRemove, kInsert});
            b.CheckBox(right, kPrivacy, "privacy");
            break;
        case 5:
            b.Text(a, kNoticeType, kNoticeTypeLabel, "noticetype", 50, false);
            b.Text(a, kDescription, kDescriptionLabel, "description", 255, true);
            b.Date(a, kDateQualifier, kDateFrom, kDateTo, kDateLabel, kDateJoin, "fromdateprefix", "fromdate",
                   "todate");
            b.Text(a, kPlace, kPlaceLabel, "place", 255, true, 0, kPlacePicker);
            // The note text has a limit of 0, so its length does not stop a save.
            b.Text(a, kText, kTextLabel, "notetext", 0, true, kGroupText);
            b.Text(a, kAddress, kAddressLabel, "address", 255, true, kGroupAddress);
            b.Text(a, kPostalCode, kPostalCodeLabel, "postalcode", 20, false, kGroupAddress);
            b.Text(a, kPostOffice, kPostOfficeLabel, "postoffice", 50, true, kGroupAddress);
            b.Text(a, kCountry, kCountryLabel, "country", 50, false, kGroupAddress);
            b.Text(a, kEmail, kEmailLabel, "email", 255, true, kGroupAddress);
            b.ReadOnly(a, kPictureFile, kPictureFileLabel, "mediafilename", true, true, kGroupPicture,
                       kPicturePicker);
            b.Text(a, kPictureTitle, kPictureTitleLabel, "mediatitle", 255, true, kGroupPicture);
            b.References(a);
            b.CreationDate(right);
            b.Buttons(right, {kAddOrChange, kRevert, kUpdate, kClose, kRemove, kInsert});
            b.CheckBox(right, kPrivacy, "privacy");
            break;
        case 6:
            b.Text(a, kText, kTextLabel, "notetext", 0, true);
            b.References(a);
            b.CreationDate(right);
            b.Buttons(right, {kAddOrChange, kRevert, kClose, kRemove, kInsert});
            b.CheckBox(right, kPrivacy, "privacy");
            break;
        case 7:
        case 8:
            b.Buttons(a, {kParentList, kChildList}, true);
            b.Buttons(right, {kSpouseList}, true);
            b.Relative(right, 0);
            b.CreationDate(right);
            b.Buttons(right, {kRevert, kUpdate, kClose, kRemove, kInsert});
            // In these relations the description column carries the adoption mark: the box writes
            // "adoption" or an empty value. Kind 9 uses a column of the same name for ordinary
            // text.
            b.CheckBox(right, kAdopted, "description");
            break;
        case 9:
            b.Relative(a, kNameLabel);
            b.Text(a, kBeginType, kBeginTypeLabel, "begintype", 50, false);
            b.Text(a, kDescription, kDescriptionLabel, "description", 255, true);
            b.Date(a, kBeginQualifier, kBeginFrom, kBeginTo, kBeginLabel, kBeginJoin, "beginfromdateprefix",
                   "beginfromdate", "begintodate");
            b.Text(a, kBeginPlace, kBeginPlaceLabel, "beginplace", 255, true);
            b.Text(a, kEndType, kEndTypeLabel, "endtype", 50, false);
            b.Date(a, kEndQualifier, kEndFrom, kEndTo, kEndLabel, kEndJoin, "endfromdateprefix",
                   "endfromdate", "endtodate");
            b.Text(a, kEndPlace, kEndPlaceLabel, "endplace", 255, true);
            b.Text(a, kText, kTextLabel, "notetext", 0, true);
            b.References(a);
            b.CreationDate(right);
            b.Buttons(right, {kRevert, kClose, kRemove});
            break;
    }
}

// Gives 4, 5 or 6. Case does not matter, and a tag that merely begins with NOTE is enough for 6,
// so "notes" gives 6. Other tags, an empty one included, give 5.
int ZUpdNotice::KindFromTag(const wxString& tag) {
    const wxString upper = tag.Upper();
    if (upper == "NAME")
        return 4;
    if (upper.StartsWith("NOTE") || upper == "HTML")
        return 6;
    return 5;
}

wxString ZUpdNotice::GetTag() const {
    return m_pAction ? m_pAction->GetTag() : wxString();
}

int ZUpdNotice::GetCheckoutId() const {
    return m_pAction ? m_pAction->GetCheckoutId() : 0;
}

wxString ZUpdNotice::GetPlace() {
    return GetFieldText(form::kPlace);
}

// The from date stands for the whole period. Without a host, format 0 is used.
wxString ZUpdNotice::GetDate() {
    return FormatDateText(GetFieldText(form::kDateFrom), m_pHost ? m_pHost->GetDateFormat() : 0);
}

// A one-line summary of the record. Names are put together from their four fields in the same
// format as relatives and the window title.
wxString ZUpdNotice::GetValue() {
    switch (m_nKind) {
        case 4: {
            CDataPerson name;
            name.Prefix = GetFieldText(form::kPrefix);
            name.GivenName = GetFieldText(form::kGivenNames);
            name.Surname = GetFieldText(form::kSurname);
            name.Postfix = GetFieldText(form::kPostfix);
            return name.FormatName(2);
        }
        case 5:
            // The order is a ranking: the first field with text wins. With an empty description
            // and a note text of two lines, the summary is the first of those lines, and address
            // and picture title are not looked at.
            for (int id :
                 {form::kDescription, form::kText, form::kAddress, form::kPostOffice, form::kPictureTitle}) {
                const wxString text = GetFieldText(id);
                if (!text.empty())
                    return GetFirstLine(text);
            }
            return wxString();
        case 6:
            return GetFirstLine(GetFieldText(form::kText));
        default:
            return "noname";
    }
}

// The tag is read after the fields have taken the row, since it comes from the record identity
// among them. A notice may then change kind within 4 to 6, for example from 5 to 6 for a NOTE tag.
// The fields themselves are not rebuilt; only m_nKind changes.
void ZUpdNotice::Load(const RecordColumns& row) {
    ZUpdFieldList::Load(row);
    if (m_nKind >= 4 && m_nKind <= 6)
        m_nKind = KindFromTag(GetTag());
}

// The records share the controls of one form, so those of the record shown before must be hidden
// first, or they would remain among this record's fields.
void ZUpdNotice::Show(int show) {
    if (m_pHost)
        for (int id : m_formControlIds)
            m_pHost->ShowControl(id, false);
    ZUpdFieldList::Show(show);
}

void ZUpdNotice::MeasureHeight() {
    if (!m_pHost)
        return;
    // The order matters: the client height and the column widths must be known before the columns
    // are measured, and the heights before the tabs are sized and the columns placed.
    const wxSize client = m_pHost->GetClientSize();
    m_size = wxSize(client.x - 20, 0);
    m_nClientHeight = client.y;
    DistributeWidths();
    int total = 0, tallest = 0;
    for (const auto& column : m_fields)
        column->MeasureHeight();
    for (const auto& column : m_fields) {
        const wxSize size = column->GetSize();
        if (size.x > 0)
            total += size.x;
        if (size.y > 0)
            tallest = std::max(tallest, size.y + 5);
    }
    // Traced for a client width of 820 and two half columns: the usable width is 800 and each
    // column gets 400, so the total is 800 and m_size.x 795, with tabs 805 wide. The columns start
    // at x = 10 and x = 405. If the taller one is 300 high, m_size.y is 305 + 49 = 354; the
    // columns end at 44 + 300 = 344, which leaves 10 pixels below them.
    m_size = wxSize(total - 5, tallest + 49);
    m_pHost->MoveAndSizeControl(form::kTabs, wxRect(0, 0, m_size.x + 10, m_size.y));
    m_pHost->ShowControl(form::kTabs, true);
    // The columns stand below the tabs and overlap by 5 pixels.
    m_ptPos = wxPoint(10, 44);
    int x = 10;
    for (const auto& column : m_fields) {
        column->Layout(x, 44);
        x += column->GetSize().x - 5;
    }
}

// Fixed, percentage and control-based columns take their widths first, and the column in the
// remaining mode gets the rest. With 800 to share and a creation date control 140 wide, the right
// column gets 150 and the left 650.
void ZUpdNotice::DistributeWidths() {
    int remaining = m_size.x, last = 0;
    ZUpdFieldList* filler = nullptr;
    for (const auto& field : m_fields) {
        auto* column = dynamic_cast<ZUpdFieldList*>(field.get());
        if (!column)
            continue;
        int width = 0;
        switch (column->GetWidthMode()) {
            case kFixed:
                width = column->GetWidthParam();
                break;
            case kPercent:
                width = m_size.x * column->GetWidthParam() / 100;
                break;
            case kControlWidth:
                width = ControlRect(column->GetWidthParam()).width + 10;
                break;
            // The filler's own width stays 0 in this pass, as the later columns have not yet been
            // subtracted. There is room for one filler; a second would replace the first.
            default:
                filler = column;
                break;
        }
        if (width > 0) {
            column->SetWidth(width);
            remaining -= width;
        }
        last = width;
    }
    // The rest is handed out only when the last column got a width of its own, so the filler has
    // to stand before a column of another mode, as it does in Build.
    if (filler && last > 0)
        filler->SetWidth(remaining);
}

// Returns true when the record is stored or has nothing to store, and false when it stays
// modified. The refused control's id is cleared at the start, so an id left from an earlier
// attempt cannot be taken for the result of this one.
bool ZUpdNotice::SaveRecord() {
    m_nRefusedId = 0;
    if (!m_pAction || m_pAction->GetIdColumn().empty()) {
        // The list pages have no row.
        ClearModified();
        return true;
    }
    // Fails without a message when the unit is lent or there is no connection.
    if (!m_pHost || m_pHost->IsUnitLent() || !m_pHost->GetConnection())
        return false;
    // A value that cannot be written as shown stops the whole record: nothing of it is written, and it stays
    // modified for the person to mend.
    int refusedId = 0;
    if (const wxString refusal = SaveRefusal(refusedId); !refusal.empty()) {
        m_nRefusedId = refusedId;
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    // The person record writes the quick entry's notices while its values are collected: the record and
    // those notices are stored together or not at all.
    auto* quick = m_nKind == 3 ? dynamic_cast<ZUpdQuick*>(FindField(form::kQuickNote)) : nullptr;
    db::Connection& connection = *m_pHost->GetConnection();
    try {
        JoinedTransaction transaction(connection);
        CPathArray list;
        // Not a mere collection of values: for a person this call also writes the quick entry's
        // notices, so it must run inside the transaction, and SaveFailed can be asked only after
        // it.
        Save(list);
        if (quick && quick->SaveFailed()) {
            // Told already; the rows go with the transaction, their editors here.
            quick->DiscardCreated();
            return false;
        }
        // No column to write does not mean nothing was written: the quick entry may have stored
        // notices during Save, and without this Commit they would be lost.
        if (list.GetCount() == 0) {
            transaction.Commit();
            ClearModified();
            return true;
        }
        // Whole seconds, so the document's save time and the stored CreateDate are the same moment.
        wxDateTime now = wxDateTime::Now();
        now.SetMillisecond(0);
        // Added after the test for an empty list. Added earlier, it would make the list non-empty
        // and an unchanged record would be written just to get a new date.
        list.AddVariant("CreateDate", db::Value::Date(now));
        const int id = m_pAction->GetRecordId();
        const wxString& tag = m_pAction->GetTag();
        long long written = 0;
        // Kind 3 updates the unit itself, 7 to 9 a relation, and the remaining kinds a notice. The
        // list pages have already returned above.
        if (m_nKind == 3)
            written = UnitWrites(connection).UpdateUnit(id, tag, list);
        else if (m_nKind >= 7)
            written = RelationWrites(connection).Update(id, tag, list);
        else
            written = UnitWrites(connection).UpdateNotice(id, tag, list);
        // No row matched the id and tag. Returning without Commit also gives up the quick entry's
        // notices, so their editors are discarded here as well.
        if (written < 1) {
            if (quick)
                quick->DiscardCreated();
            ui::Message(LoadResourceString(kStrNoticeNotFound), ui::Buttons::Ok);
            return false;
        }
        // Save time, title, creation date and the modified flag change only after the commit, so a
        // failed write leaves them as they were.
        transaction.Commit();
        m_pHost->SetSaveTime(now);
        m_pHost->SetDocumentTitle(FormatPersonTitle(m_pHost->GetPerson()));
        // Shows the field the date just stored without marking it as a user change; a call to
        // SetText here would set the modified flag again.
        if (auto* created = dynamic_cast<ZUpdAbstractText*>(FindField(form::kCreateDate)))
            created->SetSavedText(db::Value::Date(now).AsString());
        ClearModified();
        // A marriage's begin date decides which of a couple's marriages each child of theirs stands under.
        if (m_nKind == 9)
            m_pHost->RefreshRelationLists();
        return true;
    } catch (const db::DbError& e) {
        // The quick entry is looked up before the try block so that it can be reached here. The
        // editors it created must go, as their notices are not stored.
        if (quick)
            quick->DiscardCreated();
        ShowComError(e);
        return false;
    }
}

// Stores just the row of a notice through SetNoticeRow, leaving its other fields and its modified
// flag alone. Records whose table is not "notices" are turned away, and a notice that is not found
// gives false without a message, unlike in SaveRecord.
bool ZUpdNotice::SaveRow() {
    if (!m_pAction || m_pAction->GetTableName() != "notices")
        return false;
    if (!m_pHost || m_pHost->IsUnitLent() || !m_pHost->GetConnection())
        return false;
    try {
        wxDateTime now = wxDateTime::Now();
        now.SetMillisecond(0);
        if (UnitWrites(*m_pHost->GetConnection())
                .SetNoticeRow(m_pAction->GetRecordId(), m_pAction->GetRow()) < 1)
            return false;
        m_pHost->SetSaveTime(now);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

// The first four characters of each date serve as the year: "18500312" and an empty last date give
// "Name (1850 - )".
wxString FormatPersonTitle(const CDataPerson& person) {
    return wxString::Format("%s (%s - %s)", person.FormatName(2), person.FirstDate.Left(4),
                            person.LastDate.Left(4));
}
