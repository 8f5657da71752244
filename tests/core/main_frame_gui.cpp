// The main window and the shared dialogs on a real display: the menu, toolbar and status bar as loaded, the
// commands that wait for their handlers, the maximised state across runs, and the dialogs built from their
// resources.
#include <gtest/gtest.h>
#include <memory>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "core/AboutDlg.h"
#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/PopupMenu.h"
#include "core/TextDialog.h"
#include "core/ZNotepad.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "core/PlugIns.h"
#include "gedcom/GedcomCommands.h"
#include "maintenance/BackupCommands.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// Gives each test a fresh profile, document manager and command list, and leaves the frame to the
// test. A test can therefore change the plug-ins or the profile first and then call NewFrame to
// see the effect.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        // The commands are appended to the shared plug-in list before a test creates its frame.
        // The enabled commands expected below depend on this list, so a part added or left out
        // here can change them.
        for (const auto& part : {GedcomCommands(), BackupCommands()})
            GetPlugIns().frameCommands.insert(GetPlugIns().frameCommands.end(), part.begin(), part.end());
        // The window state is kept in the profile, so it is cleared before the test as well as
        // after it; otherwise a frame could open maximised because of an earlier run.
        pf::ResetProfile();
        m_manager = std::make_unique<wxDocManager>();
    }
    void TearDown() override {
        for (CMainFrame* frame : m_frames)
            Destroy(frame);
        // Frames are constructed with a pointer to this manager, so it is released after the loop
        // over them.
        m_manager.reset();
        pf::ResetProfile();
    }

    CMainFrame* NewFrame() {
        auto* frame = new CMainFrame(m_manager.get());
        // The list holds plain pointers and owns nothing; Destroy does the deleting and takes the
        // frame out of the list.
        m_frames.push_back(frame);
        return frame;
    }
    // Closes the way a person does (the close event first), then deletes at once instead of at idle time.
    void Destroy(CMainFrame*& frame) {
        if (!frame)
            return;
        // The argument forces the close, so a handler cannot veto it and the delete below may
        // follow regardless.
        frame->Close(true);
        delete frame;
        std::erase(m_frames, frame);
        // The parameter is a reference, so the caller's own pointer becomes null and a second call
        // with it returns at the first test.
        frame = nullptr;
    }

    // Members are built in this order before SetUp runs and destroyed in reverse, so the temporary
    // home exists before the application object and outlasts it.
    testing_support::TempHome m_home;
    CPelloraniaApp m_app;  // the frame of a running program, which tells the application when it goes
    PlugInsScope m_plugged;
    std::unique_ptr<wxDocManager> m_manager;
    std::vector<CMainFrame*> m_frames;
};

// The menu as a flat list: command ids, 0 for a separator, and "title:" for the start of a submenu.
void Flatten(wxMenu* menu, std::vector<wxString>& out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // A submenu is written in place: its title with a colon, then its items. Nothing marks
        // where it ends, so the commands after it simply follow in the same list.
        if (item->IsSubMenu()) {
            out.push_back(item->GetItemLabel() + ":");
            Flatten(item->GetSubMenu(), out);
        } else {
            // A separator becomes a dash, which keeps the grouping of the menu visible in the
            // expected text.
            out.push_back(item->IsSeparator() ? wxString("-") : wxString::Format("%d", item->GetId()));
        }
    }
}

// Compares whole menus as single strings, so a missing, added or moved command shows up at once.
// The ids are the contract here; a sample of the labels is checked separately.
TEST_F(MainWindow, MenuBarHoldsEveryCommandInOrder) {
    CMainFrame* frame = NewFrame();
    ASSERT_TRUE(frame->IsComplete());
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);

    struct Menu {
        const char* title;
        const char* items;
    } expected[] = {
        {"&Arkiv",
         "57600 57601 &Hämta: 40006 40002 60091 60068 40007 - &Bilda: 60037 60087 57603 57604 - 40019 "
         "60080 - 57605 57609 57607 57606 32803 - 57616 - 57602 57665"},
        {"&Redigera", "57643 - 57635 57634 - 32794 57642 - 32779 32783"},
        {"&Visa", "59392 59393 - 60050 60052 60062"},
        {"&Grafik", "32807 - 60094 60095 - 40014 60097"},
        {"&Verktyg",
         "60031 - 60065 60063 60064 60067 - 40018 60038 60045 60069 Hjälpprogram: 60076 60102 60098 "
         "60106"},
        {"&Fönster", "57652 57650"},
        {"&Hjälp", "57670 - 57664"},
    };
    // The count is asserted before the loop because the loop uses the same index for the expected
    // table and the menu bar.
    ASSERT_EQ(bar->GetMenuCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(bar->GetMenuLabel(i), wxString::FromUTF8(expected[i].title));
        std::vector<wxString> items;
        Flatten(bar->GetMenu(i), items);
        wxString joined;
        // Items are joined with single spaces, so a menu holding 57652 and 57650 reads as 57652
        // 57650.
        for (const wxString& item : items)
            joined += (joined.empty() ? "" : " ") + item;
        EXPECT_EQ(joined, wxString::FromUTF8(expected[i].items)) << expected[i].title;
    }

    struct Label {
        int id;
        const char* text;
    } labels[] = {
        {57600, "&Nytt släktträd\tCtrl+N"},
        {57601, "&Öppna...\tCtrl+O"},
        {40002, "&Morvane 8.0"},
        {57665, "&Avsluta"},
        {32794, "Avlägsna\tDel"},
        {60067, "Visa minneslista\tPgDn"},
        {57652, "Bredvid varandra\tF3"},
        {57664, "&Uppgift..."},
        {60045, "&Kontroll av vyer/Textsökning"},
    };
    // The search by id also goes into submenus, as it must for 40002, which sits under the import
    // submenu. The label includes the ampersand and the shortcut after the tab, so both are
    // checked along with the wording.
    for (const Label& l : labels) {
        wxMenuItem* item = bar->FindItem(l.id);
        ASSERT_NE(item, nullptr) << l.id;
        EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(l.text)) << l.id;
    }
    // Fly-by prompts come from the command strings.
    EXPECT_EQ(bar->FindItem(57600)->GetHelp(), wxString::FromUTF8("Skapa ett nytt släktträd"));
}

// The states come from update events, so they have to be refreshed before they are read:
// UpdateMenus does it for the menu bar and UpdateWindowUI for the toolbar.
TEST_F(MainWindow, CommandsWithoutHandlersAreShownDisabled) {
    CMainFrame* frame = NewFrame();
    frame->Show();
    wxMenuBar* bar = frame->GetMenuBar();
    bar->UpdateMenus();
    // 60037 is disabled with the commands registered in SetUp;
    // CommandsOfOtherPartsAreBoundWhenRegistered shows the same id enabled by an entry of its own.
    for (int id : {57600, 57603, 57607, 57616, 57643, 57635, 32794, 60050, 32807, 60064, 57652, 57650, 60037,
                   60087, 60076, 60098})
        EXPECT_FALSE(bar->IsEnabled(id)) << id;
    for (int id : {57665, 59392, 59393, 57664, 57601, 40007, 60038, 60031, 57606, 60102, 60106, 57670})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    EXPECT_FALSE(bar->IsEnabled(57602));  // no document window to close
    EXPECT_TRUE(bar->IsChecked(59392));
    EXPECT_TRUE(bar->IsChecked(59393));

    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxToolBar* tools = frame->GetToolBar();
    for (int id : {57600, 32772, 60071, 60059})
        EXPECT_FALSE(tools->GetToolEnabled(id)) << id;

    // The bar toggles really hide the bars.
    wxCommandEvent hide(wxEVT_MENU, 59392);
    // Sending the same event twice must hide the toolbar and bring it back, since the command is a
    // toggle. The check mark in the menu follows at the next UpdateMenus, not at the moment the
    // bar is hidden.
    frame->GetEventHandler()->ProcessEvent(hide);
    EXPECT_FALSE(tools->IsShown());
    bar->UpdateMenus();
    EXPECT_FALSE(bar->IsChecked(59392));
    frame->GetEventHandler()->ProcessEvent(hide);
    EXPECT_TRUE(tools->IsShown());
}

TEST_F(MainWindow, DocumentWindowThatHandlesACommandEnablesIt) {
    // A later part brings its handler in its own window; the frame's "not yet" must not win over it.
    CMainFrame* frame = NewFrame();
    frame->Show();
    auto* child = new wxMDIChildFrame(frame, wxID_ANY, "Familj");
    // The child answers the update event for 57603 and for nothing else, so 57607 must stay
    // disabled even while this child is active.
    child->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, 57603);
    child->Show();
    child->Activate();
    // The parent frame offers menu events to its active child first, so the rest of the test means
    // nothing unless the child really is the active one.
    ASSERT_EQ(frame->GetActiveChild(), child);
    wxMenuBar* bar = frame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsEnabled(57603));
    EXPECT_FALSE(bar->IsEnabled(57607));
    EXPECT_TRUE(bar->IsEnabled(57602));  // a window to close now

    wxCommandEvent close(wxEVT_MENU, 57602);
    frame->GetEventHandler()->ProcessEvent(close);
    // wxWidgets can put off deleting a closed window until idle time, so one idle pass is run
    // before the active child is looked at.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame->GetActiveChild(), nullptr);
}

TEST_F(MainWindow, CommandsOfOtherPartsAreBoundWhenRegistered) {
    int runs = 0;
    bool enabled = false;
    // An entry holds the command id, the action and a function that tells whether the command is
    // enabled. The whole list is replaced, and this happens before NewFrame so that the frame is
    // created with this single entry.
    GetPlugIns().frameCommands = {{60037, [&runs] { ++runs; }, [&enabled] { return enabled; }}};
    CMainFrame* frame = NewFrame();
    frame->Show();
    wxMenuBar* bar = frame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_FALSE(bar->IsEnabled(60037));
    // Only the variable changes, not the registration. The command still becomes enabled at the
    // next update, so the function is asked again and its first answer is not kept.
    enabled = true;
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsEnabled(60037));
    wxCommandEvent command(wxEVT_MENU, 60037);
    frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindow, ToolbarButtonsInOrderWithTooltips) {
    CMainFrame* frame = NewFrame();
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    // A 0 stands for a separator. Separators count as tools, so they have to be listed for the
    // total and the positions to agree.
    const int order[] = {57600, 57601, 0,     57603, 57635, 57634, 0,     57607, 0,     32772,
                         32773, 60036, 0,     32774, 32776, 0,     32779, 32783, 40018, 0,
                         40019, 60080, 60071, 0,     60050, 60051, 60052, 60053, 60059};
    ASSERT_EQ(tools->GetToolsCount(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        if (order[i] == 0) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), order[i]) << i;
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << order[i];
        EXPECT_FALSE(tool->GetShortHelp().empty()) << order[i];
    }
    EXPECT_EQ(tools->GetToolShortHelp(32772), wxString::FromUTF8("Förstora bild"));
    EXPECT_EQ(tools->GetToolShortHelp(60071), wxString::FromUTF8("Avlägsna valda personer"));
    EXPECT_EQ(tools->GetToolShortHelp(57601), wxString::FromUTF8("Öppna"));
    // This button stays pressed or released, unlike one that just fires its command.
    EXPECT_TRUE(tools->FindById(60036)->CanBeToggled());
}

TEST_F(MainWindow, StatusBarPanes) {
    CMainFrame* frame = NewFrame();
    // The application object is given this frame as its top window for the length of the test.
    wxTheApp->SetTopWindow(frame);
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 5);
    // A negative width is a share of the space left over, so the message pane grows with the
    // window while pane 1 keeps the width of sixty spaces in the status bar's font.
    EXPECT_EQ(status->GetStatusWidth(0), -1);
    EXPECT_EQ(status->GetStatusWidth(1), status->GetTextExtent(wxString(' ', 60)).x);
    // Each lock key in its own pane; scroll lock has no state to show.
    const struct {
        bool caps, num;
        const char *capsPane, *numPane;
    } keys[] = {{true, false, "CAP", ""},
                {false, true, "", "NUM"},
                {true, true, "CAP", "NUM"},
                {false, false, "", ""}};
    // The four rows cover both keys in every combination. The last one, with both off, also shows
    // that texts set by the row before are cleared again.
    for (const auto& k : keys) {
        frame->ShowKeyIndicators(k.caps, k.num);
        EXPECT_EQ(status->GetStatusText(2), k.capsPane) << k.caps << k.num;
        EXPECT_EQ(status->GetStatusText(3), k.numPane) << k.caps << k.num;
        EXPECT_EQ(status->GetStatusText(4), "");
    }

    // The application's status text (a list's row count) stands in pane 1; a menu prompt passing over the
    // message pane leaves it alone.
    m_app.SetStatusText("12 Rader");
    EXPECT_EQ(status->GetStatusText(1), "12 Rader");
    // A highlight event stands in for the pointer moving over a menu item, so no menu has to be
    // opened.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, 57601);
    highlight.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(highlight);
    // A command string can hold a prompt and a shorter text separated by a line break; the status
    // bar shows the part before the break.
    EXPECT_EQ(status->GetStatusText(0), pf::LoadResourceString(57601).BeforeFirst('\n'));
    EXPECT_EQ(status->GetStatusText(1), "12 Rader");
    // Cleared before TearDown deletes the frame, so that the application does not keep a pointer
    // to it.
    wxTheApp->SetTopWindow(nullptr);
}

// The state passes from one run to the next through the profile, and two frames created one after
// the other play the two runs.
TEST_F(MainWindow, MaximisedAtExitComesBackMaximised) {
    CMainFrame* first = NewFrame();
    first->Show();
    EXPECT_FALSE(first->IsMaximized());
    // Destroyed here and not left to TearDown, because the exit state must be read after the frame
    // has gone and before the profile is reset.
    Destroy(first);
    // The default of -1 tells a stored 0 from a value that was not written at all.
    EXPECT_EQ(pf::GetProfileInt("Application Parameters", "Exit State", -1), 0);

    // The exit state is set by hand, so the second frame is tested on what it reads from the
    // profile, independently of how the first one was closed.
    pf::WriteProfileInt("Application Parameters", "Exit State", 1);
    CMainFrame* second = NewFrame();
    second->Show();
    EXPECT_TRUE(second->IsMaximized());
    // Showing the frame clears this flag.
    EXPECT_EQ(second->m_bFirstShow, 0);
    Destroy(second);
    EXPECT_EQ(pf::GetProfileInt("Application Parameters", "Exit State", -1), 1);
}

TEST(CommonDialogs, AboutBoxShowsVersionsAndLibraries) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    CPelloraniaApp app;  // the windows of the program read what it found at start-up
    CAboutDlg about;
    // The cast gives null both when no control has this id and when it is of another type, so the
    // assertions below cover both cases.
    auto* version = dynamic_cast<wxStaticText*>(about.FindWindow(1000));
    auto* libraries = dynamic_cast<wxStaticText*>(about.FindWindow(1520));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(libraries, nullptr);
    // The version number itself is left out of the comparison: the beginning and the end of the
    // label are fixed, and the number between them may change without breaking the test. The
    // library names are likewise checked with their major version alone.
    EXPECT_TRUE(version->GetLabel().StartsWith("Morvane 2004 Version ")) << version->GetLabel();
    EXPECT_TRUE(version->GetLabel().EndsWith(wxString::FromUTF8(" (Vista/7) svenskspråkig")));
    EXPECT_TRUE(libraries->GetLabel().Contains("wxWidgets 3.")) << libraries->GetLabel();
    EXPECT_TRUE(libraries->GetLabel().Contains("SQLite 3.")) << libraries->GetLabel();
    EXPECT_NE(about.FindWindow(1410), nullptr);
    EXPECT_EQ(about.GetTitle(), "Uppgift om programmet");
    // Enter presses OK, not the link to the makers' page.
    ASSERT_NE(about.GetDefaultItem(), nullptr);
    EXPECT_EQ(about.GetDefaultItem()->GetId(), wxID_OK);
}

TEST(CommonDialogs, NotepadShowsAndReturnsItsText) {
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    // The answer has to be queued before DoModal is called at the end. The script then supplies
    // wxID_OK, and the test does not wait for a person to close the dialog.
    script->ExpectModal(wxID_OK, "ZNotepad");
    CPelloraniaApp app;
    ZNotepad notepad;
    EXPECT_EQ(notepad.GetTitle(), wxString::FromUTF8("Anmärkning"));
    notepad.m_strText = wxString::FromUTF8("Rad ett\nRad två med å ä ö");
    // Copies m_strText into the edit control; TransferDataFromWindow below copies the other way.
    // Text typed in the control therefore reaches the member when that second call is made, not
    // while typing.
    ASSERT_TRUE(notepad.TransferDataToWindow());
    auto* edit = dynamic_cast<wxTextCtrl*>(notepad.FindWindow(1432));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsMultiLine());
    EXPECT_EQ(edit->GetValue(), notepad.m_strText);
    edit->SetValue("Ändrad");
    ASSERT_TRUE(notepad.TransferDataFromWindow());
    EXPECT_EQ(notepad.m_strText, wxString::FromUTF8("Ändrad"));
    EXPECT_EQ(notepad.DoModal(), wxID_OK);
}

TEST(CommonDialogs, ClipboardWindowShowsTheTextItIsGiven) {
    testing_support::EnsureWxStarted();
    CPelloraniaApp app;
    auto* window = new CTextDialog(nullptr);
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("Hjälptext"));
    window->Show();
    window->SetText(wxString::FromUTF8("Anna Svensson\nf. 1850"));
    EXPECT_EQ(window->GetText(), wxString::FromUTF8("Anna Svensson\nf. 1850"));
    // The window was created with new, and Destroy is how wxWidgets deletes a top-level window, so
    // no delete follows.
    window->Destroy();
}

TEST(CommonDialogs, PopupMenuTakesTextsFromCommandStringsAndAnyNumberOfPictures) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    // Static, so the entries stay in memory after the test returns; the registration is given a
    // pointer to them and a count.
    static const pf::StringTableEntry strings[] = {{59990, "Öppna fil\nÖppna"}, {59991, "Familj"}};
    pf::RegisterStringTable(strings, std::size(strings));

    CPopupMenu menu;
    // A picture number of 0 adds the item without a picture, which is why m_nLastBitmap is still
    // -1 after two items.
    menu.AppendItem(59990, 0);
    menu.AppendSeparator();
    menu.AppendItem(59991, 0);
    // The label is the part of the command string before the line break, or the whole string when
    // it has none.
    EXPECT_EQ(menu.FindItem(59990)->GetItemLabel(), wxString::FromUTF8("Öppna fil"));
    EXPECT_EQ(menu.FindItem(59991)->GetItemLabel(), "Familj");
    EXPECT_EQ(menu.m_nLastBitmap, -1);

    // More pictured items than the twenty the menu once had room for.
    CPopupMenu pictured;
    // Even turns add 32779 with picture 132 and odd turns add 32783 with picture 133. The same ids
    // therefore come back several times, and each turn must still give an item of its own.
    for (int i = 0; i < 25; ++i)
        pictured.AppendItem(static_cast<unsigned>(32779 + i % 2 * 4), i % 2 == 0 ? 132 : 133);
    EXPECT_EQ(pictured.GetMenuItemCount(), 25u);
    // An index, not a count: 25 pictures end at 24.
    EXPECT_EQ(pictured.m_nLastBitmap, 24);
    for (wxMenuItem* item : pictured.GetMenuItems())
        EXPECT_TRUE(item->GetBitmap().IsOk());
}

}  // namespace
