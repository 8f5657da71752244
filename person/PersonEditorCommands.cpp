// The editing commands of the person editor: what changes the database. Every write is refused while the
// unit is lent out (m_nReadOnly -1), whatever control or command asks for it.
#include <algorithm>
#include <optional>

#include "core/DataPerson.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "database/GroupMgr.h"
#include "database/SourceMgr.h"
#include "family/JoinedTransaction.h"
#include "family/NoticeOrder.h"
#include "family/RecordColumns.h"
#include "family/RelationReads.h"
#include "family/RelationWrites.h"
#include "family/UnitDates.h"
#include "family/UnitWrites.h"
#include "person/EditorControls.h"
#include "person/PersonEditor.h"
#include "person/PersonNewNotices.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "platform/ui/Question.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrNoticeNotFound = 32883, kStrRemoveNotice = 32916, kStrRemoveRelation = 32922,
                   kStrMarriedSex = 32890, kStrEndAnyway = 33397;

// The date field a to-date control belongs to, and the to-date control of a date field.
int DateFieldOf(int id) {
    switch (id) {
        case form::kDateTo:
            return form::kDateFrom;
        case form::kBeginTo:
            return form::kBeginFrom;
        case form::kEndTo:
            return form::kEndFrom;
        default:
            return id;
    }
}

int ToDateOf(int dateField) {
    switch (dateField) {
        case form::kDateFrom:
            return form::kDateTo;
        case form::kBeginFrom:
            return form::kBeginTo;
        case form::kEndFrom:
            return form::kEndTo;
        default:
            return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Commit and what follows a change

bool PersonEditor::CommitCurrentNotice() {
    const int index = m_nCurrentGroup;
    if (IsReadOnly())
        return false;
    ZUpdNotice* record = GetGroup(index);
    if (!record || !record->IsModified())
        return false;
    const bool written = record->SaveRecord();
    // Notices added by the quick entry were shown while the person record was written.
    if (m_nCurrentGroup != index)
        ShowGroup(index);
    if (!written)
        return false;
    // What is shown is now what is stored: nothing to revert, the record's new creation time, and the dates
    // (the quick entry's too) in their stored form rather than as typed.
    SetModified(false);
    if (m_nCurrentGroup == index)
        for (int id : {form::kCreateDate, form::kDateFrom, form::kQuickNote})
            if (ZUpdField* field = record->FindField(id))
                field->Display();
    db::Connection* connection = GetConnection();
    if (connection && GetPersonId() > 0) {
        try {
            RenumberPersonNotices(*connection, GetPersonId(), GetNoticeOrder());
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    AfterRecordWritten(*record);
    return true;
}

void PersonEditor::AfterRecordWritten(ZUpdNotice& record) {
    // The quick entry writes notices of its own while the person record is written: every row is shown
    // again, not only the record's.
    RefreshNoticeRows();
    const int kind = record.GetKind();
    if (kind >= 3 && kind <= 6) {
        UpdatePersonSummary();
    } else if (kind >= 7 && kind <= 9) {
        // Only the fields changed here were written: what the other person's editor stored in the row while
        // this one was being typed into is read now, and the dates as they are stored.
        ReadRelationAgain(record);
        // The other person of the relation shows the same row in an editor of its own.
        if (ZUpdRelative* relative = record.FindRelative())
            ReloadRelativesElsewhere({relative->UnitId});
    }
}

void PersonEditor::ReadRelationAgain(ZUpdNotice& record) {
    db::Connection* connection = GetConnection();
    const ZUpdAction* action = record.GetAction();
    const int kind = record.GetKind();
    if (!connection || !action || action->GetRecordId() <= 0 || kind < 7 || kind > 9)
        return;
    try {
        const std::optional<RelationRecord> stored =
            RelationReads(*connection).Relation(action->GetRecordId());
        if (!stored)
            return;
        record.Load(RecordColumns(*stored));
        if (IndexOf(&record) == m_nCurrentGroup)
            record.Display();
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void PersonEditor::RefreshNoticeRows() {
    for (int i = GetFirstGroupIndex(4); i < GetEndGroupIndex(4); ++i) {
        ZUpdNotice* notice = GetGroup(i);
        if (!notice)
            continue;
        SetListText(form::kNoticeList, i - 3, 1, notice->GetValue());
        SetListText(form::kNoticeList, i - 3, 2, notice->GetDate());
        SetListText(form::kNoticeList, i - 3, 3, notice->GetPlace());
    }
}

void PersonEditor::ShowDatesInSetting() {
    for (const auto& record : Groups())
        if (record)
            record->ShowDatesInSetting();
    RefreshNoticeRows();
    if (ZUpdNotice* record = GetGroup(-1); record && m_bGroupShown)
        record->Display();
}

void PersonEditor::ReloadRelativesElsewhere(const std::vector<int>& unitIds) {
    for (PersonEditor* editor : GetOpenEditors()) {
        if (!editor || editor == this ||
            std::find(unitIds.begin(), unitIds.end(), editor->GetPersonId()) == unitIds.end())
            continue;
        editor->ReloadRelatives();
    }
}

void PersonEditor::ReloadRelatives() {
    // A relation record the person is typing into is left as it is: what was typed is written when the
    // record is left, and only the fields changed, so nothing stored meanwhile is lost.
    const ZUpdNotice* current = GetGroup(-1);
    if (!current || (current->IsModified() && current->GetKind() >= 7))
        return;
    const int kind = current->GetKind();
    if (kind < 7) {
        // The record shown is not one of those read again (a record being typed into among them): it stays
        // as it is, and only the lists are new.
        ReloadRelationRecords(current);
        return;
    }
    const int relationId = current->GetAction() ? current->GetAction()->GetRecordId() : 0;
    ReloadRelationRecords(nullptr);
    int shown = -1;
    for (int i = GetFirstGroupIndex(9); i < GetEndGroupIndex(8) && relationId > 0; ++i) {
        const ZUpdNotice* record = GetGroup(i);
        if (record && record->GetKind() == kind && record->GetAction() &&
            record->GetAction()->GetRecordId() == relationId) {
            shown = i;
            break;
        }
    }
    if (!m_bInitialized)
        return;
    if (shown < 0) {
        SelectTab(1);  // the relation is gone: its relatives page instead
        return;
    }
    // A spouse has a tab; a parent or child stands on the relatives page.
    SelectTabItem(shown < GetTabCount() ? shown : 1);
    ShowGroup(shown);
}

void PersonEditor::UpdatePersonSummary() {
    const int unitId = GetPersonId();
    CDataPerson& person = GetPerson();
    if (unitId <= 0) {
        PropagatePerson(person);
        return;
    }
    ZUpdNotice* personRecord = GetPersonRecord();
    // The names and sex as the person record holds them now, for the relatives in other editors.
    if (personRecord)
        ReadFromEditor(person, *personRecord, unitId);
    // The events come from the stored notices, never from this editor's records: another editor or program
    // may have written notices this one does not show.
    db::Connection* connection = GetConnection();
    if (connection && !IsReadOnly()) {
        try {
            const UnitEvents events = UpdateUnitEvents(*connection, unitId);
            person.FirstTag = events.firstTag;
            person.FirstDate = events.firstDate;
            person.LastTag = events.lastTag;
            person.LastDate = events.lastDate;
            // The person record holds the four columns too: a later save of it must not put others back.
            const std::pair<int, wxString> columns[] = {{form::kFirstTag, events.firstTag},
                                                        {form::kFirstDate, events.firstDate},
                                                        {form::kLastTag, events.lastTag},
                                                        {form::kLastDate, events.lastDate}};
            for (const auto& [id, text] : columns)
                if (auto* field =
                        personRecord ? dynamic_cast<ZUpdAbstractText*>(personRecord->FindField(id)) : nullptr)
                    field->SetSavedText(text);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    SetDocumentTitle(FormatPersonTitle(person));
    UpdatePersonInTrees(unitId);
    PropagatePerson(person);
}

void PersonEditor::PropagatePerson(const CDataPerson& person) {
    for (PersonEditor* editor : GetOpenEditors()) {
        if (!editor)
            continue;
        const int end = editor->GetEndGroupIndex(8);
        for (int i = editor->GetFirstGroupIndex(9); i < end; ++i) {
            ZUpdNotice* record = editor->GetGroup(i);
            ZUpdRelative* relative = record ? record->FindRelative() : nullptr;
            if (!relative || relative->UnitId != person.UnitId || person.UnitId == 0)
                continue;
            relative->Prefix = person.Prefix;
            relative->Surname = person.Surname;
            relative->GivenName = person.GivenName;
            relative->Postfix = person.Postfix;
            relative->FirstDate = person.FirstDate;
            relative->LastDate = person.LastDate;
            if (i == editor->m_nCurrentGroup)
                relative->Display();
        }
        editor->RefreshRelationLists();
    }
}

// ---------------------------------------------------------------------------------------------------------
// New notices, a notice's type and row numbers

wxString PersonEditor::TagText(const wxString& tag) const {
    const wxString text = GetTagProgramName(tag, const_cast<PersonEditor*>(this)->GetPerson().Tag.Get());
    return text.empty() ? tag : text;
}

void PersonEditor::AddOrChangeNotice(int index) {
    if (IsReadOnly())
        return;
    CPersonNewNotices chooser(GetTagDefinitions(), GetConnection());
    const ZUpdNotice* current = GetGroup(-1);
    chooser.m_strNoticeTag = current ? current->GetTag() : wxString();
    chooser.m_strUnitTag = GetUnitTag();
    chooser.m_nRow = index;
    const int result = RunNoticeTypeDialog(chooser);
    switch (result) {
        case CPersonNewNotices::kChangeType:
            ChangeNoticeType(index, chooser.m_strChosenTag);
            break;
        case CPersonNewNotices::kInsertBefore:
        case CPersonNewNotices::kInsertAfter:
            if (!chooser.m_strChosenTag.empty())
                CreateNotice(chooser.m_strChosenTag,
                             result == CPersonNewNotices::kInsertAfter ? index + 1 : index);
            break;
        default:
            break;
    }
}

void PersonEditor::ChangeNoticeType(int index, const wxString& tag) {
    ZUpdNotice* record = GetGroup(-1);
    ZUpdAction* action = record ? record->GetAction() : nullptr;
    db::Connection* connection = GetConnection();
    // Only an ordinary notice is retyped: name and note notices keep their fields and their type.
    if (!action || !connection || action->GetRecordId() <= 0 || record->GetKind() != 5 || tag.empty())
        return;
    try {
        UnitWrites(*connection).SetNoticeTag(action->GetRecordId(), tag);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    const wxString text = TagText(tag);
    SetTabText(index, text);
    SetListText(form::kNoticeList, index - 3, 0, text);
    action->SetTag(tag);
    SelectTab(index);
    // A birth, christening, death or burial may have come or gone with the type.
    AfterRecordWritten(*record);
}

ZUpdNotice* PersonEditor::CreateNotice(const wxString& tag, int index) {
    db::Connection* connection = GetConnection();
    const int unitId = GetPersonId();
    if (IsReadOnly() || !connection || unitId <= 0 || tag.empty())
        return nullptr;
    const int kind = ZUpdNotice::KindFromTag(tag);
    ZUpdNotice* added = nullptr;
    int at = -1;
    try {
        JoinedTransaction transaction(*connection);
        const int noticeId = UnitWrites(*connection).AddNotice(unitId, tag, index);
        auto record = std::make_unique<ZUpdNotice>(this, kind);
        ZUpdAction* action = record->GetAction();
        action->SetRecordId(noticeId);
        action->SetRow(index);
        action->SetUnitId(unitId);
        action->SetTag(tag);
        // The row's creation time is the table's default, now.
        if (auto* created = dynamic_cast<ZUpdAbstractText*>(record->FindField(form::kCreateDate)))
            created->SetSavedText(db::Value::Date(wxDateTime::Now()).AsString());
        added = record.get();
        at = InsertGroup(kind, index, std::move(record));
        if (!RenumberRows(kind)) {
            // Shown already; the notice row goes with the transaction, its editor here.
            RemoveGroup(kind, at);
            return nullptr;
        }
        transaction.Commit();
    } catch (const db::DbError& e) {
        if (added)
            RemoveGroup(kind, at);
        ShowComError(e, wxString(), wxString());
        return nullptr;
    }
    const wxString text = TagText(tag);
    InsertTab(at, text);
    InsertListRow(form::kNoticeList, at - 3, {text, wxString(), wxString(), wxString()}, 0);
    SelectTab(at);
    return added;
}

void PersonEditor::DiscardNoticeGroup(ZUpdNotice* record) {
    const int index = IndexOf(record);
    if (!record || index < GetFirstGroupIndex(4) || index >= GetEndGroupIndex(4))
        return;
    const bool current = index == m_nCurrentGroup;
    RemoveGroup(record->GetKind(), index);
    DeleteTab(index);
    DeleteListRow(form::kNoticeList, index - 3);
    // The quick entry shows the notices it makes: the person record it was typed into comes back.
    if (current)
        ShowGroup(2);
}

bool PersonEditor::RenumberRows(int kind) {
    db::Connection* connection = GetConnection();
    if (IsReadOnly() || !connection)
        return false;
    const int first = GetFirstGroupIndex(kind), end = GetEndGroupIndex(kind);
    std::vector<std::pair<ZUpdAction*, int>> rows;
    std::vector<int> relations;
    for (int i = first; i < end; ++i) {
        ZUpdNotice* record = GetGroupOfKind(kind, i);
        ZUpdAction* action = record ? record->GetAction() : nullptr;
        if (!action)
            continue;
        if (kind >= 4 && kind <= 6) {
            rows.emplace_back(action, action->GetRow() == 0 ? 0 : i);
        } else {
            rows.emplace_back(action, i - first + 1);
            relations.push_back(action->GetRecordId());
        }
    }
    try {
        JoinedTransaction transaction(*connection);
        if (kind >= 4 && kind <= 6) {
            std::vector<std::pair<int, int>> numbers;
            for (const auto& [action, row] : rows)
                numbers.emplace_back(action->GetRecordId(), row);
            NumberNotices(*connection, GetPersonId(), numbers);
        } else {
            // A parent row stands on the child's side A, a child row on the parent's side B, and a marriage
            // on the side the person stands on in it.
            if (kind == 9)
                RelationWrites(*connection).RenumberMarriages(GetPersonId(), relations);
            else
                RelationWrites(*connection)
                    .Renumber(kind == 7 ? RelationSide::A : RelationSide::B, relations);
        }
        transaction.Commit();
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    for (const auto& [action, row] : rows)
        action->SetRow(row);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The buttons

void PersonEditor::OnUpdateButton() {
    CommitCurrentNotice();
}

void PersonEditor::OnAddChangeButton() {
    if (IsReadOnly())
        return;
    CommitCurrentNotice();
    AddOrChangeNotice(m_nCurrentGroup);
}

void PersonEditor::OnRevertButton() {
    ZUpdNotice* record = GetGroup(-1);
    if (!record || IsReadOnly())
        return;
    record->Revert();
    record->ClearModified();
    SetModified(false);
}

void PersonEditor::OnCloseButton() {
    if (CommitBeforeClose(false))
        CloseEditor();
}

bool PersonEditor::CommitBeforeClose(bool programEnding) {
    ZUpdNotice* record = GetGroup(-1);
    if (IsReadOnly() || !record || !record->IsModified())
        return true;
    CommitCurrentNotice();
    // The record shown may be another one now (the quick entry shows the notices it makes).
    record = GetGroup(-1);
    if (!record || !record->IsModified())
        return true;
    if (const int refused = record->GetRefusedControl())
        FocusControl(refused);
    if (!programEnding)
        return false;
    // Yes drops what was typed: a stray Return must not.
    if (ui::AskNoByDefault(wxString::Format(LoadResourceString(kStrEndAnyway), GetPerson().FormatName(2)),
                           ui::Icon::Question) != ui::Answer::Yes)
        return false;
    OnRevertButton();
    return true;
}

void PersonEditor::OnRemoveButton() {
    const int index = m_nCurrentGroup;
    if (IsReadOnly() || index == 2)
        return;
    ZUpdNotice* record = GetGroup(index);
    if (!record)
        return;
    const int kind = record->GetKind();
    const bool relation = kind >= 7 && kind <= 9;
    if (!IsDeleteWithoutAsking() &&
        ui::AskNoByDefault(LoadResourceString(relation ? kStrRemoveRelation : kStrRemoveNotice),
                           ui::Icon::Question) != ui::Answer::Yes)
        return;
    const ZUpdAction* action = record->GetAction();
    db::Connection* connection = GetConnection();
    if (!action || action->GetRecordId() <= 0 || kind < 4 || kind > 9 || !connection)
        return;
    int nextTab = index - 1;
    bool removed = false;
    try {
        if (relation) {
            removed = RelationWrites(*connection).Remove(action->GetRecordId());
            nextTab = 1;
        } else {
            removed = UnitWrites(*connection).RemoveNotice(action->GetRecordId());
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    if (!removed) {
        ui::Message(LoadResourceString(kStrNoticeNotFound), ui::Buttons::Ok);
        return;
    }
    const int first = GetFirstGroupIndex(kind);
    const ZUpdRelative* relative = relation ? record->FindRelative() : nullptr;
    const int relativeId = relative ? relative->UnitId : 0;
    std::unique_ptr<ZUpdNotice> gone = RemoveGroup(kind, index);
    switch (kind) {
        case 7:
            DeleteListRow(form::kParentList, index - first);
            break;
        case 8:
            DeleteListRow(form::kChildList, index - first);
            break;
        case 9:
            DeleteTab(index);
            DeleteListRow(form::kSpouseList, index - first);
            RefreshRelationLists();
            break;
        default:
            DeleteTab(index);
            DeleteListRow(form::kNoticeList, index - 3);
            break;
    }
    SelectTab(nextTab);
    if (relativeId > 0)
        ReloadRelativesElsewhere({relativeId});
    else if (!relation)
        UpdatePersonSummary();  // a birth or death notice may have gone
}

// ---------------------------------------------------------------------------------------------------------
// Sex, group and source

void PersonEditor::OnSexChange(int entry) {
    const int unitId = GetPersonId();
    CDataPerson& person = GetPerson();
    db::Connection* connection = GetConnection();
    bool married = true;
    if (!IsReadOnly() && connection) {
        try {
            // The husband's and the wife's side of a marriage follow the sex: a married person keeps it.
            married = RelationReads(*connection).IsMarried(unitId);
            if (married)
                ui::Message(LoadResourceString(kStrMarriedSex), ui::Buttons::Ok);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    if (married) {
        const wxString stored = person.Sex.Get();
        SelectItem(form::kSex, stored == "F" ? 1 : stored == "M" ? 0 : 2);
        return;
    }
    const wxString letter = entry == 0 ? "M" : entry == 1 ? "F" : "U";
    person.Sex = letter;
    if (ZUpdNotice* record = GetPersonRecord())
        record->SetFieldText(form::kSex, letter);
}

void PersonEditor::OnPickerButton(int id) {
    if (id == form::kGroupPicker)
        PickGroup();
    else if (id == form::kSourcePicker)
        PickSource();
}

void PersonEditor::PickGroup() {
    if (IsReadOnly() || !m_bGroupShown || m_nCurrentGroup != 2)
        return;
    ZUpdNotice* record = GetGroup(2);
    ZUpdField* field = record ? record->FindField(form::kGroup) : nullptr;
    if (!field)
        return;
    CGroupMgr groups;
    groups.m_pListDoc = GetDatabase();
    groups.m_nGroupId = field->GetIdValue();
    const int result = RunGroupDialog(groups);
    // Nothing is written before the record is committed.
    if (result == wxID_OK) {
        field->SetIntValue(groups.m_nGroupId);
        field->SetText(groups.m_strGroupName);
        SetControlText(form::kGroup, groups.m_strGroupName);
    } else if (result == CGroupMgr::kRemoveFromPerson) {
        SetControlText(form::kGroup, wxString());
        field->SetIntValue(0);
        field->SetText(wxString());
    }
}

void PersonEditor::PickSource() {
    if (IsReadOnly() || !m_bGroupShown || m_nCurrentGroup <= 1)
        return;
    ZUpdNotice* record = GetGroup(-1);
    ZUpdField* field = record ? record->FindField(form::kSource) : nullptr;
    if (!field)
        return;
    CSourceMgr sources;
    sources.m_pDatabase = GetDatabase();
    sources.m_nSourceId = field->GetIdValue();
    if (RunSourceDialog(sources) != wxID_OK)
        return;
    field->SetIntValue(sources.m_nSourceId);
    field->SetText(sources.m_strSourceText);
    SetControlText(form::kSource, sources.m_strSourceText);
}

// ---------------------------------------------------------------------------------------------------------
// Typing into the form

void PersonEditor::OnFieldEdited(int id) {
    if (IsReadOnly() || !m_bGroupShown || m_nCurrentGroup <= 1)
        return;
    ZUpdNotice* record = GetGroup(-1);
    const int fieldId = DateFieldOf(id);
    ZUpdField* field = record ? record->FindField(fieldId) : nullptr;
    if (!field)
        return;
    if (const int toId = ToDateOf(fieldId))
        field->SetDateTexts(GetControlText(fieldId), GetControlText(toId));
    else
        field->SetText(GetControlText(id));
}

void PersonEditor::OnQuickFieldEdited() {
    OnFieldEdited(form::kQuickNote);
}

void PersonEditor::OnCheckBox(int id, bool checked) {
    if (IsReadOnly() || !m_bGroupShown || m_nCurrentGroup <= 1)
        return;
    if (ZUpdNotice* record = GetGroup(-1))
        record->SetFieldText(id, checked ? "check" : "");
}

void PersonEditor::SetFieldIntValue(int id, int value) {
    if (IsReadOnly() || !m_bGroupShown || m_nCurrentGroup < 2)
        return;
    ZUpdNotice* record = GetGroup(-1);
    if (ZUpdField* field = record ? record->FindField(id) : nullptr)
        field->SetIntValue(value);
}

void PersonEditor::OnDateQualifier(int id, int entry) {
    switch (id) {
        case form::kDateQualifier:
            SetFieldIntValue(form::kDateFrom, entry);
            break;
        case form::kBeginQualifier:
            SetFieldIntValue(form::kBeginFrom, entry);
            break;
        case form::kEndQualifier:
            SetFieldIntValue(form::kEndFrom, entry);
            break;
    }
}

void PersonEditor::OnFieldFocus(int id) {
    m_nFocusId = id;
}

void PersonEditor::OnFieldFocusLost(int) {
    m_nFocusId = 0;
}

const std::vector<int>& PersonEditor::TypedControlIds() {
    static const std::vector<int> ids = {1129, 1195, 1199, 1182, 1158, 1159, 1169, 1187, 1250, 1215,
                                         1204, 1194, 1167, 1184, 1090, 1089, 1110, 1107, 1160, 1156,
                                         1157, 1162, 1165, 1166, 1161, 1164, 1163, 1209, 1212, 1257};
    return ids;
}

const std::vector<int>& PersonEditor::QuickControlIds() {
    static const std::vector<int> ids = {form::kQuickBirthDate,  form::kQuickDeathDate,
                                         form::kQuickBirthPlace, form::kQuickDeathPlace,
                                         form::kQuickOccupation, form::kQuickNote};
    return ids;
}

const std::vector<int>& PersonEditor::FocusControlIds() {
    static const std::vector<int> ids = {1199, 1182, 1160, 1129, 1194, 1204, 1161, 1167, 1162, 1163, 1165,
                                         1166, 1212, 1184, 1215, 1250, 1089, 1090, 1332, 1333, 1334};
    return ids;
}

const std::vector<int>& PersonEditor::FocusLostControlIds() {
    // Leaving 1160, 1212, 1333 or 1334 keeps the id: the commands that read it still find it afterwards.
    static const std::vector<int> ids = {1332, 1250, 1204, 1182, 1194, 1167, 1184, 1215, 1162,
                                         1165, 1129, 1166, 1161, 1089, 1163, 1199, 1090};
    return ids;
}

// ---------------------------------------------------------------------------------------------------------
// Printed before the person

bool PersonEditor::IsPrintBeforePersonEnabled() const {
    return m_nCurrentGroup == 3 && !IsReadOnly();
}

bool PersonEditor::IsPrintBeforePersonChecked() const {
    if (m_nCurrentGroup != 3 || m_nNoticeGroups < 1)
        return false;
    const ZUpdNotice* first = GetGroup(3);
    return first && first->GetAction() && first->GetAction()->GetRow() == 0;
}

void PersonEditor::OnPrintBeforePerson() {
    if (!IsPrintBeforePersonEnabled() || m_nNoticeGroups < 1)
        return;
    ZUpdNotice* first = GetGroup(3);
    ZUpdAction* action = first ? first->GetAction() : nullptr;
    if (!action)
        return;
    // The mark is turned over: a notice printed before the person gets row 1 again, any other row 0.
    const int old = action->GetRow();
    action->SetRow(old == 0 ? 1 : 0);
    if (!first->SaveRow())
        action->SetRow(old);
}
