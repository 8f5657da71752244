#pragma once
// A person editor form without a window, for the record editor's tests and benchmark: a table of the
// form's controls with their sizes, whose positions, visibility, texts, checks and selections follow the
// calls the fields make; the record editors in the view's index order; the document's person, title and
// save time. Header-only so the benchmark can use it too.
#include <map>
#include <memory>
#include <vector>
#include <wx/datetime.h>

#include "core/DataPerson.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"

namespace testing_support {

class FakeFormHost : public PersonFormHost {
public:
    struct Control {
        wxRect rect;
        bool shown = false;
        bool enabled = true;
        bool checked = false;
        int selection = -1;
        wxString text;
    };

    // The form's controls in window order with their sizes on the form.
    static const std::vector<std::pair<int, wxSize>>& ControlSizes() {
        static const std::vector<std::pair<int, wxSize>> sizes = {
            {1148, {790, 480}},  // tab control
            // person and name fields with their labels
            {1190, {60, 14}},
            {1090, {200, 20}},
            {1192, {40, 14}},
            {1107, {120, 20}},
            {1193, {70, 14}},
            {1089, {200, 20}},
            {1191, {45, 14}},
            {1110, {120, 20}},
            {1179, {30, 14}},
            {1178, {80, 21}},
            {1256, {20, 14}},
            {1257, {120, 20}},
            {1219, {40, 14}},
            {1220, {150, 20}},
            {1214, {20, 20}},
            {1378, {40, 14}},
            // notice fields
            {1168, {30, 14}},
            {1160, {150, 20}},
            {1170, {65, 14}},
            {1129, {200, 20}},
            {1181, {40, 14}},
            {1119, {90, 21}},
            {1156, {80, 20}},
            {1259, {30, 14}},
            {1157, {80, 20}},
            {1171, {35, 14}},
            {1161, {200, 20}},
            {1174, {30, 14}},
            {1167, {300, 100}},
            {1172, {45, 14}},
            {1162, {200, 20}},
            {1176, {75, 14}},
            {1164, {60, 20}},
            {1175, {70, 14}},
            {1163, {150, 20}},
            {1177, {35, 14}},
            {1165, {120, 20}},
            {1173, {40, 14}},
            {1166, {200, 20}},
            {1208, {30, 14}},
            {1209, {200, 20}},
            {1210, {20, 20}},
            {1211, {55, 14}},
            {1212, {200, 20}},
            // references
            {1185, {90, 14}},
            {1184, {200, 20}},
            {1196, {60, 14}},
            {1195, {200, 20}},
            {1216, {20, 20}},
            {1197, {85, 14}},
            {1215, {200, 20}},
            // creation date, buttons, check boxes
            {1188, {50, 14}},
            {1186, {120, 20}},
            {1133, {75, 23}},
            {1254, {75, 23}},
            {1131, {75, 23}},
            {1255, {75, 23}},
            {1132, {75, 23}},
            {1534, {75, 23}},
            {1180, {80, 16}},
            {1201, {80, 16}},
            // lists and relations
            {1154, {400, 300}},
            {1245, {300, 200}},
            {1240, {300, 200}},
            {1241, {300, 200}},
            {1251, {200, 16}},
            {1373, {100, 14}},
            {1199, {150, 20}},
            {1371, {45, 14}},
            {1120, {90, 21}},
            {1158, {80, 20}},
            {1260, {30, 14}},
            {1159, {80, 20}},
            {1198, {35, 14}},
            {1204, {200, 20}},
            {1369, {110, 14}},
            {1182, {150, 20}},
            {1372, {45, 14}},
            {1123, {90, 21}},
            {1169, {80, 20}},
            {1261, {30, 14}},
            {1187, {80, 20}},
            {1370, {35, 14}},
            {1194, {200, 20}},
            // quick entry
            {1541, {40, 14}},
            {1540, {30, 14}},
            {1537, {30, 14}},
            {1330, {80, 20}},
            {1332, {150, 20}},
            {1538, {30, 14}},
            {1331, {80, 20}},
            {1333, {150, 20}},
            {1539, {30, 14}},
            {1334, {235, 20}},
            {1536, {30, 14}},
            {1142, {235, 80}},
        };
        return sizes;
    }

    explicit FakeFormHost(db::Connection* connection, wxSize client = wxSize(800, 500))
        : m_connection(connection), m_client(client) {
        for (const auto& [id, size] : ControlSizes()) {
            m_controls[id].rect = wxRect(wxPoint(0, 0), size);
            m_order.push_back(id);
        }
    }

    // ---- what the test sees
    Control& At(int id) { return m_controls.at(id); }
    bool Shown(int id) const { return m_controls.at(id).shown; }
    const wxString& Text(int id) const { return m_controls.at(id).text; }
    void TypeText(int id, const wxString& text) { m_controls.at(id).text = text; }
    void SetGroupShown(int command, bool shown) { m_groupShown[command] = shown; }
    void SetClientSize(wxSize size) { m_client = size; }
    // A control's size on the form, as the table gives it (the tests change it before records are built).
    void SetControlSize(int id, wxSize size) { m_controls.at(id).rect.SetSize(size); }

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
    // A record editor of the kind loaded from the first row of the query and added.
    ZUpdNotice* Load(int kind, const wxString& sql, const db::Params& params) {
        auto record = std::make_unique<ZUpdNotice>(this, kind);
        db::Recordset rs = m_connection->Query(sql, params);
        if (rs.IsEOF())
            return nullptr;
        record->Load(rs);
        return Add(std::move(record));
    }
    ZUpdNotice* LoadPerson(int unitId) {
        ZUpdNotice* record = Load(3, "select * from units where unitid = ?", {unitId});
        if (record)
            ReadFromEditor(person, *record, unitId);
        return record;
    }
    ZUpdNotice* LoadNotice(int noticeId) {
        db::Recordset rs = m_connection->Query("select tag from notices where noticeid = ?", {noticeId});
        const int kind = rs.IsEOF() ? 5 : ZUpdNotice::KindFromTag(rs[0].AsString());
        return Load(kind, "select * from notices where noticeid = ?", {noticeId});
    }
    ZUpdNotice* LoadRelation(int kind, int relationId) {
        return Load(kind, "select * from relations where relationid = ?", {relationId});
    }

    // ---- PersonFormHost
    bool GetControlRect(int id, wxRect& rect) const override {
        auto it = m_controls.find(id);
        if (it == m_controls.end())
            return false;
        rect = it->second.rect;
        return true;
    }
    void MoveControl(int id, const wxPoint& position) override {
        if (Control* c = Find(id)) {
            c->rect.SetPosition(position);
            c->shown = true;
        }
    }
    void MoveAndSizeControl(int id, const wxRect& rect) override {
        if (Control* c = Find(id)) {
            c->rect = rect;
            c->shown = true;
        }
    }
    void ShowControl(int id, bool show) override {
        if (Control* c = Find(id))
            c->shown = show;
    }
    void EnableControl(int id, bool enable) override {
        if (Control* c = Find(id))
            c->enabled = enable;
    }
    void SetControlText(int id, const wxString& text) override {
        if (Control* c = Find(id))
            c->text = text;
    }
    wxString GetControlText(int id) const override {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? wxString() : it->second.text;
    }
    void SetCheck(int id, bool checked) override {
        if (Control* c = Find(id))
            c->checked = checked;
    }
    void SelectItem(int id, int index) override {
        if (Control* c = Find(id))
            c->selection = index;
    }
    std::vector<int> GetFormControlIds() const override { return m_order; }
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
    Control* Find(int id) {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : &it->second;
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
    std::map<int, Control> m_controls;
    std::vector<int> m_order;
    std::map<int, bool> m_groupShown;
    std::vector<std::unique_ptr<ZUpdNotice>> m_groups;
    int m_counts[7] = {};
};

}  // namespace testing_support
