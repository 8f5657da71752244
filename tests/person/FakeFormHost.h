#pragma once
// A person editor form without a window, for the record editor's tests and benchmark: the form's controls
// (FakeControls), whose positions, visibility, texts, checks and selections follow the calls the fields
// make; the record editors in the view's index order; the document's person, title and save time.
// Header-only so the benchmark can use it too.
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <wx/datetime.h>

#include "core/DataPerson.h"
#include "family/RecordColumns.h"
#include "family/RelationReads.h"
#include "family/NoticeReads.h"
#include "family/UnitReads.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "tests/person/FakeControls.h"

namespace testing_support {

class FakeFormHost : public PersonFormHost {
public:
    using Control = FakeControls::Control;

    explicit FakeFormHost(db::Connection* connection, wxSize client = wxSize(800, 500))
        : m_connection(connection), m_client(client) {}

    // ---- what the test sees
    Control& At(int id) { return m_form.At(id); }
    bool Shown(int id) const { return m_form.At(id).shown; }
    const wxString& Text(int id) const { return m_form.At(id).text; }
    void TypeText(int id, const wxString& text) { m_form.At(id).text = text; }
    void SetGroupShown(int command, bool shown) { m_groupShown[command] = shown; }
    void SetClientSize(wxSize size) { m_client = size; }
    // A control's size on the form, as the table gives it (the tests change it before records are built).
    void SetControlSize(int id, wxSize size) { m_form.At(id).rect.SetSize(size); }

    std::vector<bool> modifiedCalls;
    std::vector<wxString> pictures;
    int relationListRefreshes = 0;
    std::vector<std::pair<wxString, int>> addedNotices;
    CDataPerson person;
    wxString title;
    wxDateTime saveTime;

    // ---- the record editors, in the view's index order: list pages, person, notices, spouses, parents,
    // children
    ZUpdNotice* Add(std::unique_ptr<ZUpdNotice> record) {
        const int slot = Slot(record->GetKind());
        const int at = First(slot) + m_counts[slot];
        ++m_counts[slot];
        ZUpdNotice* added = record.get();
        m_groups.insert(m_groups.begin() + at, std::move(record));
        return added;
    }
    // A record editor of the kind loaded from the record and added.
    ZUpdNotice* Load(int kind, const RecordColumns& row) {
        auto record = std::make_unique<ZUpdNotice>(this, kind);
        record->Load(row);
        return Add(std::move(record));
    }
    ZUpdNotice* LoadPerson(int unitId) {
        const std::optional<UnitRecord> unit = UnitReads(*m_connection).Unit(unitId);
        if (!unit)
            return nullptr;
        ZUpdNotice* record = Load(3, RecordColumns(*unit));
        ReadFromEditor(person, *record, unitId);
        return record;
    }
    // A notice's editor made as `kind` (loading gives it the kind of the notice's tag) or, without one, as
    // the kind of its tag.
    ZUpdNotice* LoadNotice(int noticeId, std::optional<int> kind = std::nullopt) {
        const std::optional<NoticeRecord> notice = NoticeReads(*m_connection).Notice(noticeId);
        if (!notice)
            return nullptr;
        return Load(kind.value_or(ZUpdNotice::KindFromTag(notice->Tag)), RecordColumns(*notice));
    }
    ZUpdNotice* LoadRelation(int kind, int relationId) {
        const std::optional<RelationRecord> relation = RelationReads(*m_connection).Relation(relationId);
        if (!relation)
            return nullptr;
        return Load(kind, RecordColumns(*relation));
    }

    // ---- PersonFormHost
    bool GetControlRect(int id, wxRect& rect) const override { return m_form.GetRect(id, rect); }
    void MoveControl(int id, const wxPoint& position) override { m_form.Move(id, position); }
    void MoveAndSizeControl(int id, const wxRect& rect) override { m_form.MoveAndSize(id, rect); }
    void ShowControl(int id, bool show) override { m_form.Show(id, show); }
    void EnableControl(int id, bool enable) override { m_form.Enable(id, enable); }
    void SetControlText(int id, const wxString& text) override { m_form.SetText(id, text); }
    wxString GetControlText(int id) const override { return m_form.GetText(id); }
    void SetCheck(int id, bool checked) override { m_form.SetCheck(id, checked); }
    void SelectItem(int id, int index) override { m_form.Select(id, index); }
    std::vector<int> GetFormControlIds() const override { return m_form.Order(); }
    wxSize GetClientSize() const override { return m_client; }

    bool IsGroupShown(int command) const override {
        auto it = m_groupShown.find(command);
        return it != m_groupShown.end() && it->second;
    }
    void SetModified(bool modified) override { modifiedCalls.push_back(modified); }
    void ShowPicture(const wxString& file) override { pictures.push_back(file); }

    int GetGroupCount(int kind) const override {
        if (kind == 0)
            return static_cast<int>(m_groups.size());
        if (kind < 3 || kind > 9)
            return 0;
        return m_counts[Slot(kind)];
    }
    ZUpdNotice* GetGroup(int index) const override {
        return index >= 0 && index < static_cast<int>(m_groups.size()) ? m_groups[index].get() : nullptr;
    }
    int GetFirstGroupIndex(int kind) const override { return kind >= 1 && kind <= 9 ? First(Slot(kind)) : 0; }
    int GetEndGroupIndex(int kind) const override {
        return kind >= 1 && kind <= 9 ? First(Slot(kind)) + m_counts[Slot(kind)] : 0;
    }
    // As the view does: a Notices row of the person with the tag and row, and its record editor.
    ZUpdNotice* AddNoticeGroup(const wxString& tag, int row) override {
        addedNotices.emplace_back(tag, row);
        const int unitId = person.UnitId;
        const long long id = m_connection->InsertRow(
            "notices", Columns({{"unitid", unitId}, {"noticerow", row}, {"tag", db::Value(tag)}}));
        auto record = std::make_unique<ZUpdNotice>(this, ZUpdNotice::KindFromTag(tag));
        ZUpdAction* action = record->GetAction();
        action->SetRecordId(static_cast<int>(id));
        action->SetRow(row);
        action->SetUnitId(unitId);
        action->SetTag(tag);
        return Add(std::move(record));
    }
    void DiscardNoticeGroup(ZUpdNotice* record) override {
        for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
            if (it->get() == record) {
                --m_counts[Slot(record->GetKind())];
                m_groups.erase(it);
                return;
            }
    }
    void RefreshRelationLists() override { ++relationListRefreshes; }

    CDataPerson& GetPerson() override { return person; }
    void SetDocumentTitle(const wxString& text) override { title = text; }
    void SetSaveTime(const wxDateTime& time) override { saveTime = time; }
    db::Connection* GetConnection() const override { return m_connection; }
    int GetDateFormat() const override { return m_nDateFormat; }

private:
    // Index-model slots: the notice page, the relatives page, the person, notices, spouses, parents,
    // children.
    static int Slot(int kind) {
        static const int slots[] = {0, 0, 1, 2, 3, 3, 3, 5, 6, 4};
        return kind >= 1 && kind <= 9 ? slots[kind] : 0;
    }
    int First(int slot) const {
        int first = 0;
        for (int s = 0; s < slot; ++s)
            first += m_counts[s];
        return first;
    }
    static db::ColumnValues Columns(std::initializer_list<std::pair<const char*, db::Value>> items) {
        db::ColumnValues values;
        for (const auto& [column, value] : items)
            values.Set(column, value);
        return values;
    }

    db::Connection* m_connection;

public:
    int m_nDateFormat = 0;

private:
    wxSize m_client;
    FakeControls m_form;
    std::map<int, bool> m_groupShown;
    std::vector<std::unique_ptr<ZUpdNotice>> m_groups;
    int m_counts[7] = {};
};

}  // namespace testing_support
