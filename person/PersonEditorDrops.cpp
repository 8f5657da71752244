// Relations by drag and drop: persons dropped from a list or a tree of the editor's database become parents,
// children or spouses; rows dragged within the editor's lists reorder notices and relatives; a child row
// dropped on a spouse makes the spouse its other parent, and one dropped below the spouses detaches it from
// them. The persons of a drag are handed over through the application's drag source, never in the data
// object.
#include <algorithm>
#include <functional>
#include <wx/listctrl.h>

#include "core/DataPerson.h"
#include "core/DocumentInterfaces.h"
#include "core/ListPerson.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "family/JoinedTransaction.h"
#include "family/ParentGraph.h"
#include "family/RelationReads.h"
#include "family/RelationWrites.h"
#include "family/UnitReads.h"
#include "person/EditorControls.h"
#include "person/PersonEditor.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrOnlyThisDatabase = 32858, kStrAdoptiveParent = 40059, kStrLentPerson = 33220;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The drag out of the editor and the drop on it

void PersonEditor::BeginListDrag(int kind, int row, const std::function<void()>& drag) {
    struct EndOfDrag {
        PersonEditor& editor;
        ~EndOfDrag() {
            editor.m_nDragKind = 0;
            editor.m_nDragIndex = -1;
        }
    } end{*this};
    m_nDragKind = kind;
    m_nDragIndex = row;
    wxDocument* document = GetEditorDocument();
    // Other windows find no persons in a person document: a drag is only a reorder, which a lent unit
    // does not take.
    if (row < 0 || IsReadOnly() || !document)
        return;
    RunDocumentDrag(*document, drag);
}

wxDragResult PersonEditor::GetDropEffect(bool control, bool shift) const {
    if (IsReadOnly())
        return wxDragNone;
    if (control && shift)
        return wxDragLink;
    return control ? wxDragCopy : wxDragMove;
}

bool PersonEditor::IsFromThisDatabase(wxDocument* source) const {
    if (auto* list = dynamic_cast<CListDoc*>(source))
        return list == GetDatabase();
    // A tree's unit ids are those of the database it was built from.
    if (auto* tree = dynamic_cast<TreeDocument*>(source))
        return tree->GetTreeDatabase() && tree->GetTreeDatabase() == GetDatabase();
    return true;
}

const CDataPerson* PersonEditor::DraggedPerson(wxDocument* source) const {
    if (!IsFromThisDatabase(source))
        return nullptr;
    if (auto* list = dynamic_cast<CListDoc*>(source))
        return list->m_dragPersons.empty() ? nullptr : list->m_dragPersons.front();
    if (auto* tree = dynamic_cast<TreeDocument*>(source))
        return tree->GetDraggedPerson();
    return nullptr;
}

bool PersonEditor::OnDrop(wxDocument* source, const wxPoint& point) {
    struct EndOfDrop {
        int& kind;
        ~EndOfDrop() { kind = 0; }
    } end{m_nDragKind};
    if (!source || IsReadOnly())
        return false;
    if (!IsFromThisDatabase(source)) {
        const CListDoc* database = GetDatabase();
        ui::Message(wxString::Format(LoadResourceString(kStrOnlyThisDatabase),
                                     database ? database->GetDatabaseTitle() : wxString()),
                    ui::Buttons::Ok);
        return false;
    }
    wxRect rect;
    int flags = 0;
    switch (GetTabSelection()) {
        case 0:
            if (GetControlRect(form::kNoticeList, rect) && rect.Contains(point))
                return DropOnNoticeList(HitTestList(form::kNoticeList, point, flags));
            return false;
        case 1: {
            const struct {
                int list, kind;
            } lists[] = {{form::kChildList, 8}, {form::kSpouseList, 9}, {form::kParentList, 7}};
            for (const auto& list : lists) {
                if (!GetControlRect(list.list, rect) || !rect.Contains(point))
                    continue;
                const int row = HitTestList(list.list, point, flags);
                const bool beyond =
                    (flags & (wxLIST_HITTEST_BELOW | wxLIST_HITTEST_TORIGHT | wxLIST_HITTEST_TOLEFT)) != 0;
                const int position = row >= 0 ? row : beyond ? GetGroupCount(list.kind) : 0;
                switch (list.kind) {
                    case 8:
                        return DropOnChildren(position, source);
                    case 9:
                        return DropOnSpouses(position, source);
                    default:
                        return DropOnParents(position, source);
                }
            }
            return false;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Notices

bool PersonEditor::DropOnNoticeList(int row) {
    if (m_nDragKind != 1 || m_nDragIndex < 0)
        return false;
    const bool moved = MoveNotice(m_nDragIndex, row);
    RearrangeCurrent();
    return moved;
}

int PersonEditor::MoveNoticeInView(int from, int to) {
    std::unique_ptr<ZUpdNotice> record = RemoveGroup(5, from);
    if (!record)
        return -1;
    ZUpdNotice* notice = record.get();
    const int at = InsertGroup(5, to, std::move(record));
    const wxString text = TagText(notice->GetTag());
    DeleteTab(from);
    InsertTab(at, text);
    DeleteListRow(form::kNoticeList, from - 3);
    InsertListRow(form::kNoticeList, at - 3,
                  {text, notice->GetValue(), notice->GetDate(), notice->GetPlace()}, 0);
    return at;
}

bool PersonEditor::MoveNotice(int from, int to) {
    if (IsReadOnly())
        return false;
    if (to < 0)
        to = GetGroupCount(5);
    const int f = from + 3;
    int t = to + 3;
    if (f < 3 || t < 3 || f == t || !GetGroupOfKind(5, f))
        return false;
    // The notice lands before the row it was dropped on, in either direction.
    if (f < t)
        --t;
    t = std::min(t, GetEndGroupIndex(5) - 1);
    if (t == f)
        return false;
    const ZUpdNotice* current = GetGroup(-1);
    const int at = MoveNoticeInView(f, t);
    // Only the first notice can be printed before the person (row 0): one that no longer stands first
    // loses the mark, or the stored order would put it back in front.
    std::vector<std::pair<ZUpdAction*, int>> marks;
    for (int i = GetFirstGroupIndex(5) + 1; i < GetEndGroupIndex(5); ++i) {
        ZUpdAction* action = GetGroup(i) ? GetGroup(i)->GetAction() : nullptr;
        if (action && action->GetRow() == 0) {
            marks.emplace_back(action, 0);
            action->SetRow(i);
        }
    }
    if (!RenumberRows(5)) {
        for (const auto& [action, row] : marks)
            action->SetRow(row);
        MoveNoticeInView(at, f);
        FollowCurrent(current);
        return false;
    }
    FollowCurrent(current);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Parents, children and spouses

bool PersonEditor::DropOnParents(int position, wxDocument* source) {
    const bool changed = DropRelation(position, 7, source);
    RefreshRelationLists();
    RearrangeCurrent();
    return changed;
}

bool PersonEditor::DropOnChildren(int position, wxDocument* source) {
    const bool changed = DropRelation(position, 8, source);
    RefreshRelationLists();
    RearrangeCurrent();
    return changed;
}

bool PersonEditor::DropOnSpouses(int position, wxDocument* source) {
    position = std::max(position, 0);
    bool changed = false;
    if (m_nDragKind != 8)
        changed = DropRelation(position, 9, source);
    else if (m_nDragIndex >= 0 && position < GetGroupCount(9))
        changed = MakeSpouseOtherParent(position);
    else if (m_nDragIndex >= 0)
        changed = DetachChildFromSpouses();
    RefreshRelationLists();
    RearrangeCurrent();
    return changed;
}

bool PersonEditor::DropRelation(int position, int kind, wxDocument* source) {
    if (IsReadOnly())
        return false;
    position = std::max(position, 0);
    if (m_nDragKind == 0) {
        const CDataPerson* dropped = DraggedPerson(source);
        return dropped && AddDroppedRelative(position, kind, *dropped);
    }
    // Any other combination, a parent row dropped on the children for one, does nothing.
    if (m_nDragKind == kind && m_nDragIndex >= 0)
        return MoveRelation(kind, position);
    return false;
}

bool PersonEditor::RefuseLentPersons(std::initializer_list<const CDataPerson*> persons) const {
    for (const CDataPerson* person : persons) {
        if (!person || ReadOr(0, [person](db::Connection& c) {
                           return UnitReads(c).CheckoutId(person->UnitId).value_or(0);
                       }) <= 0)
            continue;
        ui::Message(wxString::Format(LoadResourceString(kStrLentPerson), person->FormatName(2)),
                    ui::Buttons::Ok, ui::Icon::Warning);
        return true;
    }
    return false;
}

bool PersonEditor::AddDroppedRelative(int position, int kind, const CDataPerson& dropped) {
    db::Connection* connection = GetConnection();
    if (!connection || RefuseLentPersons({&dropped}))
        return false;
    auto record = std::make_unique<ZUpdNotice>(this, kind);
    ZUpdRelative* relative = record->FindRelative();
    ZUpdAction* action = record->GetAction();
    if (!relative || !action)
        return false;
    relative->CopyFrom(dropped);
    // A list row or tree box may be older than the unit's row (another editor changed the sex since): the
    // checks read the person as stored.
    try {
        if (!UnitReads(*connection).Read(dropped.UnitId, *relative, false))
            return false;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    action->SetUnitId(GetPersonId());
    action->SetTag(kind == 9 ? relation_tag::kMarriage : relation_tag::kChild);
    const int answer = record->CheckRelation(*relative);
    if (answer > 0)
        ui::Message(LoadResourceString(answer), ui::Buttons::Ok);
    if (answer != 0)
        return false;

    ZUpdNotice* added = record.get();
    int at = -1;
    const bool stored = StoreRelationOrder(kind, GetGroup(-1), [&] {
        at = InsertGroup(kind, GetFirstGroupIndex(kind) + position, std::move(record));
        if (kind == 9)
            InsertTab(at, TagText(action->GetTag()));
        return added->InsertRelation() && added->SaveRecord();
    });
    if (stored && kind != 9)
        ShowGroup(at);
    if (stored)
        ReloadRelativesElsewhere({relative->UnitId});
    return stored;
}

bool PersonEditor::MoveRelation(int kind, int position) {
    db::Connection* connection = GetConnection();
    const int first = GetFirstGroupIndex(kind);
    if (!connection || !GetGroupOfKind(kind, first + m_nDragIndex))
        return false;
    // Dropped before the row it was dragged from, or before the next one: it stays where it is.
    const int to = std::min(position - (m_nDragIndex < position ? 1 : 0), GetGroupCount(kind) - 1);
    if (to == m_nDragIndex)
        return false;
    const ZUpdNotice* current = GetGroup(-1);
    InsertGroup(kind, first + to, RemoveGroup(kind, first + m_nDragIndex));
    return StoreRelationOrder(kind, current, [] { return true; });
}

bool PersonEditor::StoreRelationOrder(int kind, const ZUpdNotice* current,
                                      const std::function<bool()>& change) {
    db::Connection& connection = *GetConnection();
    bool stored = false;
    try {
        // The change and the new order of the relatives: all or nothing.
        JoinedTransaction transaction(connection);
        if (change() && RenumberRows(kind)) {
            transaction.Commit();
            stored = true;
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    if (!stored) {
        ReloadRelationRecords(current);
        return false;
    }
    FollowCurrent(current);
    return true;
}

bool PersonEditor::MakeSpouseOtherParent(int spouseRow) {
    db::Connection* connection = GetConnection();
    ZUpdNotice* spouseRecord = GetGroupOfKind(9, GetFirstGroupIndex(9) + spouseRow);
    ZUpdNotice* childRecord = GetGroupOfKind(8, GetFirstGroupIndex(8) + m_nDragIndex);
    const ZUpdRelative* spouse = spouseRecord ? spouseRecord->FindRelative() : nullptr;
    const ZUpdRelative* child = childRecord ? childRecord->FindRelative() : nullptr;
    if (!connection || !spouse || !child)
        return false;
    if (RefuseLentPersons({child, spouse}))
        return false;
    const int answer = spouseRecord->CheckChildOfCouple(*spouse, *child);
    if (answer > 0)
        ui::Message(LoadResourceString(answer), ui::Buttons::Ok);
    if (answer != 0)
        return false;
    const int childId = child->UnitId, spouseId = spouse->UnitId, personId = GetPersonId();
    // With the side the spouse takes among the child's own parents taken, it can only be an adoptive parent.
    const wxString ownSex = spouse->Sex.Get();
    const bool adopted = ReadOr(
        false, [&](db::Connection& c) { return family::OwnParentSideTaken(c, childId, spouseId, ownSex); });
    if (adopted && ui::Message(LoadResourceString(kStrAdoptiveParent), ui::Buttons::YesNo,
                               ui::Icon::Question) != ui::Answer::Yes)
        return false;

    const ZUpdNotice* current = GetGroup(-1);
    try {
        RelationWrites(*connection).AddOtherParent(childId, spouseId, personId, adopted);
        ReloadRelativesElsewhere({childId, spouseId});
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    ReloadRelationRecords(current);
    return false;
}

bool PersonEditor::DetachChildFromSpouses() {
    db::Connection* connection = GetConnection();
    ZUpdNotice* childRecord = GetGroupOfKind(8, GetFirstGroupIndex(8) + m_nDragIndex);
    const ZUpdRelative* child = childRecord ? childRecord->FindRelative() : nullptr;
    if (!connection || !child)
        return false;
    // Only the child's own parent rows to the spouses go; an adoptive one stays, and so does the row to this
    // person.
    std::vector<CDataPerson> parents;
    try {
        UnitReads units(*connection);
        for (int parentId : RelationReads(*connection).OwnParentsAmongSpouses(child->UnitId, GetPersonId())) {
            CDataPerson parent;
            parent.UnitId = parentId;
            units.Read(parentId, parent, false);
            parents.push_back(parent);
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    if (parents.empty() || RefuseLentPersons({child}))
        return false;
    for (const CDataPerson& parent : parents)
        if (RefuseLentPersons({&parent}))
            return false;
    const ZUpdNotice* current = GetGroup(-1);
    std::vector<int> parentIds;
    for (const CDataPerson& parent : parents)
        parentIds.push_back(parent.UnitId);
    try {
        RelationWrites(*connection).RemoveOwnParents(child->UnitId, parentIds);
        parentIds.push_back(child->UnitId);
        ReloadRelativesElsewhere(parentIds);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    ReloadRelationRecords(current);
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// After a change

void PersonEditor::ReloadRelationRecords(const ZUpdNotice* current) {
    // A relation record shown before is thrown away with the others.
    if (IndexOf(current) >= GetFirstGroupIndex(9))
        current = nullptr;
    for (int kind : {8, 7, 9}) {
        while (GetGroupCount(kind) > 0) {
            const int first = GetFirstGroupIndex(kind);
            if (kind == 9)
                DeleteTab(first);
            RemoveGroup(kind, first);
        }
    }
    if (db::Connection* connection = GetConnection()) {
        try {
            LoadRelationRecords(*connection, GetPersonId());
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    FollowCurrent(current);
    RefreshRelationLists();
}

void PersonEditor::FollowCurrent(const ZUpdNotice* current) {
    const int index = current ? IndexOf(current) : -1;
    m_nCurrentGroup = index >= 0 ? index : 1;
}
