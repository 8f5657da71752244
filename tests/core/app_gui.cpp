// The application's start and stop with a real main window.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/file.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include "core/AppCommands.h"
#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tree/PelloraniaDoc.h"

namespace {

using testing_support::ProcessPending;
using testing_support::UseProgramDocuments;

wxArrayString Args(std::initializer_list<const char*> list) {
    wxArrayString args;
    for (const char* a : list)
        args.Add(wxString::FromUTF8(a));
    return args;
}

wxString SettingsPath() {
    return pf::UserDataFolder() + "/settings.xml";
}

// Writes settings a previous run would have left.
void PrepareSettings(std::initializer_list<std::pair<const char*, wxString>> defaults) {
    XmlSettings settings(SettingsPath());
    for (const auto& [key, value] : defaults)
        settings.SetString("default", key, value);
}

wxString StoredSetting(const wxString& section, const wxString& key) {
    XmlSettings settings(SettingsPath());
    return settings.GetString(section, key);
}

// A whole run: start with the arguments, then close the main window the way a person does.
struct AppRun {
    explicit AppRun(const wxArrayString& args) {
        UseProgramDocuments();
        started = app.InitInstance(args);
        shown = app.m_pMainFrame && app.m_pMainFrame->IsShown();
        if (app.m_pDocManager)
            documents = app.m_pDocManager->GetDocumentsVector().size();
        startDatabase = app.m_pSettings ? app.m_pSettings->GetString("default", "pathname") : wxString();
    }
    void Stop() {
        if (started && app.m_pMainFrame)
            app.m_pMainFrame->Close(true);
        ProcessPending();
        app.ExitInstance();
        ProcessPending();
    }
    CPelloraniaApp app;
    bool started = false, shown = false;
    size_t documents = 0;
    wxString startDatabase;
};

TEST(AppStartup, MainWindowOpensAndClosesCleanly) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    {
        CPelloraniaApp app;
        ASSERT_TRUE(app.InitInstance(wxArrayString()));
        ASSERT_NE(app.m_pMainFrame, nullptr);
        CMainFrame* frame = app.m_pMainFrame;
        EXPECT_TRUE(frame->IsShown());
        // The frame's title is the main resource's string ("Morvane 2004" stands where the program's name
        // goes); the application's own name is what boxes without a caption show.
        EXPECT_TRUE(frame->GetTitle().Contains(pf::LoadResourceString(124)));
        EXPECT_EQ(pf::LoadResourceString(57344), "Pellorania");
        EXPECT_EQ(wxDocManager::GetDocumentManager(), app.m_pDocManager);
        ASSERT_NE(frame->GetStatusBar(), nullptr);
        EXPECT_TRUE(frame->IsComplete());  // the menu resource was found in the data folder
        ASSERT_NE(frame->GetMenuBar(), nullptr);

        frame->Destroy();
        ProcessPending();
        EXPECT_EQ(app.m_pMainFrame, nullptr);  // the frame let go of itself
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_EQ(wxDocManager::GetDocumentManager(), nullptr);
    }
    EXPECT_FALSE(HasApp());
}

TEST(AppStartup, ShutdownClosesAWindowStartUpLeftBehind) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    CPelloraniaApp app;
    ASSERT_TRUE(app.InitInstance(wxArrayString()));
    // Still open, or already waiting for idle-time deletion: either way shutdown must not leave it
    // pointing at the deleted document manager.
    app.m_pMainFrame->Destroy();
    app.ExitInstance();
    EXPECT_EQ(app.m_pMainFrame, nullptr);
    ProcessPending();
}

TEST(AppStartup, ARunWritesTheProfileAndAValidSettingsFile) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    pf::ResetProfile();
    {
        AppRun run(wxArrayString{});
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.shown);
        ASSERT_NE(run.app.m_pDatabaseTemplate, nullptr);
        ASSERT_NE(run.app.m_pTreeTemplate, nullptr);
        ASSERT_NE(run.app.m_pPersonTemplate, nullptr);
        EXPECT_EQ(run.app.m_pDatabaseTemplate->GetDefaultExtension(), "plb");
        EXPECT_EQ(run.app.m_pTreeTemplate->GetFileFilter(), "*.vem");
        EXPECT_FALSE(run.app.m_pPersonTemplate->IsVisible());
        EXPECT_EQ(run.app.m_strProvider, "SQLite3;Mode=Share Deny None;Jet OLEDB:Engine Type=5;");
        EXPECT_EQ(run.app.m_strDialogFont, "Arial");
        ASSERT_NE(run.app.GetDialogFont(), nullptr);
        EXPECT_EQ(run.app.m_bLogging, 0);
        run.Stop();
    }
    pf::ResetProfile();
    const wxString section = "Application Parameters";
    EXPECT_EQ(pf::GetProfileString(section, "Access Provider"),
              "SQLite3;Mode=Share Deny None;Jet OLEDB:Engine Type=5;");
    EXPECT_EQ(pf::GetProfileString(section, "Version Number"), PELLORAN_VERSION_TEXT);
    EXPECT_EQ(pf::GetProfileString(section, "Application Language"), "SE");
    EXPECT_EQ(pf::GetProfileInt(section, "Ancestor Generations", 0), 4);

    ASSERT_TRUE(wxFileExists(SettingsPath()));
    const std::string lint = "xmllint --noout '" + SettingsPath().utf8_string() + "'";
    EXPECT_EQ(std::system(lint.c_str()), 0);
    XmlSettings settings(SettingsPath());
    EXPECT_GT(settings.GetInt("sizes", "mainw", 0), 0);  // stored when the window closed
    EXPECT_TRUE(settings.GetString("properties", "MDAC.Version").StartsWith("SQLite "));
    EXPECT_FALSE(settings.GetString("properties", "MFC.Path").empty());
    EXPECT_FALSE(settings.GetString("properties", "StartTime").empty());
    EXPECT_EQ(settings.GetString("properties", "DialogFont"), "Arial");
    EXPECT_TRUE(settings.GetString("reportformat", "transformation").EndsWith("/Utskrift_med_ram.SE.xsl"));
    EXPECT_EQ(settings.GetStyleCount(false), 3);
    EXPECT_EQ(settings.GetStyleString(1, "fontName"), "Arial");  // the dialog font of the run
}

TEST(AppStartup, StartStopEndsWithoutAWindowButItsLowerCaseStartsNormally) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    {
        AppRun run(Args({"-STARTSTOP"}));
        EXPECT_FALSE(run.started);
        EXPECT_FALSE(run.shown);
        run.Stop();
    }
    pf::ResetProfile();
    EXPECT_FALSE(pf::GetProfileString("Application Parameters", "Access Provider").empty());
    EXPECT_FALSE(StoredSetting("properties", "StartTime").empty());

    AppRun lower(Args({"-startstop"}));
    EXPECT_TRUE(lower.started);
    EXPECT_TRUE(lower.shown);
    lower.Stop();
}

TEST(AppStartup, TheStartUpDatabaseOpensUnlessTheDesktopOpenedTheProgram) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString database = home.File("Släkt.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), database));
    PrepareSettings({{"pathname", database}});

    AppRun dde(Args({"-dde"}));
    EXPECT_TRUE(dde.shown);
    EXPECT_EQ(dde.documents, 0u);
    EXPECT_EQ(dde.startDatabase, database);
    dde.Stop();

    AppRun normal(wxArrayString{});
    EXPECT_TRUE(normal.shown);
    EXPECT_EQ(normal.documents, 1u);
    EXPECT_EQ(normal.startDatabase, database);
    EXPECT_NE(normal.app.FindOpenDatabaseDoc(home.Path() + "/./Släkt.plb"), nullptr);
    EXPECT_EQ(normal.app.FindOpenDatabaseDoc(home.File("släkt.plb")), nullptr);  // another file here
    normal.Stop();
}

TEST(AppStartup, AFileNamedOnTheCommandLineOpensByItsKind) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString database = home.File("Annan.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), database));

    script->ExpectModal(wxID_CANCEL, "186");
    script->ExpectModal(wxID_OK, "146");
    AppRun run(Args({"-dde", database.utf8_string().c_str()}));
    EXPECT_TRUE(run.shown);
    ASSERT_EQ(run.documents, 1u);
    auto* doc = run.app.m_pDocManager->GetDocumentsVector()[0];
    EXPECT_NE(wxDynamicCast(doc, CListDoc), nullptr);
    run.Stop();

    // A tree file that is no tree or a file of another kind opens nothing; the program says why in its own
    // words.
    for (const auto& [name, message] :
         {std::pair{"träd.vem", "Fel filformat"}, {"bild.png", "kan inte öppnas"}}) {
        const wxString path = home.File(wxString::FromUTF8(name));
        wxFile(path, wxFile::write).Close();
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(message));
        AppRun refused(Args({"-dde", path.utf8_string().c_str()}));
        EXPECT_TRUE(refused.shown);
        EXPECT_EQ(refused.documents, 0u) << name;
        refused.Stop();
    }
    EXPECT_EQ(script->Messages().size(), 2u);
    EXPECT_TRUE(script->Unexpected().empty());
}

// However a database or a tree is named to a program started in some folder, it opens by its absolute path:
// its window, the picture folder its reports and backups copy from and its entry in the recent files, which a
// program started in another folder opens again.
TEST(AppStartup, EveryFormOfANameOpensByItsAbsolutePath) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    for (const char* folder : {"Släkt", "annan", "djup/inre"})
        ASSERT_TRUE(pf::MakeFolder(home.File(wxString::FromUTF8(folder))));
    ASSERT_EQ(symlink("djup/inre", home.File(wxString::FromUTF8("genväg")).utf8_str()), 0);
    const wxString root = wxString::FromUTF8(std::filesystem::canonical(home.Path().utf8_string()).string());
    for (const char* name : {"Släkt/Släkt.plb", "djup/Djup.plb"}) {
        const wxString path = root + "/" + wxString::FromUTF8(name);
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection owner;  // a database with an owner opens without asking for one
        owner.Open(path);
        owner.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
    }
    {
        CPelloraniaDoc tree;
        tree.OnNewDocument();
        ASSERT_TRUE(tree.OnSaveDocument(root + wxString::FromUTF8("/Släkt/Träd.vem")));
        tree.Modify(false);
    }
    const struct {
        const char* current;  // below the home folder
        wxString name;
        const char* opened;  // below the home folder
    } cases[] = {
        {"Släkt", wxString::FromUTF8("Släkt.plb"), "Släkt/Släkt.plb"},
        {"Släkt", wxString::FromUTF8("./Släkt.plb"), "Släkt/Släkt.plb"},
        {"annan", wxString::FromUTF8("../Släkt/Släkt.plb"), "Släkt/Släkt.plb"},
        {"annan", wxString::FromUTF8("../Släkt/Släkt"), "Släkt/Släkt.plb"},  // as Öppna looks for it
        {"", wxString::FromUTF8("genväg/../Djup.plb"), "djup/Djup.plb"},     // up from the link's target
        {"annan", root + wxString::FromUTF8("/Släkt/Släkt.plb"), "Släkt/Släkt.plb"},
        {"Släkt", wxString::FromUTF8("Träd.vem"), "Släkt/Träd.vem"},
    };
    // A database opens with its search criteria asked (the script's answer gives none to keep).
    const auto expectCriteria = [&](const wxString& opened) {
        if (opened.EndsWith(".plb"))
            script->ExpectModal(wxID_OK, "146");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.utf8_string() + " in " + c.current);
        testing_support::CurrentFolder here(home.File(wxString::FromUTF8(c.current)));
        const wxString opened = root + "/" + wxString::FromUTF8(c.opened);
        expectCriteria(opened);
        const size_t said = script->Messages().size();
        AppRun run(Args({"-dde", c.name.utf8_string().c_str()}));
        EXPECT_EQ(run.documents, 1u);
        for (wxObject* object : run.app.m_pDocManager->GetDocumentsVector()) {
            auto* document = static_cast<wxDocument*>(object);
            EXPECT_EQ(document->GetFilename().utf8_string(), opened.utf8_string());
            if (auto* database = dynamic_cast<CListDoc*>(document)) {
                EXPECT_EQ(database->GetDatabasePath().utf8_string(), opened.utf8_string());
                EXPECT_EQ(database->GetMediaFolder().utf8_string(),
                          (opened.BeforeLast('.') + "_files").utf8_string());
            }
        }
        wxFileHistory* history = run.app.m_pDocManager->GetFileHistory();
        EXPECT_EQ(history->GetCount() > 0 ? history->GetHistoryFile(0).utf8_string() : std::string(),
                  opened.utf8_string());
        run.Stop();
        for (size_t i = said; i < script->Messages().size(); ++i)
            ADD_FAILURE() << script->Messages()[i].text;
    }

    // Started in another folder, the program opens each recent file again.
    testing_support::CurrentFolder elsewhere(home.File("annan"));
    const size_t said = script->Messages().size();
    AppRun run(Args({"-dde"}));
    wxFileHistory* history = run.app.m_pDocManager->GetFileHistory();
    EXPECT_EQ(history->GetCount(), 3u);
    for (size_t i = 0; i < history->GetCount(); ++i) {
        SCOPED_TRACE(history->GetHistoryFile(i).utf8_string());
        const size_t before = run.app.m_pDocManager->GetDocumentsVector().size();
        expectCriteria(history->GetHistoryFile(i));
        wxCommandEvent recent(wxEVT_MENU, wxID_FILE1 + static_cast<int>(i));
        run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(recent);
        EXPECT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), before + 1);
    }
    for (size_t i = said; i < script->Messages().size(); ++i)
        ADD_FAILURE() << script->Messages()[i].text;
    run.Stop();
    testing_support::ExpectScriptFinished(script.Script());
}

TEST(AppStartup, AStartUpDatabaseThatIsGoneIsForgotten) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    PrepareSettings({{"pathname", home.File("borta.plb")}});
    {
        AppRun run(wxArrayString{});
        EXPECT_TRUE(run.shown);
        EXPECT_EQ(run.documents, 0u);
        EXPECT_EQ(run.startDatabase, "");
        run.Stop();
    }
    EXPECT_EQ(StoredSetting("default", "pathname"), "");
}

// Without a print service the paper is A4 from the start, as the page setup first offers it.
TEST(AppStartup, ThePaperIsA4FromTheStart) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    AppRun run(Args({"-dde"}));
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.app.m_sizePrintable, wxSize(2100 - 400, 2970 - 500));
    run.Stop();
}

TEST(AppStartup, PageGeometryFollowsThePrinterPaper) {
    testing_support::EnsureWxStarted();
    CPelloraniaApp app;
    wxPrintData printer;
    printer.SetPaperId(wxPAPER_A4);
    printer.SetOrientation(wxPORTRAIT);
    app.SetupPageGeometry(&printer);
    EXPECT_EQ(app.m_sizePrintable, wxSize(2100 - 400, 2970 - 500));
    EXPECT_EQ(app.m_nOrientation, 1);
    EXPECT_EQ(app.PrintOrientation(2), 2);
    EXPECT_EQ(app.PrintOrientation(0), 2);
}

}  // namespace

namespace {

// The entries of the Arkiv menu that stand for recent files, newest first.
std::vector<wxString> RecentEntries(CMainFrame* frame) {
    frame->RefreshRecentFiles();
    std::vector<wxString> names;
    for (int id = wxID_FILE1; id <= wxID_FILE9; ++id)
        if (wxMenuItem* item = frame->GetMenuBar()->FindItem(id))
            names.push_back(item->GetItemLabelText().AfterLast('/'));
    return names;
}

TEST(AppCommands, OpenAsksOwnerThenCriteriaRemembersTheFolderAndKeepsTheRecentFilesCurrent) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString first = home.File("Släkt.plb"), second = home.File("Andra.plb");
    for (const wxString& path : {first, second})
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    AppRun run(Args({"-dde"}));
    ASSERT_TRUE(run.started);
    CMainFrame* frame = run.app.m_pMainFrame;
    EXPECT_TRUE(RecentEntries(frame).empty());
    ASSERT_NE(frame->GetMenuBar()->FindItem(57616), nullptr);  // the placeholder while the list is empty

    ui::FileAnswer chosen;
    chosen.ok = true;
    chosen.path = first;
    script->ExpectFile(chosen);
    script->ExpectModal(wxID_CANCEL, "186");  // the owner dialog of a database without an owner
    script->ExpectModal(wxID_OK, "146");      // then the criteria of its first list
    OnFileOpen();
    // Both have come and gone before the opening returned: nothing is left queued that could open on top
    // of whatever the caller shows next.
    EXPECT_EQ(script->ModalNames(), (std::vector<wxString>{"186", "146"}));
    ProcessPending();
    EXPECT_EQ(script->ModalNames().size(), 2u);
    script->ExpectFile(chosen);
    OnFileOpen();
    // The second open found the database already open.
    EXPECT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(pf::GetProfileString("Previous Folder", "Gdb"), home.Path());
    EXPECT_EQ(RecentEntries(frame), std::vector<wxString>{wxString::FromUTF8("Släkt.plb")});
    EXPECT_EQ(frame->GetMenuBar()->FindItem(57616), nullptr);
    // Unchanged, the menu is left alone: GTK has sized an opening menu already and would cut off entries
    // put in then.
    wxMenuItem* entry = frame->GetMenuBar()->FindItem(wxID_FILE1);
    frame->RefreshRecentFiles();
    EXPECT_EQ(frame->GetMenuBar()->FindItem(wxID_FILE1), entry);

    // Every later opening comes to the front of the list in the same run.
    script->ExpectModal(wxID_CANCEL, "186");
    script->ExpectModal(wxID_OK, "146");
    ASSERT_TRUE(OpenApplicationFile(second));
    EXPECT_EQ(RecentEntries(frame), (std::vector<wxString>{"Andra.plb", wxString::FromUTF8("Släkt.plb")}));

    // A name that is not there, typed with its ending or without, is said so, and nothing opens.
    for (const char* typed : {"saknas.plb", "saknas"}) {
        script->ExpectFile(testing_support::Chosen(home.File(typed)));
        script->ExpectMessage(ui::Answer::Ok, "saknas.plb finns inte");
        OnFileOpen();
    }
    EXPECT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), 2u);
    testing_support::ExpectScriptFinished(script.Script());
    run.Stop();
}

TEST(AppCommands, FilesThatAreNoFamilyDatabaseAreRefusedWithOneMessageAndNotRemembered) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString empty = home.File("tom.plb"), other = home.File("annan.plb");
    wxFile(empty, wxFile::write).Close();
    {
        db::Connection c;
        c.Open(other, db::Connection::Mode::Create);
        c.Execute("CREATE TABLE Inköp (Vara TEXT)");
    }
    const wxString tree = home.File("träd.vem"), text = home.File("notes.txt");
    wxFile(tree, wxFile::write).Close();
    wxFile(text, wxFile::write).Close();
    const struct {
        wxString path;
        const char* message;
    } cases[] = {{empty, "inte en släktdatabas"},
                 {other, "inte en släktdatabas"},
                 {tree, "Fel filformat"},
                 {text, "varken en släktdatabas"},
                 {home.Path(), "varken en släktdatabas"},
                 {home.File("saknas.plb"), "saknas.plb finns inte"},
                 {home.File("saknas.vem"), "saknas.vem finns inte"}};
    AppRun run(Args({"-dde"}));
    ASSERT_TRUE(run.started);
    for (const auto& c : cases) {
        const size_t before = script->Messages().size();
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        EXPECT_FALSE(OpenApplicationFile(c.path)) << c.path;
        EXPECT_EQ(script->Messages().size(), before + 1) << c.path;
        EXPECT_TRUE(run.app.m_pDocManager->GetDocumentsVector().empty()) << c.path;
    }
    EXPECT_TRUE(script->ModalNames().empty());
    EXPECT_TRUE(RecentEntries(run.app.m_pMainFrame).empty());
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
    run.Stop();
}

TEST(AppCommands, ARecentTreeFileThatCannotBeReadIsRefusedAndLeavesTheList) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString database = home.File("X.PLB"), tree = home.File("t.vem");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), database));
    wxFile(tree, wxFile::write).Close();
    AppRun run(Args({"-dde"}));
    ASSERT_TRUE(run.started);
    // A database file whose extension is in capitals is a database all the same.
    script->ExpectModal(wxID_CANCEL, "186");
    script->ExpectModal(wxID_OK, "146");
    ASSERT_TRUE(OpenApplicationFile(database));
    ASSERT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), 1u);

    run.app.m_pDocManager->GetFileHistory()->AddFileToHistory(tree);
    ASSERT_EQ(RecentEntries(run.app.m_pMainFrame).front(), "t.vem");
    script->ExpectMessage(ui::Answer::Ok, "Fel filformat");
    wxCommandEvent recent(wxEVT_MENU, wxID_FILE1);
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(recent);
    EXPECT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(RecentEntries(run.app.m_pMainFrame), std::vector<wxString>{"X.PLB"});
    EXPECT_TRUE(script->Unexpected().empty());
    run.Stop();
}

TEST(AppCommands, FilesDroppedOnTheMainWindowOpenAsOpenOpensThem) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString database = home.File("Släkt.plb"), text = home.File("notes.txt");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), database));
    wxFile(text, wxFile::write).Close();
    AppRun run(Args({"-dde"}));
    ASSERT_TRUE(run.started);
    script->ExpectModal(wxID_CANCEL, "186");
    script->ExpectModal(wxID_OK, "146");
    script->ExpectMessage(ui::Answer::Ok, "varken en");
    // The event owns the array of names it is given.
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, new wxString[2]{database, text});
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(drop);
    EXPECT_TRUE(script->ModalNames().empty());  // the drop is answered before anything opens
    ProcessPending();
    ASSERT_EQ(run.app.m_pDocManager->GetDocumentsVector().size(), 1u);
    EXPECT_NE(run.app.FindOpenDatabaseDoc(database), nullptr);
    EXPECT_TRUE(script->Unexpected().empty());
    run.Stop();
}

}  // namespace
