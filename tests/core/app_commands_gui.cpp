// The application's commands in a running program: the family and ancestor windows and the parish window
// against stand-ins of the parts that will provide them, the clipboard-text window, the outside programs
// through a recording launcher, the settings sheet and the printer settings, and which menu commands are
// enabled.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/combobox.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "core/ChildFrames.h"
#include "core/GenProperties.h"
#include "core/ListPerson.h"
#include "core/MainFrame.h"
#include "core/OutsidePrograms.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/TextDialog.h"
#include "core/PlugIns.h"
#include "core/XmlSettings.h"
#include "core/ZNotepad.h"
#include "family/UnitReads.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// The literals hold UTF-8 bytes with Swedish letters; converting them by name keeps the
// comparisons independent of the locale's narrow-string conversion.
wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// The tests call handlers directly instead of running the main loop, so queued events and the
// deletions wx puts off until idle time need this push. Tests call it before they count windows,
// and TearDown before and after the program ends.
void ProcessPending() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// ---------------------------------------------------------------------------------------------------------
// Stand-ins for the documents of the parts above core

// The frame of every stand-in view. It notes what the tree's own frame reads while it is made.
class FakeFrame : public wxDocMDIChildFrame {
public:
    // The flag is copied while the frame is constructed because the program clears it again: the
    // family window test finds 1 here and 0 in the application afterwards.
    FakeFrame() : familyFlagWhenMade(GetApp().m_bFamilyWindow) {}
    // Only counted and not passed to the base class, so the window's real state stays as it was.
    void Restore() override { ++restored; }
    int familyFlagWhenMade;
    int restored = 0;
};

class FakeView : public wxView {
public:
    // The base class goes first, and when it refuses no frame is made. The frame is constructed
    // inside this call, so whatever it reads from the application must be set before the view is
    // created.
    bool OnCreate(wxDocument* doc, long flags) override {
        return wxView::OnCreate(doc, flags) && CreateChildFrame(new FakeFrame, doc, this);
    }
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override { return CloseChildFrame(this, deleteWindow); }

private:
    wxDECLARE_DYNAMIC_CLASS(FakeView);
};
// The program gets these classes as wxClassInfo and makes the objects from it, which needs the
// dynamic class macros and a constructor without arguments.
wxIMPLEMENT_DYNAMIC_CLASS(FakeView, wxView);

// A family database as the application's commands see one: its file, title, connection and cached rows.
class FakeDatabaseDoc : public wxDocument, public DatabaseDocument {
public:
    // Opens a database connection on the path in place of wxDocument's own loading. The collation
    // gets the program's language at once, since the language test sorts names through this very
    // connection.
    bool OnOpenDocument(const wxString& path) override {
        m_path = path;
        m_connection = std::make_unique<db::Connection>();
        m_connection->Open(path);
        m_connection->SetCollationLanguage(GetApp().m_strLanguage);
        SetFilename(path, true);
        SetTitle(wxFileName(path).GetFullName());
        return true;
    }
    // Core only compares and passes on the database pointer; the stand-in's own address serves as one.
    CListDoc* AsListDoc() override { return reinterpret_cast<CListDoc*>(this); }
    const wxString& GetDatabasePath() const override { return m_path; }
    // The name without its extension: for "Släkt.plb" the window title is "Släkt.plb" but this
    // gives "Släkt", which appears in capitals in the list of recent persons.
    wxString GetDatabaseTitle() const override { return wxFileName(m_path).GetName(); }
    db::Connection* GetConnection() const override { return m_connection.get(); }
    // Knows only the rows a test has put into the map. Null for any other unit stands for a row
    // the list does not hold, which is how a test leads the program to ReadPersonRow.
    CListPerson* GetListPerson(int unitId) override {
        const auto it = rows.find(unitId);
        return it == rows.end() ? nullptr : it->second.get();
    }
    void UpdatePersonRow(int) override {}
    // Goes to the database file and passes by the cached rows, so a unit inserted by OpenDatabase
    // is found here without an entry in the map. The document must have been opened, as the
    // connection is null before that.
    std::optional<CListPerson> ReadPersonRow(int unitId) override {
        return UnitReads(*m_connection).ListRow(unitId);
    }

    // The map owns the rows: a pointer from GetListPerson holds only while its entry stays.
    std::map<int, std::unique_ptr<CListPerson>> rows;

private:
    wxString m_path;
    std::unique_ptr<db::Connection> m_connection;
    wxDECLARE_DYNAMIC_CLASS(FakeDatabaseDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(FakeDatabaseDoc, wxDocument);

// What the application asked of the tree documents and the ancestor dialog, one line per call.
struct TreeRecord {
    std::vector<wxString> calls;
    AncestorChoice answer;  // what the ancestor dialog chooses
    int answerCode = wxID_OK;
    // Stays -1 until the ancestor dialog is asked, so a count from the program can be told from no
    // call at all.
    int generationsOffered = -1;
};

// A tree document as core sees one; the documents are made by the tree template, so they note their calls
// in the record the test points them at.
class FakeTreeDoc : public wxDocument, public TreeDocument {
public:
    // Null drops the calls; TearDown sets it so before the documents close, and nothing is noted
    // once the test's checks are over.
    static inline TreeRecord* record = nullptr;
    wxString templateText;
    CListDoc* database = nullptr;

    wxDocument& AsDocument() override { return *this; }
    void UpdatePersonItems(CListDoc*, CListPerson*, int) override {}
    CListDoc* GetTreeDatabase() const override { return database; }
    const CDataPerson* GetDraggedPerson() const override { return nullptr; }
    wxString GetTemplate() const override { return templateText; }
    void ForgetDatabaseDoc(CListDoc*) override {}
    // Only a call through this method is noted. A test that writes templateText directly changes
    // the document without adding a line to the record.
    void SetTemplate(const wxString& text) override {
        templateText = text;
        Note("template " + text);
    }
    // Leaves no line in the record, so the expected call lists do not mention it; a test looks at
    // the database field instead.
    void SetTreeDatabase(CListDoc* tree) override { database = tree; }
    // A row gives "family 12", a box without a row "family 0 box". The box is only compared with
    // null and never followed, so a test may pass any address for it.
    void BuildFamilyTree(CListPerson* row, CZZPerson* box) override {
        Note(wxString::Format("family %d%s", row ? row->UnitId : 0, box ? " box" : ""));
    }
    // The subject must not be null. Number, name and count go into one line, such as "ancestors 12
    // Anna Berg 6", so that one comparison shows who was charted and how deep.
    void BuildAncestorPages(CDataPerson* subject, int generations) override {
        Note(wxString::Format("ancestors %d %s %d", subject->UnitId, subject->FormatName(2), generations));
    }
    void ReapplyFigureStyles() override { Note("styles"); }

private:
    static void Note(const wxString& call) {
        if (record)
            record->calls.push_back(call);
    }
    wxDECLARE_DYNAMIC_CLASS(FakeTreeDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(FakeTreeDoc, wxDocument);

// Shared by all parish windows of one test. The factory in the test reads consent, while the
// windows count themselves in alive, which shows a window left over as well as one destroyed too
// early.
struct ParishRecord {
    std::vector<wxString> calls;
    bool consent = true;
    int alive = 0;
};

class FakeParishWindow : public ParishWindow {
public:
    FakeParishWindow(ParishRecord& record, int number) : m_record(record), m_number(number) {
        ++m_record.alive;
    }
    ~FakeParishWindow() override { --m_record.alive; }
    void SetSearchName(const wxString& name) override { Note("name " + name); }
    void ShowWindow() override { Note("show"); }
    void DestroyWindow() override {
        // Noted before the delete, since Note uses members. The object is gone on return, so the
        // caller must drop its pointer.
        Note("destroy");
        delete this;
    }

private:
    // The window's number leads each line, so "1 destroy" before "2 show" proves both which window
    // went and in what order.
    void Note(const wxString& what) { m_record.calls.push_back(wxString::Format("%d %s", m_number, what)); }
    ParishRecord& m_record;
    int m_number;
};

// Every program the commands start, and what it is made to answer.
struct LaunchRecord {
    // Arguments are kept one by one and not joined, so a test can see that a path with blanks
    // arrived as a single argument.
    std::vector<std::vector<wxString>> runs;
    std::vector<wxString> outputs;
    std::vector<wxString> opened;  // by the desktop's default application
    // The default is a run that started, ended and returned 0; a test changes only the fields in
    // which its case differs.
    pf::ProcessResult answer = [] {
        pf::ProcessResult r;
        r.started = r.finished = true;
        r.exitCode = 0;
        return r;
    }();
    std::string logText;  // what a run writes to its output file
    std::string picture;  // what a run writes to the file after "-o"; nothing when empty
    bool openerStarts = true;
};

class RecordingLauncher : public ProgramLauncher {
public:
    explicit RecordingLauncher(LaunchRecord& record) : m_record(record) {}
    // Starts nothing. It notes the arguments and leaves the files a real run would leave: the log
    // when an output file is named and the run counts as started, the picture when the test has
    // given one.
    pf::ProcessResult Run(const std::vector<wxString>& argv, int, const wxString& outputFile) override {
        m_record.runs.push_back(argv);
        m_record.outputs.push_back(outputFile);
        if (!outputFile.empty() && m_record.answer.started)
            std::ofstream(outputFile.utf8_string(), std::ios::binary) << m_record.logText;
        // The picture goes to the argument after "-o". A command line without that option, such as
        // the one for FOP, writes none, and an "-o" in last place is passed over.
        const auto to = std::find(argv.begin(), argv.end(), "-o");
        if (!m_record.picture.empty() && to != argv.end() && to + 1 != argv.end())
            std::ofstream((to + 1)->utf8_string(), std::ios::binary | std::ios::trunc) << m_record.picture;
        return m_record.answer;
    }
    pf::ProcessResult OpenWithDefaultApp(const wxString& pathOrUrl) override {
        // Noted before the outcome is decided, so a path is in the list even when the opener is
        // made to fail.
        m_record.opened.push_back(pathOrUrl);
        pf::ProcessResult r;
        r.started = m_record.openerStarts;
        if (!r.started)
            r.errorText = "No such file or directory";
        return r;
    }

private:
    LaunchRecord& m_record;
};

// ---------------------------------------------------------------------------------------------------------
// A running program with the stand-ins

class ApplicationCommands : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
        pf::ResetProfile();
        // The classes go in pairs, a document and its view: one pair for the database and two for
        // trees, all with the same view class.
        GetPlugIns().documentClasses = {wxCLASSINFO(FakeDatabaseDoc), wxCLASSINFO(FakeView),
                                        wxCLASSINFO(FakeTreeDoc),     wxCLASSINFO(FakeView),
                                        wxCLASSINFO(FakeTreeDoc),     wxCLASSINFO(FakeView)};
        FakeTreeDoc::record = &trees;
        wxArrayString args;
        args.Add("-dde");
        // When this fails, SetUp ends here but TearDown still runs, which is why TearDown asks
        // whether there is a main frame.
        ASSERT_TRUE(app.InitInstance(args));
        // From here on the commands reach the recorder and start no program. It keeps a reference
        // to launches, so a test may assign a fresh record to that member but must not replace the
        // launcher to clear it.
        InstallLauncher(std::make_unique<RecordingLauncher>(launches));
    }
    // The record and the launcher are let go first, as both point into this fixture. The frame is
    // then closed by force and its pending deletion run before ExitInstance, and a second round
    // takes what the exit itself put off.
    void TearDown() override {
        FakeTreeDoc::record = nullptr;
        InstallLauncher(nullptr);
        if (app.m_pMainFrame)
            app.m_pMainFrame->Close(true);
        ProcessPending();
        app.ExitInstance();
        ProcessPending();
        unsetenv("PELLORAN_DATA_DIR");
        pf::ResetProfile();
        // A dialog or question no test announced becomes a failure here, even when the test's own
        // checks passed.
        for (const wxString& line : script->Unexpected())
            ADD_FAILURE() << line;
    }

    // The tree part plugged in: its ancestor dialog answers as the record says.
    void UseTrees() {
        // Until a test calls this, the program has no ancestor dialog and treats the tree windows
        // as absent: its family command makes no document then.
        GetPlugIns().ancestorDialog = [this](AncestorChoice& choice) {
            trees.calls.push_back("dialog");
            // Taken before the next line overwrites the choice: this is the count the program
            // proposed, not the one the dialog answers.
            trees.generationsOffered = choice.generations;
            choice = trees.answer;
            return trees.answerCode;
        };
    }

    // A family database "name" with the given units (id, given name, surname, first date), open in a window.
    FakeDatabaseDoc* OpenDatabase(
        const wxString& name,
        std::initializer_list<std::tuple<int, const char*, const char*, const char*>> units = {}) {
        // Each test gets a file of its own made from the template, in the temporary home.
        const wxString path = home.File(name);
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            // The block ends this connection before the program opens the same file, so the
            // document finds the units already stored.
            db::Connection c;
            c.Open(path);
            for (const auto& [id, given, surname, first] : units)
                c.Execute(
                    "INSERT INTO Units (UnitId, Tag, GivenName, Surname, FirstDate) VALUES (?, 'INDI', ?, ?, "
                    "?)",
                    {id, U(given), U(surname), U(first)});
        }
        // Null when the program opened nothing or a document of another class, so callers assert
        // on it before using it.
        return dynamic_cast<FakeDatabaseDoc*>(app.OpenDocumentFile(app.m_pDatabaseTemplate, path));
    }
    static FakeFrame* FrameOf(wxDocument* doc) {
        return dynamic_cast<FakeFrame*>(doc->GetFirstView()->GetFrame());
    }
    // Reads the document manager's own list, so the size shows whether a command made a new tree
    // or used the one there.
    std::vector<FakeTreeDoc*> Trees() {
        std::vector<FakeTreeDoc*> found;
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* tree = dynamic_cast<FakeTreeDoc*>(object))
                found.push_back(tree);
        return found;
    }
    // A row in memory only: it is not written to the database. The caller owns it and must keep it
    // while the program may use the pointer, or move it into the document's map.
    static std::unique_ptr<CListPerson> Row(int id, const char* given, const char* surname,
                                            const char* first) {
        auto row = std::make_unique<CListPerson>();
        row->UnitId = id;
        row->GivenName = U(given);
        row->Surname = U(surname);
        row->FirstDate = U(first);
        return row;
    }
    XmlSettings& Settings() { return *app.m_pSettings; }
    // As the menu shows it; a command without a menu entry as its update handler says.
    bool Enabled(int id) {
        wxMenuBar* bar = app.m_pMainFrame->GetMenuBar();
        if (bar->FindItem(id)) {
            // The enabled state shown in a menu may be old, as no idle time has passed; this asks
            // the update handlers anew.
            bar->UpdateMenus();
            return bar->IsEnabled(id);
        }
        wxUpdateUIEvent event(id);
        event.SetEventObject(app.m_pMainFrame);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(event);
        // GetSetEnabled is false when no handler gave an answer, so a command nobody handles
        // counts as disabled.
        return event.GetSetEnabled() && event.GetEnabled();
    }
    // The handler runs before this returns, with any dialog it opens, so the script's expected
    // answers must be given beforehand. The event goes straight to the frame and does not ask
    // whether the menu offers the command.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(event);
    }

    // The order of these members matters. The temporary home exists before the application is
    // constructed, and since members go in reverse order, the application goes before the script
    // and before the folder is removed.
    PlugInsScope plugged;
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
    TreeRecord trees;
    LaunchRecord launches;
};

// ---------------------------------------------------------------------------------------------------------
// Family and ancestor windows

TEST_F(ApplicationCommands, TheFamilyWindowIsMadeOnceAndRebuiltForEachPerson) {
    FakeDatabaseDoc* database = OpenDatabase(U("Släkt.plb"));
    ASSERT_NE(database, nullptr);
    // These two rows exist only in memory and the database holds no units, so the numbers in the
    // record can come only from the rows handed over.
    auto anna = Row(12, "Anna", "Berg", "18500101");
    auto karl = Row(13, "Karl", "Berg", "1848");

    app.OpenFamilyTreeOfListPerson(database->AsListDoc(), anna.get());
    EXPECT_TRUE(Trees().empty());  // nothing while the tree windows are not there
    UseTrees();

    app.OpenFamilyTreeOfListPerson(database->AsListDoc(), anna.get());
    ASSERT_EQ(Trees().size(), 1u);
    FakeTreeDoc* family = Trees()[0];
    FakeFrame* frame = FrameOf(family);
    // The flag is up only while the frame is made: the frame saw 1, and the application is back at
    // 0 when the command has returned.
    EXPECT_EQ(frame->familyFlagWhenMade, 1);
    EXPECT_EQ(app.m_bFamilyWindow, 0);
    EXPECT_EQ(frame->restored, 1);
    EXPECT_EQ(frame->GetTitle(), "Familj");
    EXPECT_EQ(family->database, database->AsListDoc());
    EXPECT_EQ(app.m_pMainFrame->GetActiveChild(), frame);

    app.OpenFamilyTreeOfListPerson(database->AsListDoc(), karl.get());
    ASSERT_EQ(Trees().size(), 1u);
    EXPECT_EQ(frame->restored, 1);  // only a new window is restored
    // One "template" line for two "family" lines: the second person went into the document already
    // there, which was not set up again.
    EXPECT_EQ(trees.calls, (std::vector<wxString>{"template Familj", "family 12", "family 13"}));

    // A tree saved with the Template in other letters (and read back) is the family window too.
    family->templateText = "familj";
    trees.calls.clear();
    app.OpenFamilyTreeOfTreePerson(database->AsListDoc(), reinterpret_cast<CZZPerson*>(anna.get()));
    EXPECT_EQ(Trees().size(), 1u);
    EXPECT_EQ(trees.calls, std::vector<wxString>{"family 0 box"});
}

TEST_F(ApplicationCommands, TheAncestorChartRemembersThePersonAndBuildsForTheOneChosen) {
    UseTrees();
    FakeDatabaseDoc* database =
        OpenDatabase(U("Släkt.plb"), {{12, "Anna", "Berg", "18500101"}, {20, "Per", "Ek", "1790"}});
    ASSERT_NE(database, nullptr);
    // Only Anna gets a cached row. Per is in the database alone, so choosing him later has to go
    // through ReadPersonRow.
    database->rows[12] = Row(12, "Anna", "Berg", "18500101");
    app.m_nAncestorGenerations = 5;

    // The person given, the dialog choosing nobody else.
    trees.answer.generations = 6;
    // The stored count of 5 is offered to the dialog, which answers 6; the chart is then built
    // with 6 and 6 is stored for the next time.
    app.OpenAncestorTree(database->AsListDoc(), database->rows[12].get());
    ASSERT_FALSE(app.m_recentPersons.empty());
    // Parts divided by tabs: the database title in capitals, the unit number, and the name with
    // the year, here 1850 out of the first date "18500101".
    EXPECT_EQ(app.m_recentPersons.front(), U("SLÄKT\t12\tAnna Berg (1850)"));
    EXPECT_EQ(trees.generationsOffered, 5);
    EXPECT_EQ(app.m_nAncestorGenerations, 6);
    ASSERT_EQ(Trees().size(), 1u);
    EXPECT_EQ(FrameOf(Trees()[0])->GetTitle(), "Antavla");  // the report text in the report language
    EXPECT_EQ(FrameOf(Trees()[0])->familyFlagWhenMade, 0);
    EXPECT_EQ(FrameOf(Trees()[0])->restored, 0);
    EXPECT_EQ(trees.calls, (std::vector<wxString>{"dialog", "template Antavla", "ancestors 12 Anna Berg 6"}));

    // A recent person whose row the list does not hold is read from the database; the chart is reused.
    trees.calls.clear();
    trees.answer = {4, 0, database, 20};
    app.OpenAncestorTree(nullptr, nullptr);
    // No "template" line this time, as the open chart is built anew for unit 20 with 4
    // generations.
    EXPECT_EQ(trees.calls, (std::vector<wxString>{"dialog", "ancestors 20 Per Ek 4"}));
    EXPECT_EQ(Trees().size(), 1u);

    // Ends after the dialog: cancelled; nobody given or chosen without a database; a database but nobody
    // (unit -1); a chosen unit the database no longer has.
    const struct {
        int code;
        CListDoc* given;
        AncestorChoice answer;
    } ends[] = {{wxID_CANCEL, database->AsListDoc(), {3, -1, nullptr, -1}},
                {wxID_OK, nullptr, {3, -1, nullptr, -1}},
                {wxID_OK, database->AsListDoc(), {3, -1, nullptr, -1}},
                {wxID_OK, nullptr, {3, 1, database, 99}},
                {wxID_OK, database->AsListDoc(), {-1, -1, nullptr, 12}}};
    // The loop never builds, so "dialog" alone is the record in each round. The last entry answers
    // OK with a count of -1, and the 3 stored by the entries before it is still there afterwards:
    // a negative count is not kept.
    for (const auto& e : ends) {
        trees.calls.clear();
        trees.answerCode = e.code;
        trees.answer = e.answer;
        app.OpenAncestorTree(e.given, nullptr);
        EXPECT_EQ(trees.calls, std::vector<wxString>{"dialog"}) << e.answer.unitId;
    }
    EXPECT_EQ(app.m_nAncestorGenerations, 3);  // an OK with a count, even when nothing is built
}

// ---------------------------------------------------------------------------------------------------------
// Parish window and clipboard text

TEST_F(ApplicationCommands, OneParishWindowAtATimeAndNoneWithoutConsent) {
    ParishRecord parish;
    app.OpenParishWindow(U("Borgå"), nullptr, 0, 0);  // no parish windows yet: nothing
    EXPECT_EQ(app.m_pParishWindow, nullptr);
    EXPECT_FALSE(Enabled(60098));
    int made = 0;
    // Acts like the real part in its two outcomes: without consent it sets the application's
    // consent to -1 and gives null, otherwise it sets 1 and gives a window that deletes itself in
    // DestroyWindow.
    GetPlugIns().parishWindow = [&parish, &made, this](wxView*, int, int) -> ParishWindow* {
        if (!parish.consent) {
            app.m_nInternetConsent = -1;
            return nullptr;
        }
        app.m_nInternetConsent = 1;
        return new FakeParishWindow(parish, ++made);
    };
    // Having the factory is enough to enable the command; no window has to be open.
    EXPECT_TRUE(Enabled(60098));

    app.OpenParishWindow(U("Borgå"), nullptr, 10, 20);
    Command(60098);
    EXPECT_EQ(parish.alive, 1);
    EXPECT_NE(app.m_pParishWindow, nullptr);
    // The command opens without a name, so window 2 has no "name" line, and window 1 is destroyed
    // before window 2 is shown.
    EXPECT_EQ(parish.calls, (std::vector<wxString>{U("1 name Borgå"), "1 show", "1 destroy", "2 show"}));

    // The window replaced earlier going at idle time does not take its successor along.
    ParishWindow* current = app.m_pParishWindow;
    // The record's address serves as a window that is not the current one. It is only compared,
    // never followed, and the current window must stay in place.
    app.DetachParishWindow(reinterpret_cast<ParishWindow*>(&parish));
    EXPECT_EQ(app.m_pParishWindow, current);
    app.DetachParishWindow(current);
    EXPECT_EQ(app.m_pParishWindow, nullptr);
    // Detaching makes the application forget the window but does not destroy it. The test does
    // that itself, and the count of living windows can then be 0 at the end.
    current->DestroyWindow();

    parish.consent = false;
    parish.calls.clear();
    app.OpenParishWindow(wxString(), nullptr, 0, 0);
    EXPECT_EQ(app.m_pParishWindow, nullptr);
    EXPECT_EQ(parish.alive, 0);
    EXPECT_TRUE(parish.calls.empty());
}

TEST_F(ApplicationCommands, ClipboardTextOpensOneWindowAndNothingWhenEmpty) {
    {
        // The locker holds the clipboard open until its block ends. It must be released before
        // ShowClipboardText, which needs to open the clipboard itself.
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTheClipboard->Clear();
    }
    app.ShowClipboardText();
    EXPECT_EQ(app.m_pClipboardWindow, nullptr);

    // The second round starts with the first window still open, so it shows that a new window
    // takes the place of the old one.
    for (const char* text : {"Anna Berg\nf. 1850", "Karl Berg"}) {
        {
            wxClipboardLocker locker;
            ASSERT_FALSE(!locker);
            // The clipboard takes over the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(U(text)));
        }
        CTextDialog* before = app.m_pClipboardWindow;
        app.ShowClipboardText();
        ASSERT_NE(app.m_pClipboardWindow, nullptr);
        EXPECT_NE(app.m_pClipboardWindow, before);
        EXPECT_EQ(app.m_pClipboardWindow->GetText(), U(text));
        EXPECT_TRUE(app.m_pClipboardWindow->IsShown());
        ProcessPending();
    }
    // The first window is gone: one clipboard window remains.
    int windows = 0;
    // Each cast that succeeds adds 1, so only text windows are counted among the main frame's
    // children.
    for (wxWindow* child : app.m_pMainFrame->GetChildren())
        windows += dynamic_cast<CTextDialog*>(child) != nullptr;
    EXPECT_EQ(windows, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Outside programs

using testing_support::Chosen;

TEST_F(ApplicationCommands, DotMakesAPictureAndShowsItOnlyWhenItWorked) {
    const wxString input = home.File("graf.txt"), output = home.File("graf.jpg");
    struct Case {
        const char* name;
        bool started, finished;
        int exitCode;
        bool writes;          // the run writes its picture
        bool earlier;         // the picture of an earlier run stands there, which this run has not replaced
        const char* message;  // the line said after the run, "" for none
        bool shown;
    } cases[] = {
        {"works", true, true, 0, true, true, "GraphViz gjorde bilden", true},
        {"works where no picture was", true, true, 0, true, false, "GraphViz gjorde bilden", true},
        // Ended well by its status, but no picture came: said with its own words, and nothing is shown.
        {"ends without its picture", true, true, 0, false, false,
         "GraphViz avslutades utan att skriva bilden", false},
        {"ends without replacing the earlier picture", true, true, 0, false, true,
         "GraphViz avslutades utan att skriva bilden", false},
        {"fails", true, true, 1, false, true, "", false},
        {"missing", false, false, -1, false, true, "Start av GraphViz programmet lyckades inte", false},
        {"slow", true, false, -1, false, true, "GraphViz arbetar ännu med bilden", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before is removed, so that only the earlier field decides whether a
        // picture stands there when the command starts.
        std::remove(output.utf8_str());
        if (c.earlier)
            std::ofstream(output.utf8_string()) << "tidigare bild";
        // Assigned in place: the launcher refers to this same object and sees the fresh record,
        // while the runs of the previous case are gone.
        launches = LaunchRecord{};
        launches.answer.started = c.started;
        launches.answer.finished = c.finished;
        launches.answer.exitCode = c.exitCode;
        launches.answer.errorText = c.started ? "" : "No such file or directory";
        // The log holds a letter outside ASCII, so the later comparisons also check that it is
        // read as UTF-8.
        launches.logText = "Error: graf.txt: syntax error in line 3 near 'Å'\n";
        if (c.writes)
            launches.picture = "\xFF\xD8\xFF denna körnings bild";
        script->ExpectFile(Chosen(input));
        script->ExpectFile(Chosen(output));
        // A picture there is replaced only after the question; where none is, nothing is asked.
        if (c.earlier)
            script->ExpectMessage(ui::Answer::Yes, U("graf.jpg finns redan"));
        // The number of messages expected before the result is told: the question about replacing
        // counts as one. In the first case that is 0 + 1, and the result brings the total to 2.
        const size_t said = script->Messages().size() + (c.earlier ? 1 : 0);
        if (*c.message)
            script->ExpectMessage(ui::Answer::Ok, U(c.message));
        wxString notepad;
        // Only a run that ended with an error status opens the notepad window. Its text is copied
        // inside the callback, because the dialog is to be used only while it is shown.
        if (c.started && c.finished && c.exitCode != 0)
            script->ExpectModal(wxID_OK, "ZNotepad", [&notepad](wxDialog& dialog) {
                notepad = static_cast<ZNotepad&>(dialog).m_strText;
            });
        Command(ID_GRAPHVIZ_DOT);

        const std::vector<ui::FileRequest> requests = script->FileRequests();
        // The script's requests add up over the cases, so the last one is looked at: the question
        // for the output, which proposes the input's name with the ending jpg in the input's
        // folder.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[requests.size() - 1].fileName, "graf.jpg");
        EXPECT_EQ(requests[requests.size() - 1].folder, home.Path());
        ASSERT_EQ(launches.runs.size(), 1u);
        EXPECT_EQ(launches.runs[0], (std::vector<wxString>{"dot", "-Tjpeg", input, "-o", output}));
        EXPECT_EQ(launches.outputs[0], output + ".log");
        // The test is for more than 0 since the cases "missing" and "slow" carry -1, and those
        // open no notepad.
        EXPECT_EQ(notepad,
                  c.exitCode > 0 ? U("Error: graf.txt: syntax error in line 3 near 'Å'\n") : wxString());
        ASSERT_EQ(script->Messages().size(), said + (*c.message ? 1 : 0));
        // A picture that did not come is said with what dot wrote of why.
        if (c.started && c.finished && c.exitCode == 0 && !c.writes) {
            EXPECT_NE(script->Messages().back().text.Find(U("syntax error in line 3 near 'Å'")), wxNOT_FOUND)
                << script->Messages().back().text;
        }
        // No viewer is named: the picture goes to the desktop's default application.
        EXPECT_EQ(launches.opened, c.shown ? std::vector<wxString>{output} : std::vector<wxString>{});
    }

    // A named viewer gets the picture as its one argument.
    launches = LaunchRecord{};
    Settings().SetString("default", "viewer", "/usr/bin/bildvisare");
    // With a viewer named the picture goes through Run, and the desktop's opener is left alone.
    ShowPicture(output);
    ASSERT_EQ(launches.runs.size(), 1u);
    EXPECT_EQ(launches.runs[0], (std::vector<wxString>{"/usr/bin/bildvisare", output}));
    EXPECT_TRUE(launches.opened.empty());
}

TEST_F(ApplicationCommands, RealDotTurnsATextIntoAJpeg) {
    if (pf::FindOnPath("dot").empty())
        GTEST_SKIP() << "GraphViz dot is not installed";
    // Takes the recorder away, so the program's own launcher starts the installed dot. The blanks
    // in both file names would break a command line that was split at blanks.
    InstallLauncher(nullptr);
    const wxString input = home.File("graf med blanksteg.txt"), output = home.File("graf med blanksteg.jpg");
    std::ofstream(input.utf8_string()) << "digraph { Anna -> Karl }\n";
    Settings().SetString("default", "viewer", "true");  // a viewer that shows nothing and ends
    script->ExpectFile(Chosen(input));
    script->ExpectFile(Chosen(output));
    // One line says what was made of what.
    script->ExpectMessage(ui::Answer::Ok, "GraphViz gjorde bilden " + output + " av " + input + ".");
    Command(ID_GRAPHVIZ_DOT);
    const std::string picture = testing_support::ReadFileBytes(output);
    // The length is asserted first; the next line then compares the three bytes a JPEG file begins
    // with.
    ASSERT_GE(picture.size(), 3u);
    EXPECT_EQ(picture.substr(0, 3), std::string("\xFF\xD8\xFF"));
    // The log is left beside the picture even after a run that went well.
    EXPECT_TRUE(wxFileExists(output + ".log"));
    EXPECT_EQ(script->Messages().size(), 1u);
}

// The real dot ends well on an empty text but writes no picture: that is said, and nothing is shown.
TEST_F(ApplicationCommands, RealDotOnAnEmptyTextSaysThatNoPictureCame) {
    if (pf::FindOnPath("dot").empty())
        GTEST_SKIP() << "GraphViz dot is not installed";
    InstallLauncher(nullptr);
    const wxString input = home.File("tom.txt"), output = home.File("tom.jpg");
    std::ofstream(input.utf8_string()) << "";
    script->ExpectFile(Chosen(input));
    script->ExpectFile(Chosen(output));
    script->ExpectMessage(ui::Answer::Ok,
                          U("GraphViz avslutades utan att skriva bilden ") + output + " av " + input + ".");
    Command(ID_GRAPHVIZ_DOT);
    // Exactly one message: the line about the missing picture is all that is said, and no viewer
    // reports anything.
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_FALSE(wxFileExists(output));
}

TEST_F(ApplicationCommands, FopNeedsItsPathAndWritesOnlyPdfOrRtf) {
    const wxString input = home.File("rapport.fo");
    script->ExpectMessage(ui::Answer::Ok, "Addressen för Apache FOP");
    Command(ID_FOP);
    // Without a path the command ends at its message and never asks for a file.
    EXPECT_TRUE(script->FileRequests().empty());

    Settings().SetString("default", "fop-path", "fop");
    const struct {
        const char* output;
        const char* format;  // empty: refused
    } cases[] = {{"x.rtf", "-rtf"}, {"X.PDF", "-pdf"}, {"x.doc", ""}};
    // "X.PDF" shows that the ending is compared without regard to case. The refusal of "x.doc"
    // comes after both files are chosen but before anything is started.
    for (const auto& c : cases) {
        launches = LaunchRecord{};
        const wxString output = home.File(c.output);
        script->ExpectFile(Chosen(input));
        script->ExpectFile(Chosen(output));
        if (!*c.format)
            script->ExpectMessage(ui::Answer::Ok, "pdf- och rtf-filer");
        Command(ID_FOP);
        if (!*c.format) {
            EXPECT_TRUE(launches.runs.empty()) << c.output;
            continue;
        }
        ASSERT_EQ(launches.runs.size(), 1u) << c.output;
        EXPECT_EQ(launches.runs[0], (std::vector<wxString>{"fop", "-fo", input, c.format, output}));
        EXPECT_EQ(launches.outputs[0], output + ".log");
        EXPECT_EQ(launches.opened, std::vector<wxString>{home.Path()});  // the output's folder
    }
    // The last request is the output question of the refused case, which was asked all the same.
    EXPECT_EQ(script->FileRequests().back().fileName, "rapport");  // the input's name, no extension
}

TEST_F(ApplicationCommands, LogViewerAndHelpHandAPathOnAsOneArgument) {
    // Blanks, an apostrophe and double quotes in one path: a shell command put together from it
    // would split or misread the name, so the path must come through unchanged.
    const wxString odd = home.File("mapp med blanksteg/Ann's \"logg\".log");
    script->ExpectFile(Chosen(odd));
    Command(ID_SHOW_LOG);
    ASSERT_EQ(script->FileRequests().size(), 1u);
    EXPECT_EQ(script->FileRequests()[0].folder, app.GetAppDataFolder());
    EXPECT_EQ(script->FileRequests()[0].wildcard, "Alla filer (*)|*");  // every file of the folder
    EXPECT_EQ(launches.opened, std::vector<wxString>{odd});

    const wxString dataFolder = home.File("program's data");
    wxFileName::Mkdir(dataFolder);
    // Changed while the program runs, and the help command must follow it: the path is built from
    // the folder set now, not the one from SetUp.
    setenv("PELLORAN_DATA_DIR", dataFolder.utf8_str(), 1);
    Command(ID_HELP);
    EXPECT_EQ(launches.opened.back(), dataFolder + "/help.html");
    // Neither command goes through Run; both rely on the desktop's opener.
    EXPECT_TRUE(launches.runs.empty());

    // Without the desktop's opener the person hears why nothing opened.
    launches.openerStarts = false;
    script->ExpectMessage(ui::Answer::Ok, "xdg-open\nNo such file or directory");
    Command(ID_HELP);
    EXPECT_EQ(script->Messages().size(), 1u);
}

TEST_F(ApplicationCommands, ThePictureViewerStartsWhenOneIsNamed) {
    EXPECT_FALSE(Enabled(ID_PICTURE_VIEWER));
    Settings().SetString("default", "viewer", "bildvisare");
    // The setting alone decides, and a change is seen at the next look at the menu, without a
    // restart.
    EXPECT_TRUE(Enabled(ID_PICTURE_VIEWER));
    launches.answer.started = false;
    launches.answer.errorText = "No such file or directory";
    script->ExpectMessage(ui::Answer::Ok, "bildvisare\nNo such file or directory");
    Command(ID_PICTURE_VIEWER);
    // The viewer starts with no argument, as no picture is chosen here. The attempt is in the
    // record although it was made to fail.
    EXPECT_EQ(launches.runs, std::vector<std::vector<wxString>>{std::vector<wxString>{"bildvisare"}});
}

// ---------------------------------------------------------------------------------------------------------
// Settings and printer

CGenProperties& PageOf(wxDialog& dialog) {
    // Only for the settings sheet, whose first page is a CGenProperties. A dialog that is no
    // property sheet must not come here, as the first cast is not checked at run time; a page of
    // another class throws.
    return dynamic_cast<CGenProperties&>(*static_cast<ui::PropertySheet&>(dialog).GetPage(0));
}

// Handles the click at once, so the results can be checked on the next line. The id must belong to
// a control of the page; whether it is enabled is not asked.
void Click(wxWindow* page, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    page->FindWindow(id)->ProcessWindowEvent(event);
}

template <class T>
T* Get(wxDialog& dialog, int id) {
    return PageOf(dialog).Control<T>(id);
}

TEST_F(ApplicationCommands, SettingsOkCopiesTheSwitchesBackAndCancelNothing) {
    Settings().SetGroupInt("common", "openperson", 0);
    // Cancel comes first on purpose: it must leave everything at 0, and the OK round, which
    // expects the box unticked again, depends on that.
    for (const int code : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(code);
        wxString caption;
        // The callback makes the edits and presses the button, while the values are compared after
        // the command has returned, when the sheet has either copied them back or dropped them.
        script->ExpectModal(code, "60031", [&caption, code](wxDialog& dialog) {
            caption = dialog.GetTitle();
            EXPECT_FALSE(Get<wxCheckBox>(dialog, 1146)->GetValue());
            Get<wxCheckBox>(dialog, 1146)->SetValue(true);
            Get<wxCheckBox>(dialog, 1394)->SetValue(true);
            Get<wxCheckBox>(dialog, 1201)->SetValue(true);
            Get<wxChoice>(dialog, 1116)->SetSelection(1);
            auto& sheet = static_cast<ui::PropertySheet&>(dialog);
            if (code == wxID_OK)
                EXPECT_TRUE(sheet.PressOk());
            else
                sheet.PressCancel();
        });
        Command(60031);
        EXPECT_EQ(caption, "Programmets egenskaper");
        const bool ok = code == wxID_OK;
        EXPECT_EQ(app.m_bLogging, ok ? 1 : 0);
        EXPECT_EQ(app.m_bDeleteWithoutAsking, ok ? 1 : 0);
        EXPECT_EQ(Settings().GetGroupInt("common", "openperson", -1), ok ? 1 : 0);
        EXPECT_EQ(app.m_nDateFormat, ok ? 1 : 0);
        // Choosing entry 1 is stored twice, as the number 1 in the application and as the name
        // "SV" in the profile; after Cancel the name is still empty.
        EXPECT_EQ(pf::GetProfileString("Application Parameters", "Date Format Name"), ok ? "SV" : "");
    }
    // The OK round has switched logging on, so it is switched off again.
    app.SetLogging(0);
}

TEST_F(ApplicationCommands, SettingsPageFillsItsListsAndStoresItsEditsAtOnce) {
    Settings().SetString("default", "miniurl", kOlderParishServiceAddress);
    Settings().SetString("default", "fop-path", "/opt/fop/fop");
    app.m_nTextCharset = 1;
    script->ExpectModal(wxID_CANCEL, "60031", [this](wxDialog& dialog) {
        EXPECT_EQ(Get<wxChoice>(dialog, 1364)->GetString(1), "Ansel");
        EXPECT_EQ(Get<wxChoice>(dialog, 1364)->GetSelection(), 1);
        EXPECT_EQ(Get<wxChoice>(dialog, 1124)->GetStringSelection(), "Svenska");
        EXPECT_EQ(Get<wxChoice>(dialog, 1116)->GetCount(), 4u);
        EXPECT_EQ(Get<wxTextCtrl>(dialog, 1522)->GetValue(), "/opt/fop/fop");
        EXPECT_EQ(Get<wxTextCtrl>(dialog, 1368)->GetValue(), "Arial");
        // The older address of the service gives way to the current one, stored as it is shown.
        EXPECT_EQ(Get<wxTextCtrl>(dialog, 1492)->GetValue(), kParishServiceAddress);
        EXPECT_EQ(Settings().GetString("default", "miniurl"), kParishServiceAddress);
        // SetValue sends a text event as typing does, so the page stores the address without
        // waiting for OK. ChangeValue would send none and the next line would fail.
        Get<wxTextCtrl>(dialog, 1492)->SetValue("http://127.0.0.1:8080/s");
        EXPECT_EQ(Settings().GetString("default", "miniurl"), "http://127.0.0.1:8080/s");
        Get<wxTextCtrl>(dialog, 1492)->SetValue("http://127.0.0.1:8080/seurakunnat");
        EXPECT_EQ(Settings().GetString("default", "miniurl"), "http://127.0.0.1:8080/seurakunnat");

        // No database window is active: "Välj" has nothing to take.
        EXPECT_FALSE(Get<wxButton>(dialog, 1429)->IsEnabled());
        // "Sök" chooses by browsing and marks the choice; Cancel there empties the path.
        script->ExpectFile(Chosen(home.File("Start.plb")));
        Click(&PageOf(dialog), 1406);
        EXPECT_EQ(Get<wxTextCtrl>(dialog, 1405)->GetValue(), home.File("Start.plb"));
        EXPECT_EQ(Settings().GetString("default", "pathname"), home.File("Start.plb"));
        EXPECT_EQ(Settings().GetString("default", "pathnamebutton"), "Y");
        // An answer without ok stands for Cancel. Here that is not "no change": the stored path of
        // FOP is emptied.
        script->ExpectFile(ui::FileAnswer{});
        Click(&PageOf(dialog), 1523);
        EXPECT_EQ(Settings().GetString("default", "fop-path"), "");
        EXPECT_TRUE(PageOf(dialog).IsModified());
        static_cast<ui::PropertySheet&>(dialog).PressCancel();
    });
    Command(60031);
    EXPECT_EQ(app.m_nTextCharset, 1);
}

TEST_F(ApplicationCommands, SettingsTakeTheActiveDatabaseAsTheStartUpDatabase) {
    FakeDatabaseDoc* database = OpenDatabase(U("Släkt.plb"));
    ASSERT_NE(database, nullptr);
    // The page takes its current database from the active window, so opening the database is not
    // left to decide this by itself.
    FrameOf(database)->Activate();
    // "Y" is the mark browsing leaves, as the page's other test shows. Taking the active database
    // instead must clear it, so it is set first.
    Settings().SetString("default", "pathnamebutton", "Y");
    script->ExpectModal(wxID_CANCEL, "60031", [&](wxDialog& dialog) {
        EXPECT_EQ(PageOf(dialog).m_strCurrentDatabase, database->GetDatabasePath());
        // A failing ASSERT here leaves only the callback, and the test goes on after Command.
        ASSERT_TRUE(Get<wxButton>(dialog, 1429)->IsEnabled());
        Click(&PageOf(dialog), 1429);
        EXPECT_EQ(Get<wxTextCtrl>(dialog, 1405)->GetValue(), database->GetDatabasePath());
    });
    Command(60031);
    EXPECT_EQ(Settings().GetString("default", "pathname"), database->GetDatabasePath());
    EXPECT_EQ(Settings().GetString("default", "pathnamebutton"), "");
}

TEST_F(ApplicationCommands, SettingsGroupListMakesAndRenamesGroupsAsThePersonTypes) {
    Settings().SelectGroup("Grupp A");
    Settings().SetActiveGroupName("Grupp A");
    script->ExpectModal(wxID_CANCEL, "60031", [this](wxDialog& dialog) {
        wxComboBox* box = Get<wxComboBox>(dialog, 1385);
        const int count = Settings().GetGroupCount();
        // One entry more than there are groups: the extra one, at index count, is the entry for a
        // new group.
        ASSERT_EQ(static_cast<int>(box->GetCount()), count + 1);
        EXPECT_EQ(box->GetString(count), "---------- Ny -----------");
        EXPECT_EQ(box->GetStringSelection(), "Grupp A");

        // Choosing the new entry, then typing, makes a group and makes it the active one.
        box->SetSelection(count);
        // SetSelection sends no event, so the choice a person would make is announced to the page
        // by hand.
        wxCommandEvent chosen(wxEVT_COMBOBOX, 1385);
        chosen.SetInt(count);
        box->ProcessWindowEvent(chosen);
        // The new group takes index count, the entry for a new group moves one down, and the list
        // has count + 2 entries.
        box->SetValue("Tavlor");
        EXPECT_EQ(Settings().GetGroupCount(), count + 1);
        EXPECT_EQ(Settings().GetActiveGroupName(), "Tavlor");
        EXPECT_EQ(box->GetString(count), "Tavlor");
        EXPECT_EQ(box->GetCount(), static_cast<unsigned>(count + 2));
        EXPECT_EQ(box->GetValue(), "Tavlor");
        // After the list is changed the cursor must stand behind the 6 letters of "Tavlor", or the
        // next letter typed would land in the wrong place.
        EXPECT_EQ(box->GetInsertionPoint(), 6);
        // Typing on: the new group is renamed.
        box->SetValue("Tavlor 2");
        // The number of groups has not grown: further typing renames the group at the same index
        // instead of making one for every letter.
        EXPECT_EQ(Settings().GetGroupCount(), count + 1);
        EXPECT_EQ(Settings().GetGroupName(count), "Tavlor 2");
        EXPECT_EQ(box->GetString(count), "Tavlor 2");
        EXPECT_EQ(box->GetValue(), "Tavlor 2");
        EXPECT_EQ(box->GetInsertionPoint(), 8);
    });
    Command(60031);
}

TEST_F(ApplicationCommands, ANewReportLanguageTakesEffectBeforeTheSheetCloses) {
    FakeDatabaseDoc* database = OpenDatabase(
        U("Släkt.plb"),
        {{1, "Anna", "Zorn", ""}, {2, "Åsa", "Ek", ""}, {3, "Bo", "Ek", ""}, {4, "Anders", "Ek", ""}});
    ASSERT_NE(database, nullptr);
    // Asks through the document's own connection, since the sort order was set on that connection
    // and a new one would not show whether the program has changed it.
    auto givenNamesInOrder = [database] {
        wxString names;
        db::Recordset rs = database->GetConnection()->Query(
            "SELECT GivenName FROM Units WHERE Tag = 'INDI' ORDER BY GivenName COLLATE PELLORAN");
        for (; !rs.IsEOF(); rs.MoveNext())
            names += (names.empty() ? "" : ",") + rs[0].AsString();
        return names;
    };
    // In Swedish Å is a letter of its own near the end of the alphabet, so Åsa comes after Bo; in
    // English it sorts with A, and below she stands between Anna and Bo.
    ASSERT_EQ(givenNamesInOrder(), U("Anders,Anna,Bo,Åsa"));
    UseTrees();
    wxDocument* tree = app.CreateTreeDocument();
    ASSERT_NE(tree, nullptr);

    script->ExpectModal(wxID_OK, "60031", [&](wxDialog& dialog) {
        wxChoice* language = Get<wxChoice>(dialog, 1124);
        language->SetStringSelection("English");
        // Apply leaves the sheet open. Everything up to PressOk is checked in this state, so the
        // language, the report texts, the sort order and the open tree must all have changed by
        // then.
        EXPECT_TRUE(static_cast<ui::PropertySheet&>(dialog).PressApply());
        EXPECT_EQ(app.m_strLanguage, "EN");
        EXPECT_NE(app.m_reportTexts.Index("ANC_HEADER|Ancestor chart"), wxNOT_FOUND);
        EXPECT_EQ(givenNamesInOrder(), U("Anders,Anna,Åsa,Bo"));
        // The open tree document is asked once to style its figures again, and making it has left
        // no line in the record.
        EXPECT_EQ(trees.calls, std::vector<wxString>{"styles"});
        EXPECT_TRUE(static_cast<ui::PropertySheet&>(dialog).PressOk());
    });
    Command(60031);
    EXPECT_EQ(app.m_strLanguage, "EN");
}

TEST_F(ApplicationCommands, PrinterSettingsTakeThePaperAndItsOrientation) {
    const wxSize before = app.m_sizePrintable;
    script->ExpectModal(wxID_CANCEL, "57606");
    Command(57606);
    // Cancel must leave the printable size as it was; the dialog is not touched in this round.
    EXPECT_EQ(app.m_sizePrintable, before);

    script->ExpectModal(wxID_OK, "57606", [](wxDialog& dialog) {
        // Without its margins the dialog is smaller than it was made: shown, it has no blank band under its
        // buttons.
        dialog.Show();
        wxYield();
        EXPECT_LE(dialog.GetSize().GetHeight(), dialog.GetBestSize().GetHeight());
        dialog.Hide();
        auto& setup = dynamic_cast<wxGenericPageSetupDialog&>(dialog);
        // Changes the dialog's own data, which the program reads after OK.
        setup.GetPageSetupDialogData().GetPrintData().SetPaperId(wxPAPER_A4);
        setup.GetPageSetupDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
    });
    Command(57606);
    ASSERT_NE(app.m_pPrintData, nullptr);
    EXPECT_EQ(app.m_nOrientation, 2);
    // A4 is 210 by 297 mm, here in tenths. Lying, the width is 2970 and the height 2100, and 400
    // and 500 are taken off, which leaves 2570 by 1600.
    EXPECT_EQ(app.m_sizePrintable, wxSize(2970 - 400, 2100 - 500));
}

// ---------------------------------------------------------------------------------------------------------
// What the menu offers

TEST_F(ApplicationCommands, CommandsAreEnabledOnceTheirPartsAreThere) {
    for (int id : {60031, 57606, 60102, 60106, 57670, 40007, 60038, 57601})
        EXPECT_TRUE(Enabled(id)) << id;
    // Waiting for their parts: the tree windows, the parish window, a named picture viewer.
    for (int id : {57600, 60044, 60098, 60076})
        EXPECT_FALSE(Enabled(id)) << id;
    // Neither the ancestor command nor the FO formatter has a place in the menu.
    EXPECT_EQ(app.m_pMainFrame->GetMenuBar()->FindItem(60044), nullptr);
    EXPECT_EQ(app.m_pMainFrame->GetMenuBar()->FindItem(60105), nullptr);

    UseTrees();
    EXPECT_TRUE(Enabled(57600));
    EXPECT_FALSE(Enabled(60044));  // only for an active database window
    FakeDatabaseDoc* database = OpenDatabase(U("Släkt.plb"));
    ASSERT_NE(database, nullptr);
    // Opening is followed by activating, as the next check depends on which window is active and
    // not on which are open.
    FrameOf(database)->Activate();
    EXPECT_TRUE(Enabled(60044));

    Command(57600);
    ASSERT_EQ(Trees().size(), 1u);
    EXPECT_EQ(app.m_pMainFrame->GetActiveChild(), FrameOf(Trees()[0]));
    // The new tree window is now the active one, so the ancestor command is off again although the
    // database is still open.
    EXPECT_FALSE(Enabled(60044));
}

}  // namespace
