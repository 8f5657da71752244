#pragma once
// A tabbed sheet of pages with the classic page protocol: a page fills its controls when it is shown
// (OnSetActive), checks and takes their values when it is left (OnKillActive, which may refuse and keep the
// page), and commits on OK and Apply (OnApply, for every page that has been shown). A page marks the sheet
// changed with SetModified, which enables Apply, and may end the sheet itself with a code of its own.
//
// A page is any window made with GetBookCtrl() as its parent that also derives from PropertyPage; the
// window belongs to the sheet once added and is destroyed with it.
#include <vector>
#include <wx/bookctrl.h>
#include <wx/dialog.h>

class wxButton;

namespace ui {

class PropertySheet;

class PropertyPage {
public:
    virtual ~PropertyPage() = default;

    virtual wxWindow* GetPageWindow() = 0;

    // The page is about to be shown: fills its controls (the window's TransferDataToWindow). False keeps
    // the page that was shown.
    virtual bool OnSetActive();
    // The page is about to be left, for another page, OK or Apply: checks and takes the controls' values
    // (the window's Validate and TransferDataFromWindow). False keeps the page shown.
    virtual bool OnKillActive();
    // OK or Apply, for every page that has been shown, after the shown page was left. False keeps the sheet
    // open on this page.
    virtual bool OnApply() { return true; }
    // Every shown page has applied and the sheet marked them all unchanged (Apply greyed). A page that stays
    // ready to act again while it is in front marks itself changed here.
    virtual void OnApplied() {}
    // Cancel, for every page that has been shown.
    virtual void OnCancel() {}

    void SetModified(bool modified = true);
    bool IsModified() const { return m_bModified; }
    // Ends the sheet with this code without asking the other pages.
    void EndSheet(int code);
    PropertySheet* GetSheet() const { return m_pSheet; }

private:
    friend class PropertySheet;
    PropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
    bool m_bShown = false;
};

class PropertySheet : public wxDialog {
public:
    // buttons: wxOK, wxCANCEL and wxAPPLY in any combination, or wxCLOSE alone (a sheet whose pages act
    // at once and which only closes).
    PropertySheet(wxWindow* parent, const wxString& title, long buttons = wxOK | wxCANCEL | wxAPPLY);

    // The parent for the pages' windows.
    wxBookCtrlBase* GetBookCtrl() const { return m_pBook; }
    void AddPage(PropertyPage* page, const wxString& caption);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const { return m_pages.at(index); }
    PropertyPage* GetActivePage() const;
    // Before the sheet is shown: the page it opens on. Afterwards: shows that page as a tab click would.
    bool SetActivePage(int index);

    // Shows the sheet modally through the user-interface door (a scripted door returns its prepared code
    // without showing anything) and returns the code it ended with.
    int Run(const wxString& name);

    // What the buttons do; a test of a sheet shown without a modal loop presses them directly.
    bool PressOk();
    bool PressApply();
    void PressCancel();
    // Ends the sheet: modally shown it returns the code; otherwise it hides with the code as its return code.
    void EndSheet(int code);

    bool Show(bool show = true) override;
    int ShowModal() override;

private:
    friend class PropertyPage;
    void Start();
    bool Commit();
    void UpdateApply();
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    wxBookCtrlBase* m_pBook;
    wxButton* m_pApply = nullptr;
    std::vector<PropertyPage*> m_pages;
    int m_nStartPage = 0;
    bool m_bStarted = false;
};

}  // namespace ui
