#include "core/MainFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <wx/accel.h>
#include <wx/filehistory.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "core/AboutDlg.h"
#include "core/MainCommands.h"
#include "core/AppCommands.h"
#include "core/DatabaseCommands.h"
#include "core/Log.h"
#include "core/OutsidePrograms.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/StringTable.h"
#include "platform/ui/DocumentTabs.h"
#include "platform/ui/UserInterface.h"
#include "resources/Bitmaps.h"

namespace {

const unsigned kMainResource = 124;  // menu, toolbar, accelerators and the title string
const unsigned kIdsTitle = 57344;    // "Pellorania", when the title string is missing
const int kStatusTextChars = 60;
const int kScreenshotDelayMs = 1500;
const int kIndicatorPollMs = 500;
const char kProfileSection[] = "Application Parameters";
const char kExitState[] = "Exit State";

const int kIdExit = 57665;
const int kIdClose = 57602;
const int kIdToolBar = 59392;
const int kIdStatusBar = 59393;
const int kIdAbout = 57664;
const int kIdRecentFile = 57616;
const int kIdSettings = 60031;
const int kIdAncestorTree = 60044;  // no menu entry: sent by the database window
const int kIdParishes = 60098;
const int kIdPrintSetup = 57606;

wxString FrameTitle() {
    wxString title = pf::LoadResourceString(kMainResource);
    return title.empty() ? pf::LoadResourceString(kIdsTitle) : title;
}

// The status-bar prompt of every item that has a command string.
void SetMenuPrompts(wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            SetMenuPrompts(item->GetSubMenu());
            continue;
        }
        if (item->IsSeparator() || item->GetId() <= 0)
            continue;
        const wxString command = pf::LoadResourceString(static_cast<unsigned>(item->GetId()));
        if (!command.empty())
            item->SetHelp(main_commands::PromptOf(command));
    }
}

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, FrameTitle(), wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      m_indicatorTimer(this),
      m_screenshotTimer(this) {
    SetSize(FromDIP(wxSize(1000, 700)));
    // The document windows' tabs share the window's width, so the person list's tab stays in sight beside
    // the editors' tabs.
    ui::ShareDocumentTabs(GetClientWindow());

    CreateMenuBarFromResource();
    const std::vector<wxAcceleratorEntry> keys = main_commands::Accelerators();
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    CreateToolBarFromLayout();
    CreateStatusBarWithPanes();

    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, kIdExit);
    Bind(wxEVT_MENU, &CMainFrame::OnCloseActive, this, kIdClose);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCloseActive, this, kIdClose);
    Bind(wxEVT_MENU, &CMainFrame::OnToggleToolBar, this, kIdToolBar);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleToolBar, this, kIdToolBar);
    Bind(wxEVT_MENU, &CMainFrame::OnToggleStatusBar, this, kIdStatusBar);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleStatusBar, this, kIdStatusBar);
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, kIdAbout);
    // clang-format 14 breaks a Bind whose lambda is not the last argument.
    // clang-format off
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnFileOpen(); }, ID_FILE_OPEN);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnFileNewTree(); }, ID_NEW_TREE);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(TreesUsable()); }, ID_NEW_TREE);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnNewDatabase(); }, ID_NEW_DATABASE);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { GetApp().OnSettings(); }, kIdSettings);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { GetApp().OpenAncestorTree(nullptr, nullptr); }, kIdAncestorTree);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        event.Enable(TreesUsable() && GetApp().GetActiveDatabaseDocument() != nullptr);
    }, kIdAncestorTree);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnPictureViewer(); }, ID_PICTURE_VIEWER);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(PictureViewerEnabled()); },
         ID_PICTURE_VIEWER);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { GetApp().OpenParishWindow(wxString(), nullptr, 0, 0); }, kIdParishes);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(ParishWindowsAvailable()); }, kIdParishes);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnGraphVizDot(); }, ID_GRAPHVIZ_DOT);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnFopPdf(); }, ID_FOP);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { OnShowLog(); }, ID_SHOW_LOG);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { ::OnHelp(); }, ID_HELP);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { GetApp().OnPrintSetup(); }, kIdPrintSetup);
    for (const FrameCommand& command : GetPlugIns().frameCommands) {
        Bind(wxEVT_MENU, [run = command.run](wxCommandEvent&) { run(); }, static_cast<int>(command.id));
        if (command.enabled)
            Bind(wxEVT_UPDATE_UI,
                 [enabled = command.enabled](wxUpdateUIEvent& event) { event.Enable(enabled()); },
                 static_cast<int>(command.id));
    }
    // clang-format on
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
    // GTK sizes a menu before the open event arrives: entries put in then are cut off at its foot. The list
    // is kept up to date between events instead, so the menu is ready before it opens.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        RefreshRecentFiles();
    });
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    // Document windows see these events first (the MDI parent hands them to the active child and its view),
    // so a view that handles one of these commands enables it for itself; the frame only catches the rest.
    for (unsigned id : main_commands::AwaitingHandler())
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAwaitingHandler, this, static_cast<int>(id));
    for (unsigned id : main_commands::DocumentWindowCommands())
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAwaitingHandler, this, static_cast<int>(id));
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // The state is read here, while the window is still on the screen: once closing has begun GTK may
        // already have hidden it, and a hidden window no longer reports itself maximised.
        m_bWasMaximized = IsMaximized();
        m_bExitStateKnown = true;
        event.Skip();
    });
    Bind(wxEVT_TIMER, &CMainFrame::OnIndicatorTimer, this, m_indicatorTimer.GetId());

    if (const char* shot = std::getenv("PELLORAN_SCREENSHOT"); shot && *shot)
        m_screenshotPath = wxString::FromUTF8(shot);
    Bind(wxEVT_SHOW, &CMainFrame::OnShow, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnScreenshotTimer, this, m_screenshotTimer.GetId());
    m_bFirstShow = 1;
}

CMainFrame::~CMainFrame() {
    WriteExitState();
    Log("Destructing MainFrame");
    m_indicatorTimer.Stop();
    m_screenshotTimer.Stop();
    delete m_recentPlaceholder;
    if (GetApp().m_pMainFrame == this)
        GetApp().m_pMainFrame = nullptr;
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event) {
    event.Skip();
    RefreshRecentFiles();
}

void CMainFrame::RefreshRecentFiles() {
    wxMenuBar* bar = GetMenuBar();
    wxFileHistory* history = GetDocumentManager() ? GetDocumentManager()->GetFileHistory() : nullptr;
    if (!bar || !history)
        return;
    wxString shown;
    for (size_t i = 0; i < std::min<size_t>(history->GetCount(), 9); ++i)
        shown += history->GetHistoryFile(i) + "\n";
    if (m_recentMenu && shown == m_recentShown)
        return;
    m_recentShown = shown;
    // The entries stand where the placeholder stood, newest first; the placeholder shows only while the
    // list is empty. Once it is out of the menu the place is known by the menu and position kept here.
    if (wxMenu* menu = nullptr; wxMenuItem* placeholder = bar->FindItem(kIdRecentFile, &menu)) {
        m_recentMenu = menu;
        menu->FindChildItem(kIdRecentFile, &m_recentPosition);
        menu->Remove(placeholder);
        delete m_recentPlaceholder;
        m_recentPlaceholder = placeholder;
    }
    if (!m_recentMenu)
        return;
    for (int id = wxID_FILE1; id <= wxID_FILE9; ++id)
        if (m_recentMenu->FindChildItem(id))
            m_recentMenu->Destroy(id);
    const size_t count = std::min<size_t>(history->GetCount(), 9);
    for (size_t i = 0; i < count; ++i)
        m_recentMenu->Insert(m_recentPosition + i, wxID_FILE1 + static_cast<int>(i),
                             wxString::Format("&%zu %s", i + 1, history->GetHistoryFile(i)));
    if (count == 0 && m_recentPlaceholder) {
        m_recentMenu->Insert(m_recentPosition, m_recentPlaceholder);
        m_recentPlaceholder = nullptr;
    }
}

bool CMainFrame::TryBefore(wxEvent& event) {
    if (event.GetEventType() == wxEVT_MENU && event.GetId() >= wxID_FILE1 && event.GetId() <= wxID_FILE9) {
        OnRecentFile(static_cast<wxCommandEvent&>(event));
        return true;
    }
    return wxDocMDIParentFrame::TryBefore(event);
}

void CMainFrame::OnRecentFile(wxCommandEvent& event) {
    wxFileHistory* history = GetDocumentManager() ? GetDocumentManager()->GetFileHistory() : nullptr;
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (!history || index >= history->GetCount())
        return;
    // A file that no longer opens leaves the list, as it always has.
    if (!OpenApplicationFile(history->GetHistoryFile(index)))
        history->RemoveFileFromHistory(index);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
    // Files from the file manager open as Öppna opens them, each with its own message when it cannot. The
    // drop is answered first: the file manager waits for it, and opening may ask the owner and the criteria.
    std::vector<wxString> files(event.GetFiles(), event.GetFiles() + event.GetNumberOfFiles());
    CallAfter([files] {
        for (const wxString& file : files)
            OpenApplicationFile(file);
    });
}

void CMainFrame::CreateMenuBarFromResource() {
    wxMenuBar* bar = pf::LoadMenuBarResource(kMainResource);
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        SetMenuPrompts(bar->GetMenu(i));
    SetMenuBar(bar);
    m_bComplete = true;
}

void CMainFrame::CreateToolBarFromLayout() {
    m_wndToolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP);
    m_wndToolBar->SetToolBitmapSize(wxSize(16, 16));
    for (unsigned id : main_commands::ToolbarLayout()) {
        if (id == 0) {
            m_wndToolBar->AddSeparator();
            continue;
        }
        const wxString command = pf::LoadResourceString(id);
        wxBitmap image = LoadCommandImage(id);
        if (!image.IsOk())
            image = wxBitmap(16, 16);
        m_wndToolBar->AddTool(static_cast<int>(id), wxString(), image, main_commands::TooltipOf(command),
                              main_commands::IsToggleButton(id) ? wxITEM_CHECK : wxITEM_NORMAL);
        // The long help is the prompt the frame shows in the message pane while the pointer is on the button.
        m_wndToolBar->SetToolLongHelp(static_cast<int>(id), main_commands::PromptOf(command));
    }
    m_wndToolBar->Realize();
}

void CMainFrame::CreateStatusBarWithPanes() {
    using namespace main_commands;
    m_wndStatusBar = CreateStatusBar(kPaneCount);
    wxString blanks = pf::LoadResourceString(kStatusTextWidthString);
    if (blanks.empty())
        blanks = wxString(' ', kStatusTextChars);
    int widths[kPaneCount] = {-1, m_wndStatusBar->GetTextExtent(blanks).x, 0, 0, 0};
    int styles[kPaneCount] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    for (int i = 0; i < 3; ++i) {
        m_indicatorTexts[i] = pf::LoadResourceString(kIndicatorStrings[i]);
        widths[kCapsPane + i] = m_wndStatusBar->GetTextExtent(m_indicatorTexts[i] + "MM").x;
    }
    m_wndStatusBar->SetStatusWidths(kPaneCount, widths);
    m_wndStatusBar->SetStatusStyles(kPaneCount, styles);
    SetStatusBarPane(kMessagePane);
}

void CMainFrame::UpdateKeyIndicators() {
    // GTK reports the caps-lock and num-lock states; scroll lock has no state it can read (X reports only
    // whether the key is held down), so that pane stays empty rather than show something untrue.
    ShowKeyIndicators(wxGetKeyState(WXK_CAPITAL), wxGetKeyState(WXK_NUMLOCK));
}

void CMainFrame::ShowKeyIndicators(bool capsLock, bool numLock) {
    using namespace main_commands;
    if (!m_wndStatusBar)
        return;
    const wxString caps = capsLock ? m_indicatorTexts[0] : wxString();
    const wxString num = numLock ? m_indicatorTexts[1] : wxString();
    if (m_wndStatusBar->GetStatusText(kCapsPane) != caps)
        m_wndStatusBar->SetStatusText(caps, kCapsPane);
    if (m_wndStatusBar->GetStatusText(kNumPane) != num)
        m_wndStatusBar->SetStatusText(num, kNumPane);
}

bool CMainFrame::Show(bool show) {
    // Maximising before the window first appears works with or without a window manager; afterwards it is
    // only a request that the window manager may ignore.
    if (show && m_bFirstShow) {
        m_bFirstShow = 0;
        if (pf::GetProfileInt(kProfileSection, kExitState, 0) != 0)
            Maximize(true);
    }
    return wxDocMDIParentFrame::Show(show);
}

void CMainFrame::WriteExitState() {
    const bool maximized = m_bExitStateKnown ? m_bWasMaximized : IsMaximized();
    pf::WriteProfileInt(kProfileSection, kExitState, maximized ? 1 : 0);
}

void CMainFrame::OnShow(wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown())
        return;
    UpdateKeyIndicators();
    if (!m_indicatorTimer.IsRunning())
        m_indicatorTimer.Start(kIndicatorPollMs);
    if (!m_screenshotPath.empty() && !m_screenshotTimer.IsRunning())
        m_screenshotTimer.StartOnce(kScreenshotDelayMs);
}

void CMainFrame::OnExit(wxCommandEvent&) {
    Close();
}

void CMainFrame::OnCloseActive(wxCommandEvent&) {
    if (wxMDIChildFrame* child = GetActiveChild())
        child->Close();
}

void CMainFrame::OnUpdateCloseActive(wxUpdateUIEvent& event) {
    event.Enable(GetActiveChild() != nullptr);
}

void CMainFrame::OnToggleToolBar(wxCommandEvent&) {
    if (!m_wndToolBar)
        return;
    m_wndToolBar->Show(!m_wndToolBar->IsShown());
    SendSizeEvent();
}

void CMainFrame::OnUpdateToggleToolBar(wxUpdateUIEvent& event) {
    event.Check(m_wndToolBar && m_wndToolBar->IsShown());
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent&) {
    if (!m_wndStatusBar)
        return;
    m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
    SendSizeEvent();
}

void CMainFrame::OnUpdateToggleStatusBar(wxUpdateUIEvent& event) {
    event.Check(m_wndStatusBar && m_wndStatusBar->IsShown());
}

void CMainFrame::OnAbout(wxCommandEvent&) {
    CAboutDlg dialog(this);
    ui::Get().RunModal(dialog, "CAboutDlg");
}

void CMainFrame::OnUpdateAwaitingHandler(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFrame::OnIndicatorTimer(wxTimerEvent&) {
    UpdateKeyIndicators();
}

void CMainFrame::OnScreenshotTimer(wxTimerEvent&) {
    const wxString path = m_screenshotPath;
    m_screenshotPath.clear();
    if (!SaveScreenshot(path))
        std::fprintf(stderr, "Pellorania: could not save the screenshot %s\n",
                     static_cast<const char*>(path.utf8_str()));
    Close(true);
}

bool CMainFrame::SaveScreenshot(const wxString& path) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // A window DC of the frame covers only the document area; the menu, tool and status bars are widgets of
    // their own. The frame's rectangle read back from the screen has them all.
    Update();
    const wxRect area = GetScreenRect();
    if (area.IsEmpty())
        return false;
    wxScreenDC screen;
    wxBitmap picture(area.GetSize());
    {
        wxMemoryDC memory(picture);
        if (!memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y))
            return false;
    }
    return picture.SaveFile(path, wxBITMAP_TYPE_PNG);
}
