#pragma once
// The window of a person editor: a tab of the main window holding the tab strip (control 1148) and, below
// it, the scrolled editor form made from resource 161, which has every control a record can need. What is
// shown where is decided by PersonEditor and the record editors; this class reaches the controls for them
// and passes the person's clicks on.
#include <unordered_map>
#include <vector>
#include <wx/docview.h>

#include "person/PersonEditor.h"

class CPersonDoc;
class CTabStrip;
class CXrcPanel;
class wxListCtrl;
class wxScrolledWindow;

class CPersonView : public wxView, public PersonEditor {
public:
    CPersonView();
    ~CPersonView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    // Fits the scrolling to the current record; after a change of the date setting the dates are shown in
    // the new one first.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The status text of the window active before (a family tree's zoom) is not the editor's.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    // The document commits, the frame's size is kept for the next editor, then the frame goes.
    bool OnClose(bool deleteWindow) override;

    // Fills the form and loads the person, once the document is made. False when the person cannot be
    // shown (the document is then discarded).
    bool OnInitialUpdate();

    // How long the parts of this editor's opening took, in milliseconds: the frame, the form (taken ready or
    // made from its resource) and the records loaded and arranged. For the benchmark.
    struct OpeningTimes {
        double frame = 0, form = 0, records = 0;
    };
    const OpeningTimes& GetOpeningTimes() const { return m_openingTimes; }

    CPersonDoc* GetPersonDoc() const;
    CTabStrip* GetTabStrip() const { return m_pTabs; }
    wxScrolledWindow* GetFormWindow() const { return m_pScroller; }
    // A control of the form by id, null when the form has none.
    wxWindow* GetFormControl(int id) const;
    wxListCtrl* GetList(int id) const;

    // ---- PersonFormHost
    bool GetControlRect(int id, wxRect& rect) const override;
    void MoveControl(int id, const wxPoint& position) override;
    void MoveAndSizeControl(int id, const wxRect& rect) override;
    void ShowControl(int id, bool show) override;
    void EnableControl(int id, bool enable) override;
    void SetControlText(int id, const wxString& text) override;
    wxString GetControlText(int id) const override;
    void SetCheck(int id, bool checked) override;
    void SelectItem(int id, int index) override;
    std::vector<int> GetFormControlIds() const override;
    wxSize GetClientSize() const override;
    CDataPerson& GetPerson() override;
    void SetDocumentTitle(const wxString& title) override;
    void SetSaveTime(const wxDateTime& time) override;
    db::Connection* GetConnection() const override;
    int GetDateFormat() const override;

protected:
    std::vector<std::unique_ptr<ZUpdNotice>>& Groups() override;
    const std::vector<std::unique_ptr<ZUpdNotice>>& Groups() const override;
    int GetPersonId() const override;
    void InsertTab(int index, const wxString& text) override;
    void SelectTabItem(int index) override;
    int GetTabSelection() const override;
    int GetTabCount() const override;
    void SetListColumns(int listId, const std::vector<ListColumn>& columns) override;
    void ClearList(int listId) override;
    void InsertListRow(int listId, int row, const std::vector<wxString>& texts, int image) override;
    void SetListText(int listId, int row, int column, const wxString& text) override;
    void SetChoiceEntries(int id, const wxArrayString& entries) override;
    void SetControlEditable(int id, bool editable) override;
    void RefreshForm() override;
    void DeleteTab(int index) override;
    void SetTabText(int index, const wxString& text) override;
    void DeleteListRow(int listId, int row) override;
    CListDoc* GetDatabase() const override;
    wxArrayString GetNoticeOrder() const override;
    const wxArrayString& GetTagDefinitions() const override;
    bool IsDeleteWithoutAsking() const override;
    int RunNoticeTypeDialog(CPersonNewNotices& chooser) override;
    int RunGroupDialog(CGroupMgr& groups) override;
    int RunSourceDialog(CSourceMgr& sources) override;
    void UpdatePersonInTrees(int unitId) override;
    std::vector<PersonEditor*> GetOpenEditors() override;
    void CloseEditor() override;
    void FocusControl(int id) override;
    wxDocument* GetEditorDocument() override { return GetDocument(); }
    int HitTestList(int listId, const wxPoint& point, int& flags) const override;
    bool GetTextSelection(int id, long& from, long& to) const override;
    void SetTextSelection(int id, long from, long to) override;
    int RunMarkupDialog(CEditVemoTag& dialog) override;
    int RunMemoryListDialog(CListManager& list) override;

private:
    // The context menu of a relative's row: its name, "Öppna personblocket" and "Familj".
    void ShowRelativeMenu(int listId, int row);
    // The commands of the main window's menu that act on the editor's fields.
    void BindFieldCommands();
    bool BuildWindows(wxWindow* frame);
    // One height for the edit fields and drop-down lists, and room after each label.
    void EvenOutRows();
    // How far below its row a label stands, so that its text is at the row's middle.
    int LabelDrop(int id, const wxWindow& control) const;
    void FitScrolling();
    void StoreFrameSize();
    // The form's buttons, lists, check boxes and edit controls to the editing commands.
    void BindEditingCommands();
    // The lists' drags and the form's drop target.
    void BindDragAndDrop();

    void OnGroupCommand(wxCommandEvent& event);
    void OnUpdateGroupCommand(wxUpdateUIEvent& event);
    void OnFormSize(wxSizeEvent& event);

    CTabStrip* m_pTabs = nullptr;
    wxScrolledWindow* m_pScroller = nullptr;
    CXrcPanel* m_pForm = nullptr;
    OpeningTimes m_openingTimes;
    std::unordered_map<int, wxWindow*> m_controls;
    std::vector<int> m_controlOrder;  // the form's controls in window order
    int m_nRowHeight = 0;             // of the edit fields and drop-down lists
    bool m_bFitting = false;          // the scrolling is being fitted: the size events that follow are ours
    bool m_bRowDragged = false;       // a list row was dragged since the mouse button went down

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonView);
};
