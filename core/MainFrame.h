#pragma once
// The program's main window: the MDI parent frame that holds the menu bar, the toolbar, the status bar and
// the document windows (tabs on GTK). The menu does not change with the kind of the active document window.
#include <wx/docmdi.h>
#include <wx/timer.h>

class wxToolBar;
class wxStatusBar;

class CMainFrame : public wxDocMDIParentFrame {
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    // False when the menu resource could not be loaded; start-up then ends without a message.
    bool IsComplete() const { return m_bComplete; }

    // Shows the lock-key states in their status-bar panes (also done on a timer and on key presses).
    void UpdateKeyIndicators();
    // Shows the given states: "CAP" and "NUM" in their panes, or nothing.
    void ShowKeyIndicators(bool capsLock, bool numLock);

    // The first show maximises the window when it was maximised at the end of the last run.
    bool Show(bool show = true) override;

    // Puts the recent files where the "Senaste filer" placeholder of the Arkiv menu stands, when the list
    // changed since (done between events and when a menu opens).
    void RefreshRecentFiles();

    wxStatusBar* m_wndStatusBar = nullptr;
    wxToolBar* m_wndToolBar = nullptr;
    int m_bFirstShow = 1;  // until the window is first shown

protected:
    // Recent files open as Öppna opens them. wx's document manager handles their menu ids itself (through
    // the template of the file's extension) and gets menu events before any handler of the frame, so they
    // are taken here first.
    bool TryBefore(wxEvent& event) override;

private:
    void CreateMenuBarFromResource();
    void CreateToolBarFromLayout();
    void CreateStatusBarWithPanes();
    void WriteExitState();

    void OnShow(wxShowEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCloseActive(wxCommandEvent& event);
    void OnUpdateCloseActive(wxUpdateUIEvent& event);
    void OnToggleToolBar(wxCommandEvent& event);
    void OnUpdateToggleToolBar(wxUpdateUIEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnUpdateToggleStatusBar(wxUpdateUIEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    wxMenuItem* m_recentPlaceholder = nullptr;  // owned while it is out of the menu
    wxMenu* m_recentMenu = nullptr;             // where the recent files stand, once known
    size_t m_recentPosition = 0;
    wxString m_recentShown;  // the files the menu lists, one a line
    void OnUpdateAwaitingHandler(wxUpdateUIEvent& event);
    void OnIndicatorTimer(wxTimerEvent& event);
    void OnScreenshotTimer(wxTimerEvent& event);
    bool SaveScreenshot(const wxString& path);

    bool m_bComplete = false;
    bool m_bExitStateKnown = false;
    bool m_bWasMaximized = false;
    wxString m_indicatorTexts[3];
    wxTimer m_indicatorTimer;

    // PELLORAN_SCREENSHOT=<file.png>: picture the window shortly after it is first shown, then close. Lets
    // a script see what a person would without any screen-capture tool.
    wxString m_screenshotPath;
    wxTimer m_screenshotTimer;
};
