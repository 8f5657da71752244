#pragma once
// The person editor (PersonEditor) on a form without a window: the form's controls (FakeControls), the tab
// strip as a list of texts with a selection, the four lists as rows of texts with their pictures, and the
// document's person, title and record editors. What the editor decides runs unchanged; the test reads what
// a person would see. Header-only so the benchmark can use it too.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <wx/datetime.h>
#include <wx/listbase.h>

#include "core/DataPerson.h"
#include "person/EditVemoTag.h"
#include "person/PersonEditor.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "tests/person/FakeControls.h"

namespace testing_support {

class FakeEditorForm : public PersonEditor {
public:
    struct Row {
        std::vector<wxString> texts;
        int image = -1;
    };
    struct List {
        std::vector<wxString> headings;
        std::vector<Row> rows;
    };

    FakeEditorForm(db::Connection* connection, int personId, wxSize client = wxSize(800, 500))
        : m_connection(connection), m_nPersonId(personId), m_client(client) {}

    // Everything the editor window does when it opens, without the window.
    bool Open() {
        PrepareForm();
        if (!LoadRecords())
            return false;
        OpenOnPersonRecord();
        return true;
    }

    // ---- what the test sees
    FakeControls controls;
    std::vector<wxString> tabs;
    int tabSelection = -1;
    std::map<int, List> lists;
    CDataPerson person;
    wxString title;
    wxDateTime saveTime;
    int refreshes = 0;
    // What the program around the editor gives it: the database document, the saved notice order, the
    // tag definitions, the delete setting and the other open editors (this one is always among them).
    CListDoc* database = nullptr;
    wxArrayString noticeOrder;
    wxArrayString tagDefinitions;
    bool deleteWithoutAsking = false;
    std::vector<PersonEditor*> otherEditors;
    // The person at the dialogs: each gets the logic object, plays the person's part on it and answers the
    // end code. Without one the dialog is cancelled.
    std::function<int(CPersonNewNotices&)> noticeTypeDialog;
    std::function<int(CGroupMgr&)> groupDialog;
    std::function<int(CSourceMgr&)> sourceDialog;
    std::function<int(CEditVemoTag&)> markupDialog;
    std::function<int(CListManager&)> memoryListDialog;
    // The selections of the edit controls, by id.
    std::map<int, std::pair<long, long>> selections;
    // What the editor asked of the program: the units refreshed in the list and trees, and closings.
    std::vector<int> refreshedUnits;
    int closings = 0;
    int focused = 0;  // the control last given the focus
    // The date-format setting of the program around the editor.
    int dateFormat = 0;
    // The document the editor's drags name as their source; without one the editor starts no drag.
    wxDocument* document = nullptr;
    // The lists' rows for a drop's hit test: a header, then rows of one height from the list's top.
    static constexpr int kListHeader = 20, kListRowHeight = 18;
    // A point of a list's row, or of the empty part below its rows (row -1).
    wxPoint ListPoint(int listId, int row) const {
        wxRect rect;
        controls.GetRect(listId, rect);
        const int rows = static_cast<int>(RowCount(listId));
        return rect.GetTopLeft() + wxPoint(5, kListHeader + (row < 0 ? rows : row) * kListRowHeight + 4);
    }

    // The texts of one column of a list, row by row.
    std::vector<wxString> Column(int listId, size_t column) const {
        std::vector<wxString> texts;
        auto it = lists.find(listId);
        if (it != lists.end())
            for (const Row& row : it->second.rows)
                texts.push_back(column < row.texts.size() ? row.texts[column] : wxString());
        return texts;
    }
    std::vector<int> Images(int listId) const {
        std::vector<int> images;
        auto it = lists.find(listId);
        if (it != lists.end())
            for (const Row& row : it->second.rows)
                images.push_back(row.image);
        return images;
    }
    size_t RowCount(int listId) const {
        auto it = lists.find(listId);
        return it == lists.end() ? 0 : it->second.rows.size();
    }
    void SetClientSize(wxSize size) { m_client = size; }
    using PersonEditor::Groups;

    // ---- PersonFormHost
    bool GetControlRect(int id, wxRect& rect) const override { return controls.GetRect(id, rect); }
    void MoveControl(int id, const wxPoint& position) override { controls.Move(id, position); }
    void MoveAndSizeControl(int id, const wxRect& rect) override { controls.MoveAndSize(id, rect); }
    void ShowControl(int id, bool show) override { controls.Show(id, show); }
    void EnableControl(int id, bool enable) override { controls.Enable(id, enable); }
    void SetControlText(int id, const wxString& text) override { controls.SetText(id, text); }
    wxString GetControlText(int id) const override { return controls.GetText(id); }
    void SetCheck(int id, bool checked) override { controls.SetCheck(id, checked); }
    void SelectItem(int id, int index) override { controls.Select(id, index); }
    std::vector<int> GetFormControlIds() const override { return controls.Order(); }
    wxSize GetClientSize() const override { return m_client; }
    CDataPerson& GetPerson() override { return person; }
    void SetDocumentTitle(const wxString& text) override { title = text; }
    void SetSaveTime(const wxDateTime& time) override { saveTime = time; }
    db::Connection* GetConnection() const override { return m_connection; }
    int GetDateFormat() const override { return dateFormat; }

protected:
    std::vector<std::unique_ptr<ZUpdNotice>>& Groups() override { return m_groups; }
    const std::vector<std::unique_ptr<ZUpdNotice>>& Groups() const override { return m_groups; }
    int GetPersonId() const override { return m_nPersonId; }
    void InsertTab(int index, const wxString& text) override {
        index = std::min(index, static_cast<int>(tabs.size()));
        tabs.insert(tabs.begin() + index, text);
        if (tabSelection >= index)
            ++tabSelection;
    }
    void SelectTabItem(int index) override {
        tabSelection = index >= 0 && index < static_cast<int>(tabs.size()) ? index : -1;
    }
    int GetTabSelection() const override { return tabSelection; }
    int GetTabCount() const override { return static_cast<int>(tabs.size()); }
    void SetListColumns(int listId, const std::vector<ListColumn>& columns) override {
        List& list = lists[listId];
        list = List{};
        for (const ListColumn& column : columns)
            list.headings.push_back(column.heading);
    }
    void ClearList(int listId) override { lists[listId].rows.clear(); }
    void InsertListRow(int listId, int row, const std::vector<wxString>& texts, int image) override {
        auto& rows = lists[listId].rows;
        rows.insert(rows.begin() + std::min<size_t>(row, rows.size()), Row{texts, image});
    }
    void SetListText(int listId, int row, int column, const wxString& text) override {
        auto& rows = lists[listId].rows;
        if (row >= 0 && static_cast<size_t>(row) < rows.size() &&
            static_cast<size_t>(column) < rows[row].texts.size())
            rows[row].texts[column] = text;
    }
    void SetChoiceEntries(int id, const wxArrayString& entries) override {
        if (FakeControls::Control* control = controls.Find(id))
            control->entries.assign(entries.begin(), entries.end());
    }
    void SetControlEditable(int id, bool editable) override { controls.SetEditable(id, editable); }
    void RefreshForm() override { ++refreshes; }
    void DeleteTab(int index) override {
        if (index < 0 || index >= static_cast<int>(tabs.size()))
            return;
        tabs.erase(tabs.begin() + index);
        if (tabSelection > index || tabSelection >= static_cast<int>(tabs.size()))
            --tabSelection;
    }
    void SetTabText(int index, const wxString& text) override {
        if (index >= 0 && index < static_cast<int>(tabs.size()))
            tabs[index] = text;
    }
    void DeleteListRow(int listId, int row) override {
        auto& rows = lists[listId].rows;
        if (row >= 0 && static_cast<size_t>(row) < rows.size())
            rows.erase(rows.begin() + row);
    }
    CListDoc* GetDatabase() const override { return database; }
    wxArrayString GetNoticeOrder() const override { return noticeOrder; }
    const wxArrayString& GetTagDefinitions() const override { return tagDefinitions; }
    bool IsDeleteWithoutAsking() const override { return deleteWithoutAsking; }
    int RunNoticeTypeDialog(CPersonNewNotices& chooser) override {
        return noticeTypeDialog ? noticeTypeDialog(chooser) : wxID_CANCEL;
    }
    int RunGroupDialog(CGroupMgr& groups) override { return groupDialog ? groupDialog(groups) : wxID_CANCEL; }
    int RunSourceDialog(CSourceMgr& sources) override {
        return sourceDialog ? sourceDialog(sources) : wxID_CANCEL;
    }
    bool GetTextSelection(int id, long& from, long& to) const override {
        auto it = selections.find(id);
        from = it == selections.end() ? 0 : it->second.first;
        to = it == selections.end() ? 0 : it->second.second;
        wxRect rect;
        return controls.GetRect(id, rect);
    }
    void SetTextSelection(int id, long from, long to) override { selections[id] = {from, to}; }
    int RunMarkupDialog(CEditVemoTag& dialog) override {
        return markupDialog ? markupDialog(dialog) : wxID_CANCEL;
    }
    int RunMemoryListDialog(CListManager& list) override {
        return memoryListDialog ? memoryListDialog(list) : wxID_CANCEL;
    }
    void UpdatePersonInTrees(int unitId) override { refreshedUnits.push_back(unitId); }
    std::vector<PersonEditor*> GetOpenEditors() override {
        std::vector<PersonEditor*> editors = otherEditors;
        editors.push_back(this);
        return editors;
    }
    void CloseEditor() override { ++closings; }
    void FocusControl(int id) override { focused = id; }
    wxDocument* GetEditorDocument() override { return document; }
    int HitTestList(int listId, const wxPoint& point, int& flags) const override {
        wxRect rect;
        flags = wxLIST_HITTEST_NOWHERE;
        if (!controls.GetRect(listId, rect) || !rect.Contains(point) || point.y < rect.y + kListHeader)
            return -1;
        const int row = (point.y - rect.y - kListHeader) / kListRowHeight;
        if (row >= static_cast<int>(RowCount(listId))) {
            flags |= wxLIST_HITTEST_BELOW;
            return -1;
        }
        flags = wxLIST_HITTEST_ONITEMLABEL;
        return row;
    }

private:
    db::Connection* m_connection;
    int m_nPersonId;
    wxSize m_client;
    std::vector<std::unique_ptr<ZUpdNotice>> m_groups;
};

}  // namespace testing_support
