// The application object's start-up rules and services that need no window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <wx/regex.h>

#include "core/AppStartup.h"
#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "family/UnitReads.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// A fresh profile and data folder for each test, and an application object of its own.
class AppFixture : public ::testing::Test {
protected:
    // The program's strings are registered before any test asks for one, and the profile is reset
    // so that values held from an earlier test do not reach this one.
    void SetUp() override {
        RegisterProgramStrings();
        pf::ResetProfile();
    }
    // Tests that need settings put them in app.m_pSettings with new, so they are deleted here; for
    // the other tests deleting a null pointer does nothing. The pointer is cleared because app
    // lives on until the fixture itself is destroyed, after TearDown.
    void TearDown() override {
        delete app.m_pSettings;
        app.m_pSettings = nullptr;
        pf::ResetProfile();
    }
    // The order of these two members matters: home is built before app and destroyed after it, so
    // the application object has the temporary folder throughout its life.
    testing_support::TempHome home;
    CPelloraniaApp app;
};

// Provider and Data Source items are dropped, the remaining ones keep their text, and "SQLite3;"
// goes in front: "Mode=Read;Data Source=x;Provider=y" becomes "SQLite3;Mode=Read;". The built-in
// Mode and Engine Type items appear when the parameters are empty, but not when dropping leaves
// nothing: "Provider=only" gives a bare "SQLite3;".
TEST(ProviderFromParams, KeepsOnlyTheExtraItems) {
    const struct {
        const char* params;
        const char* provider;
    } cases[] = {
        {"", "SQLite3;Mode=Share Deny None;Jet OLEDB:Engine Type=5;"},
        {"Mode=Share Deny None;", "SQLite3;Mode=Share Deny None;"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;", "SQLite3;Mode=Share Deny None;"},
        {"Mode=Share Deny None;Data Source=C:\\a.plb", "SQLite3;Mode=Share Deny None;"},
        {"Mode=Read;Data Source=x;Provider=y", "SQLite3;Mode=Read;"},
        {"Provider=only", "SQLite3;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProviderFromParams(c.params), c.provider) << c.params;
}

TEST(ScanCommandLine, SwitchWordsAreExactAndPathsAreFiles) {
    const struct {
        std::vector<const char*> args;
        bool startStop, dde;
        const char* file;
    } cases[] = {
        {{"-STARTSTOP"}, true, false, ""},
        {{"/STARTSTOP"}, true, false, ""},
        {{"-startstop"}, false, false, ""},
        {{"-dde"}, false, true, ""},
        {{"/dde"}, false, true, ""},
        {{"-DDE"}, false, false, ""},
        {{"/home/anna/Släkt.plb"}, false, false, "/home/anna/Släkt.plb"},
        {{"-dde", "/home/anna/a.vem", "b.plb"}, false, true, "/home/anna/a.vem"},
        {{"/a.plb"}, false, false, "/a.plb"},
    };
    for (const auto& c : cases) {
        wxArrayString args;
        // The literals hold UTF-8; converting them explicitly keeps the ä in "Släkt.plb" intact
        // whatever the locale is.
        for (const char* a : c.args)
            args.Add(wxString::FromUTF8(a));
        const CommandLineInfo info = ScanCommandLine(args);
        EXPECT_EQ(info.startStop, c.startStop) << c.args[0];
        EXPECT_EQ(info.dde, c.dde) << c.args[0];
        EXPECT_EQ(info.file, wxString::FromUTF8(c.file)) << c.args[0];
    }
}

// With a 1024 by 768 screen, x may run from 0 to 973, since 1024 - 50 = 974 is already refused.
// The width may reach 1024 + 100 = 1124 and the height 768 + 100 = 868; one more of either is
// refused. A corner at 0, 0 is fine as long as the rectangle has a size, so the all-zero rectangle
// fails for its size and not its place.
TEST(ShouldPlaceMainWindow, OnlyARectangleThatFitsTheScreen) {
    const wxSize screen(1024, 768);
    const struct {
        wxRect stored;
        bool placed;
    } cases[] = {
        {{0, 0, 0, 0}, false},  // nothing stored
        {{0, 10, 800, 600}, true},    {{10, 0, 800, 600}, true},
        {{0, 0, 800, 600}, true},     {{-1, 10, 800, 600}, false},
        {{10, -1, 800, 600}, false},  {{10, 10, 800, 600}, true},
        {{974, 10, 800, 600}, false},  // x at screen width - 50
        {{973, 10, 800, 600}, true},  {{10, 768, 800, 600}, false},
        {{10, 10, 1124, 868}, true},  // up to 100 wider and taller than the screen
        {{10, 10, 1125, 600}, false}, {{10, 10, 800, 869}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShouldPlaceMainWindow(c.stored, screen), c.placed)
            << c.stored.x << "," << c.stored.y << " " << c.stored.width << "x" << c.stored.height;
}

TEST(DocStringField, SplitsAtNewlinesKeepingEmptyFields) {
    // This test does not use the fixture, so it has to register the strings itself before loading
    // any.
    RegisterProgramStrings();
    const wxString database = pf::LoadResourceString(125);
    // Fields count from 0 and an empty one still takes up a number: string 125 has an empty field
    // 0 and its name in field 1, and string 129 has an empty field 4 with its type name still
    // found in field 5. Asking for field 7 gives an empty string, not an error.
    EXPECT_EQ(DocStringField(database, 0), "");
    EXPECT_EQ(DocStringField(database, 1), wxString::FromUTF8("Släktdatabas"));
    EXPECT_EQ(DocStringField(database, 4), ".plb");
    EXPECT_EQ(DocStringField(database, 5), "Pellorania.Document");
    EXPECT_EQ(DocStringField(database, 7), "");
    EXPECT_EQ(DocStringField(pf::LoadResourceString(129), 4), "");
    EXPECT_EQ(DocStringField(pf::LoadResourceString(129), 5), "Person.Document");
}

TEST_F(AppFixture, ProfileValuesHaveTheirDefaultsAndADateFormatOutsideTheRangeIsZero) {
    app.ReadProfileValues();
    EXPECT_EQ(app.m_nAncestorNumbering, 0);
    EXPECT_EQ(app.m_nDateFormat, 0);
    EXPECT_EQ(app.m_nAncestorGenerations, 4);
    EXPECT_EQ(app.m_nShowOnList, 0);
    EXPECT_EQ(app.m_nTextCharset, 0);
    EXPECT_EQ(app.m_nLastReportPage, 0);
    EXPECT_EQ(app.m_strLanguage, "SE");

    // A stored 7 or -1 is read as 0, while 2 and 3 are kept. Each pass writes the profile and
    // reads it again into the same object, so a second read has to replace the first one's value.
    const struct { int stored, read; } formats[] = {{7, 0}, {-1, 0}, {3, 3}, {2, 2}};
    for (const auto& f : formats) {
        pf::WriteProfileInt("Application Parameters", "Date Format", f.stored);
        app.ReadProfileValues();
        EXPECT_EQ(app.m_nDateFormat, f.read) << f.stored;
    }
    // A language that is stored but empty counts as missing and falls back to "SE". The number of
    // generations is taken as stored.
    pf::WriteProfileString("Application Parameters", "Report Language", "");
    pf::WriteProfileInt("Application Parameters", "Ancestor Generations", 7);
    app.ReadProfileValues();
    EXPECT_EQ(app.m_strLanguage, "SE");
    EXPECT_EQ(app.m_nAncestorGenerations, 7);
}

TEST_F(AppFixture, ExitValuesReachTheProfileFile) {
    app.m_strProvider = ProviderFromParams("");
    app.m_nAncestorGenerations = 6;
    app.m_strLanguage = "FI";
    app.m_nLastReportPage = 2;
    app.WriteProfileValues();
    // The flush has to come before the reset: the reset drops what is held in memory, and the
    // checks below are meant to see what reached the disk.
    pf::FlushProfile();
    pf::ResetProfile();  // read back from the file itself
    const wxString section = "Application Parameters";
    EXPECT_EQ(pf::GetProfileString(section, "Access Provider"), app.m_strProvider);
    EXPECT_EQ(pf::GetProfileInt(section, "Ancestor Generations", 0), 6);
    EXPECT_EQ(pf::GetProfileString(section, "Report Language"), "FI");
    // The report language is stored under a key of its own, so setting it to "FI" leaves the
    // application language at "SE".
    EXPECT_EQ(pf::GetProfileString(section, "Application Language"), "SE");
    EXPECT_EQ(pf::GetProfileInt(section, "RepoSettingPage", 0), 2);
    // The default of -1 tells a stored 0 from a key that was not written at all.
    EXPECT_EQ(pf::GetProfileInt(section, "Text Characterset", -1), 0);
}

TEST_F(AppFixture, ProviderComesFromTheSettings) {
    // The fresh home has no settings file yet, so the first read finds no parameters and gives the
    // same provider as an empty parameter string. TearDown deletes the object.
    app.m_pSettings = new XmlSettings(home.File("settings.xml"));
    app.ReadProviderFromSettings();
    EXPECT_EQ(app.m_strProvider, "SQLite3;Mode=Share Deny None;Jet OLEDB:Engine Type=5;");
    app.m_pSettings->SetString("properties", "ProviderInParams", "Provider=X;Mode=Read;Data Source=y.plb;");
    app.ReadProviderFromSettings();
    EXPECT_EQ(app.m_strProvider, "SQLite3;Mode=Read;");
}

TEST_F(AppFixture, AFirstStartCreatesTheThreeFigureStylesOnce) {
    app.m_pSettings = new XmlSettings(home.File("settings.xml"));
    XmlSettings& s = *app.m_pSettings;
    app.CreateDefaultFigureStyles();
    EXPECT_EQ(s.GetActiveGroupName(), wxString::FromUTF8("Inställningar 1"));
    // This one is an assertion because the lines below read styles 0 to 2 by index.
    ASSERT_EQ(s.GetStyleCount(false), 3);
    EXPECT_EQ(s.GetStyleString(0, "name"), "Antaganden");
    EXPECT_EQ(s.GetStyleInt(0, "fatherColor"), 16711680);
    EXPECT_EQ(s.GetStyleInt(0, "motherColor"), 255);
    EXPECT_EQ(s.GetStyleInt(0, "spouseColor"), 4227072);
    EXPECT_EQ(s.GetStyleInt(0, "borderWidth"), 5);
    EXPECT_EQ(s.GetStyleString(1, "name"), wxString::FromUTF8("Män"));
    EXPECT_EQ(s.GetStyleString(1, "sex"), "M");
    // The border of the men's style has the same colour as fatherColor in the first style, and the
    // women's border below the same as motherColor.
    EXPECT_EQ(s.GetStyleInt(1, "borderColor"), 16711680);
    EXPECT_EQ(s.GetStyleString(2, "name"), "Kvinnor");
    EXPECT_EQ(s.GetStyleString(2, "sex"), "F");
    EXPECT_EQ(s.GetStyleInt(2, "borderColor"), 255);
    EXPECT_EQ(s.GetStyleInt(2, "borderStyle"), 1);

    // A later start finds styles (even changed ones) and adds nothing.
    s.SetStyleInt(1, "borderWidth", 9);
    // Were existing styles not looked for, this call would bring the count to 6 or undo the width
    // of 9.
    app.CreateDefaultFigureStyles();
    EXPECT_EQ(s.GetStyleCount(false), 3);
    EXPECT_EQ(s.GetStyleInt(1, "borderWidth"), 9);
}

TEST_F(AppFixture, LogWritesTimedLinesOnlyWhileLoggingIsOn) {
    const wxString log = app.GetAppDataFolder() + "/Pelloran.log";
    Log("ingen", true);
    // While logging is off the file is not even created, so the text "ingen" cannot turn up in it
    // later.
    EXPECT_FALSE(wxFileExists(log));

    app.SetLogging(1);
    Log("Första raden", true);
    // A message that brings its own line end does not get a second one; otherwise the split below
    // would give five pieces instead of four.
    Log("Andra raden\n", true);
    Log("utan tid", false);
    const wxString text = wxString::FromUTF8(testing_support::ReadFileBytes(log));
    wxArrayString lines = wxSplit(text, '\n');
    ASSERT_EQ(lines.size(), 4u) << text;  // three lines and the empty rest after the last line end
    EXPECT_EQ(lines[3], "");
    const wxRegEx timed("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\| (.*)$");
    // The match must succeed before GetMatch may be called. Group 1 is the text after the bar,
    // which lets the message be compared without knowing the time.
    ASSERT_TRUE(timed.Matches(lines[0])) << lines[0];
    EXPECT_EQ(timed.GetMatch(lines[0], 1), wxString::FromUTF8("Första raden"));
    ASSERT_TRUE(timed.Matches(lines[1])) << lines[1];
    EXPECT_EQ(timed.GetMatch(lines[1], 1), "Andra raden");
    EXPECT_EQ(lines[2], "utan tid");
    EXPECT_EQ(text.Find('\r'), wxNOT_FOUND);

    // Switching logging off leaves the file as it was: the whole text is compared, so an added
    // line or a truncated file would both show.
    app.SetLogging(0);
    Log("avstängd", true);
    EXPECT_EQ(wxString::FromUTF8(testing_support::ReadFileBytes(log)), text);
}

TEST_F(AppFixture, ProgramFilesLieInTheProgramDataFolder) {
    const wxString folder = pf::ProgramDataFolder();
    // A bare word is taken as an extension of the program's name, so "new" gives pelloran.new,
    // while a name that contains a dot is used as it stands. "exe" and the empty string are the
    // exceptions and give the running program's own path.
    EXPECT_EQ(app.GetProgramFilePath("new"), folder + "/pelloran.new");
    EXPECT_EQ(app.GetProgramFilePath("help.html"), folder + "/help.html");
    EXPECT_EQ(app.GetProgramFilePath("Utskrift_med_ram.SE.xsl"), folder + "/Utskrift_med_ram.SE.xsl");
    EXPECT_EQ(app.GetProgramFilePath(""), pf::ExecutablePath());
    EXPECT_EQ(app.GetProgramFilePath("exe"), pf::ExecutablePath());
    EXPECT_EQ(app.GetProgramVersion(), PELLORAN_VERSION_TEXT);
}

TEST_F(AppFixture, WithoutAPrinterThePageIsTheFixedArea) {
    // Values that differ from the expected ones are set first, so the checks prove that the call
    // without a printer overwrites them.
    app.m_nOrientation = 2;
    app.m_sizePrintable = wxSize(1, 1);
    app.SetupPageGeometry(nullptr);
    EXPECT_EQ(app.m_sizePrintable, wxSize(1600, 2360));
    EXPECT_EQ(app.m_nOrientation, 0);
    // With no printer the orientation asked for is ignored: a request for 2 still gives 0.
    EXPECT_EQ(app.PrintOrientation(2), 0);
    EXPECT_EQ(app.m_rcMargins.left, 200);
    EXPECT_EQ(app.m_rcMargins.top, 300);
    EXPECT_EQ(app.m_bShowPageNumber, 1);
    EXPECT_EQ(app.m_bShowCropMarks, 0);
}

// A database document as the application object sees it, over a real family database.
class FakeDatabase : public DatabaseDocument {
public:
    // Null here means that the code under test has to manage with the interface alone, without a
    // real list document.
    CListDoc* AsListDoc() override { return nullptr; }
    const wxString& GetDatabasePath() const override { return path; }
    wxString GetDatabaseTitle() const override { return "family"; }
    db::Connection* GetConnection() const override { return connection.get(); }
    // The pointer leads straight to the row member, so what the application changes through it can
    // be checked there. Any other id gives null, as for a person who is not in the list.
    CListPerson* GetListPerson(int unitId) override { return row.UnitId == unitId ? &row : nullptr; }
    // Nothing is drawn; the ids are collected in order, so a test can see both which rows were
    // redrawn and how often.
    void UpdatePersonRow(int unitId) override { redrawn.push_back(unitId); }
    // This reads from the database and not from row, which is how the test can hold an outdated
    // row against fresh data.
    std::optional<CListPerson> ReadPersonRow(int unitId) override {
        return UnitReads(*connection).ListRow(unitId);
    }

    wxString path;
    // The connection object exists from the start but is not open; a test has to open it before
    // ReadPersonRow is used.
    std::unique_ptr<db::Connection> connection = std::make_unique<db::Connection>();
    CListPerson row;
    std::vector<int> redrawn;
};

TEST_F(AppFixture, AnEditedPersonReachesItsListRowAndAMissingOneChangesNothing) {
    ui::ScriptedUserInterfaceScope script;
    FakeDatabase database;
    database.path = home.File("family.plb");
    // The database file must be expanded before it is opened, as the insert below relies on its
    // Units table being there.
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), database.path));
    database.connection->Open(database.path);
    database.connection->Execute(
        "insert into Units (UnitId, Tag, Surname, Givenname, Sex, FirstDate, UserREFN, GroupId) "
        "values (5, 'INDI', 'Berg', 'Anna', 'F', '18900101', 'R7', 3)");
    // The listed row gets the same id as the inserted unit but an old surname, and an occupation
    // that the insert does not mention. The first must be replaced and the second must survive.
    database.row.UnitId = 5;
    database.row.Surname = "Gammal";
    database.row.Occupation = "kvar";

    // Unit 99 is neither in the table nor in the list, so no redraw may be asked for and the row
    // of unit 5 must stay as it was.
    app.UpdatePersonInTrees(&database, 99);
    EXPECT_TRUE(database.redrawn.empty());
    EXPECT_EQ(database.row.Surname, "Gammal");

    app.UpdatePersonInTrees(&database, 5);
    // The vector must hold exactly one 5: the row is redrawn once for one update.
    EXPECT_EQ(database.redrawn, std::vector<int>{5});
    EXPECT_EQ(database.row.Surname, "Berg");
    EXPECT_EQ(database.row.GivenName, "Anna");
    EXPECT_EQ(database.row.Sex, "F");
    EXPECT_EQ(database.row.FirstDate, "18900101");
    EXPECT_EQ(database.row.UserREFN, "R7");
    EXPECT_EQ(database.row.GroupId, 3);
    EXPECT_EQ(database.row.Occupation, "kvar");  // only the list's own columns are copied
}

}  // namespace
