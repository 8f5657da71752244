/*
 * Runs the creation and compaction of databases, the recomputation of unit dates and the two menu
 * commands on real files in a temporary folder. A scripted user interface stands in for the user:
 * a test queues the expected messages and chooser answers before the call that uses them. The
 * helpers create a database, fill it with units whose stored dates are wrong on purpose, and read
 * the dates back, so a recomputation that did not run is visible. Tests of refusals and failures
 * compare file bytes before and after, and most also list the folder to find leftovers.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "core/DatabaseCommands.h"
#include "database/CompactionCommand.h"
#include "family/DatabaseCompaction.h"
#include "family/UnitDates.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names without their folder, from this folder alone and not from subfolders. They are sorted
// because a directory lists its files in no fixed order, which lets the tests compare one joined
// string.
wxArrayString FilesIn(const wxString& folder) {
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (wxString& f : files)
        f = wxFileName(f).GetFullName();
    files.Sort();
    return files;
}

// The members are built anew for each test, so databases, settings and scripted answers do not
// carry over from one test to the next.
class DatabaseCommands : public ::testing::Test {
protected:
    // The environment variable has to be in place before the first database is made. The databases
    // get a subfolder of their own, so a settings file in the home folder does not turn up in the
    // listings.
    void SetUp() override {
        setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
        folder = home.File("db");
        wxFileName::Mkdir(folder);
    }
    void TearDown() override { unsetenv("PELLORAN_DATA_DIR"); }

    // A failed creation is recorded as a test failure, but the path is returned all the same and
    // the test goes on.
    wxString NewDatabase(const wxString& name) {
        const wxString path = folder + "/" + name;
        EXPECT_TRUE(CreateNewDatabase(path));
        return path;
    }
    // Units with notices "TAG:date" in notice order (empty date = null); returns the unit ids.
    std::vector<int> Fill(const wxString& path,
                          std::initializer_list<std::initializer_list<const char*>> units) {
        // The connection lives until the function returns, so the file is closed again when the
        // caller starts compacting or comparing it.
        db::Connection c;
        c.Open(path);
        std::vector<int> ids;
        for (const auto& notices : units) {
            const int id = static_cast<int>(c.InsertRow("Units", [] {
                db::ColumnValues v;
                v.Set("Tag", "INDI");
                v.Set("FirstDate", "1111");  // stale values the recomputation must replace
                v.Set("FirstTag", "XXXX");
                return v;
            }()));
            int row = 0;
            for (const char* n : notices) {
                // "CHR:18500102" splits into tag and date. "BIRT" has no date part and "DEAT:" has
                // an empty one; both are stored as null, which the recomputation has to pass over.
                // The rows are numbered from 1 in the order given.
                const wxArrayString parts = wxSplit(n, ':');
                c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (?, ?, ?, ?)",
                          {id, ++row, parts[0],
                           parts.size() > 1 && !parts[1].empty() ? db::Value(parts[1]) : db::Value()});
            }
            ids.push_back(id);
        }
        return ids;
    }
    // Opened read-only because callers also compare the file's bytes. Nulls are spelled out, so a
    // cleared date ("null") can be told from an empty text.
    wxString Dates(const wxString& path, int id) {
        db::Connection c;
        c.Open(path, db::Connection::Mode::ReadOnly);
        db::Recordset rs =
            c.Query("SELECT FirstTag, FirstDate, LastTag, LastDate FROM Units WHERE UnitId=?", {id});
        return wxString::Format("%s %s %s %s", rs[0].IsNull() ? "null" : rs[0].AsString(),
                                rs[1].IsNull() ? "null" : rs[1].AsString(),
                                rs[2].IsNull() ? "null" : rs[2].AsString(),
                                rs[3].IsNull() ? "null" : rs[3].AsString());
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    wxString folder;
};

// A file that already has the name but is not open in the program is replaced without any message,
// even though it is no database at all.
TEST_F(DatabaseCommands, NewDatabaseIsACompleteEmptyFamilyDatabase) {
    const wxString path = folder + "/Släkt.plb";
    {
        std::ofstream old(path.utf8_string());
        old << "an old closed file";
    }
    ASSERT_TRUE(CreateNewDatabase(path));
    db::Connection c;
    c.Open(path);
    for (const char* table :
         {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "ViewUnits", "conversions",
          "VemoVariables", "WorkFamily", "WorkFamilyRelation", "Reports", "checkouts"})
        EXPECT_TRUE(c.TableExists(table)) << table;
    // The new database is empty of family data but not of every row: VemoVariables must already
    // hold its single row, while Units has none.
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM VemoVariables").AsInt(), 1);
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Units").AsInt(), 0);
    EXPECT_EQ(
        c.QueryValue("SELECT count(*) FROM sqlite_master WHERE type='view' AND name='zzGedExport'").AsInt(),
        1);
    EXPECT_EQ(c.QueryValue("PRAGMA integrity_check").AsString(), "ok");
    EXPECT_TRUE(script->Messages().empty());
}

// Within a kind the tag decides before the row: with both dated, BIRT wins over CHR although it
// stands second. A notice without a date does not count, so an undated BIRT lets CHR through. DEAT
// and BURI work the same way. In the fifth unit the dated "DEAT:19" stands although an undated
// DEAT follows it. A unit with just OCCU ends with nulls, so the stale "XXXX 1111" is cleared and
// not merely overwritten when a date is found.
TEST_F(DatabaseCommands, RecomputationPicksBirthBeforeChristeningAndDeathBeforeBurial) {
    const wxString path = NewDatabase("dates.plb");
    const std::vector<int> ids = Fill(path, {
                                                {"BIRT", "CHR:18500102"},
                                                {"CHR:18500102", "BIRT:18500101"},
                                                {"BURI:19000110", "DEAT:19000101"},
                                                {"DEAT:19000101", "BURI:19000110"},
                                                {"BIRT:1850", "BIRT:1851", "DEAT:19", "DEAT:"},
                                                {"OCCU:1900"},
                                            });
    db::Connection c;
    c.Open(path);
    ASSERT_TRUE(RecomputeUnitDates(c));
    // Closed first, because Dates opens the same file through a connection of its own.
    c.Close();
    EXPECT_EQ(Dates(path, ids[0]), "CHR 18500102 null null");
    EXPECT_EQ(Dates(path, ids[1]), "BIRT 18500101 null null");
    EXPECT_EQ(Dates(path, ids[2]), "null null DEAT 19000101");
    EXPECT_EQ(Dates(path, ids[3]), "null null DEAT 19000101");
    EXPECT_EQ(Dates(path, ids[4]), "BIRT 1851 DEAT 19");  // the last dated one in notice order
    EXPECT_EQ(Dates(path, ids[5]), "null null null null");

    // A restored backup takes the first dated one.
    c.Open(path);
    // The setting changes the choice among notices with the same tag: BIRT 1850 in row 1 now wins
    // over 1851 in row 2. The order of the tags is unaffected, so the second unit still takes BIRT
    // from row 2 before CHR in row 1.
    ASSERT_TRUE(RecomputeUnitDates(c, DateNotice::LowestNoticeRow));
    c.Close();
    EXPECT_EQ(Dates(path, ids[4]), "BIRT 1850 DEAT 19");
    EXPECT_EQ(Dates(path, ids[1]), "BIRT 18500101 null null");
}

// With the same path as source and target the compacted copy takes the place of its own source.
// The listing must then show a single file, without a temporary or journal beside it.
TEST_F(DatabaseCommands, CompactingInPlaceLeavesOneFileAndRecomputes) {
    const wxString path = NewDatabase("Släkt.plb");
    const std::vector<int> ids = Fill(path, {{"BIRT", "CHR:18500102"}});
    ASSERT_TRUE(CompactDatabase(path, path));
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), wxString::FromUTF8("Släkt.plb"));
    EXPECT_EQ(Dates(path, ids[0]), "CHR 18500102 null null");
    db::Connection c;
    c.Open(path);
    EXPECT_EQ(c.QueryValue("PRAGMA integrity_check").AsString(), "ok");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(DatabaseCommands, CompactingIntoANewNameLeavesTheSourceUntouched) {
    const wxString source = NewDatabase("a.plb");
    const std::vector<int> ids = Fill(source, {{"BIRT:1850"}});
    const std::string before = ReadBytes(source);
    const wxString target = folder + "/b.plb";
    ASSERT_TRUE(CompactDatabase(source, target, "0x0000041d"));
    EXPECT_EQ(ReadBytes(source), before);
    // The source still has its stale dates while the target has the right ones: the recomputation
    // is made in the copy, not in the database that is read.
    EXPECT_EQ(Dates(source, ids[0]), "XXXX 1111 null null");
    EXPECT_EQ(Dates(target, ids[0]), "BIRT 1850 null null");
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), "a.plb,b.plb");
}

// Each unusable source is compacted once onto another database and once onto itself. In both cases
// the file at the target path must survive byte for byte.
TEST_F(DatabaseCommands, FailedCompactionLeavesEverythingAsItWas) {
    const wxString target = NewDatabase("target.plb");
    const std::string targetBefore = ReadBytes(target);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit length keeps the zero bytes that would otherwise end the string: 4 bytes, the
    // 15 characters of "Standard Jet DB" and 5 more zeros make 24.
    const Case cases[] = {
        {"garbage.plb", std::string(4096, 'x')},
        {"jet.plb", std::string("\0\1\0\0Standard Jet DB\0\0\0\0\0", 24) + std::string(2000, '\0')},
    };
    for (const Case& c : cases) {
        const wxString source = folder + "/" + c.name;
        {
            std::ofstream out(source.utf8_string(), std::ios::binary);
            out << c.bytes;
        }
        // Two messages are prepared since both calls below fail and each reports its failure once.
        script->ExpectMessage(ui::Answer::Ok);
        script->ExpectMessage(ui::Answer::Ok);
        EXPECT_FALSE(CompactDatabase(source, target)) << c.name;
        EXPECT_FALSE(CompactDatabase(source, source)) << c.name;
        EXPECT_EQ(ReadBytes(source), c.bytes) << c.name;
        EXPECT_EQ(ReadBytes(target), targetBefore) << c.name;
    }
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), "garbage.plb,jet.plb,target.plb");
    // Two sources with two calls each make four messages. Index 2 is the first one for jet.plb,
    // which has to name the format instead of giving a general error.
    ASSERT_EQ(script->Messages().size(), 4u);
    EXPECT_TRUE(script->Messages()[2].text.Contains("Jet")) << script->Messages()[2].text;

    // A missing source creates nothing either.
    script->ExpectMessage(ui::Answer::Ok);
    EXPECT_FALSE(CompactDatabase(folder + "/none.plb", folder + "/new.plb"));
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), "garbage.plb,jet.plb,target.plb");
    EXPECT_TRUE(script->Unexpected().empty());
}

// Each case makes one change to a sound, filled database: a trigger, a view of its own or a
// missing column. The message must name the object at fault, and the file must stay as it was.
TEST_F(DatabaseCommands, ADatabaseThatOpeningRefusesIsNotCompacted) {
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        // The recomputation of the dates writes every unit: the trigger would empty the notices.
        {"trigger", "CREATE TRIGGER Tomt AFTER UPDATE ON Units BEGIN DELETE FROM Notices; END",
         "triggern \"Tomt\""},
        {"view", "CREATE VIEW Egen AS SELECT * FROM Units", "vyn \"Egen\""},
        {"columns", "ALTER TABLE Units DROP COLUMN PrivateText", "saknar kolumnen PrivateText"},
    };
    for (const auto& c : cases) {
        const wxString path = NewDatabase(wxString(c.name) + ".plb");
        const std::vector<int> ids = Fill(path, {{"BIRT:1850", "DEAT:1900"}});
        {
            db::Connection db;
            db.Open(path);
            db.Execute(c.sql);
        }
        // The bytes are taken after the change has been made and its connection closed, so they
        // describe the file exactly as the compaction finds it.
        const std::string before = ReadBytes(path);
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        EXPECT_FALSE(CompactDatabase(path, path)) << c.name;
        EXPECT_EQ(ReadBytes(path), before) << c.name;
        db::Connection db;
        db.Open(path, db::Connection::Mode::ReadOnly);
        // One birth and one death make two notices. Had the trigger run during a recomputation,
        // the count would be 0.
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Notices").AsInt(), 2) << c.name;
        EXPECT_EQ(Dates(path, ids[0]), "XXXX 1111 null null") << c.name;
    }
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), "columns.plb,trigger.plb,view.plb");
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST_F(DatabaseCommands, CompactionOnANearlyFullDiskRecomputesTheDatesOrChangesNothing) {
    // The source lies outside the small file system; its copy and the recomputation's journal inside it need
    // more than the copy alone, so some of the levels below make the copy and fail on the dates.
    const wxString source = NewDatabase("source.plb");
    {
        db::Connection c;
        c.Open(source);
        // One transaction around all 3000 units; without it every insert would be committed to
        // disk on its own, which is far slower.
        db::Transaction t(c);
        for (int i = 0; i < 3000; ++i) {
            const long long id = c.InsertRow("Units", [] {
                db::ColumnValues v;
                v.Set("Tag", "INDI");
                v.Set("Givenname", wxString('g', 60));
                return v;
            }());
            c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (?, 1, 'BIRT', '1850')",
                      {id});
        }
        t.Commit();
    }
    int succeeded = 0, failed = 0, failedOnTheDates = 0;
    // From 0 to 3200 KiB in steps of 128 KiB, 26 levels in all. Each level gets a fresh file
    // system, so what one round wrote does not change the room of the next.
    for (size_t leave = 0; leave <= (3200u << 10); leave += 128u << 10) {
        testing_support::SmallFileSystem disk(4 << 20);
        SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
        const wxString target = disk.File("Släkt.plb");
        const std::string old = "an old file that stays as it was";
        {
            std::ofstream out(target.utf8_string(), std::ios::binary);
            out << old;
        }
        disk.Fill(leave);
        // The failure's message is answered with OK, as any box without a prepared answer is.
        const size_t messages = script->Messages().size();
        if (CompactDatabase(source, target, "0x0000041d")) {
            ++succeeded;
            // The first unit inserted into the empty table has the id 1. A successful compaction
            // must have its dates recomputed; a copy without them does not count as success.
            EXPECT_EQ(Dates(target, 1), "BIRT 1850 null null") << leave;
            EXPECT_EQ(script->Messages().size(), messages) << leave;
        } else {
            ++failed;
            EXPECT_TRUE(testing_support::ReadFileBytes(target) == old) << leave;
            ASSERT_EQ(script->Messages().size(), messages + 1) << leave;
            const wxString said = script->Messages().back().text;
            EXPECT_TRUE(said.Contains("full")) << said;
            // Adds 1 when the message speaks of the recomputation, which separates these failures
            // from those of the copying itself.
            failedOnTheDates += said.Contains(wxString::FromUTF8("räknas om"));
        }
        EXPECT_EQ(disk.Names(), wxString::FromUTF8("Släkt.plb").utf8_string()) << leave;
    }
    // The levels must have met all three outcomes: success, failure on the dates and, as failed is
    // larger than failedOnTheDates, failure before the dates. If the size of the template or of
    // the units changes so much that one is no longer met, the range or step above needs
    // adjusting.
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(failedOnTheDates, 0);
    EXPECT_GT(failed, failedOnTheDates);
}

// The choice has two outcomes: DE gets the same locale as EN, and FI the same as SE.
TEST_F(DatabaseCommands, LocaleFollowsTheReportLanguage) {
    EXPECT_EQ(CompactionLocale("EN"), "0x00000409");
    EXPECT_EQ(CompactionLocale("DE"), "0x00000409");
    EXPECT_EQ(CompactionLocale("SE"), "0x0000041d");
    EXPECT_EQ(CompactionLocale("FI"), "0x0000041d");
}

// The steps build on each other through the folder stored under "plb": every accepted chooser
// changes where the next one starts, so their order matters.
TEST_F(DatabaseCommands, CommandsAskForTheFilesInTheRememberedFolderAndStopOnCancel) {
    XmlSettings settings(home.File("settings.xml"));
    app.m_pSettings = &settings;
    settings.SetString("folder", "plb", folder);
    ui::FileAnswer chosen;
    chosen.ok = true;
    // The name is given without an extension; the command itself has to add ".plb" before it
    // creates the file.
    chosen.path = folder + "/ny";
    script->ExpectFile(chosen);
    OnNewDatabase();
    EXPECT_TRUE(wxFileExists(folder + "/ny.plb"));
    ASSERT_EQ(script->FileRequests().size(), 1u);
    const ui::FileRequest create = script->FileRequests()[0];
    EXPECT_TRUE(create.save);
    EXPECT_EQ(create.title, "Skapa en ny databas");
    EXPECT_EQ(create.folder, folder);
    // GTK matches patterns as written: a FAMILJ.PLB is listed only through the case-free pattern.
    EXPECT_EQ(create.wildcard,
              wxString::FromUTF8("Släktdatabaser (*.plb)|*.plb;*.[pP][lL][bB]|Alla databaser (*.*)|*.*"));

    // The compaction starts in the folder the last .plb chooser left, and remembers its own.
    const wxString other = home.File("annan");
    wxFileName::Mkdir(other);
    ASSERT_TRUE(CreateNewDatabase(other + "/FAMILJ.PLB"));
    ui::FileAnswer source;
    source.ok = true;
    source.path = other + "/FAMILJ.PLB";
    script->ExpectFile(source);
    script->ExpectFile(ui::FileAnswer{});  // cancel the second chooser
    // The first chooser is accepted and the second cancelled, so no compaction runs: the folder
    // must still hold FAMILJ.PLB alone.
    OnCompactDatabase();
    ASSERT_EQ(script->FileRequests().size(), 3u);
    EXPECT_EQ(script->FileRequests()[1].folder, folder);
    EXPECT_FALSE(script->FileRequests()[1].save);
    // The suggested target is the source's name with the extension in lower case, offered in the
    // source's own folder.
    EXPECT_EQ(script->FileRequests()[2].fileName, "FAMILJ.plb");
    EXPECT_EQ(script->FileRequests()[2].folder, other);
    EXPECT_TRUE(script->FileRequests()[2].save);
    EXPECT_NE(script->FileRequests()[1].title, script->FileRequests()[2].title);
    EXPECT_EQ(wxJoin(FilesIn(other), ','), "FAMILJ.PLB");

    ui::FileAnswer target;
    target.ok = true;
    target.path = folder + "/kompakt.plb";
    script->ExpectFile(source);
    script->ExpectFile(target);
    // The expected text ends at the colon; what the program writes after it is not checked here.
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Databasen ") + source.path +
                                              " komprimerades till " + target.path + ": ");
    OnCompactDatabase();
    EXPECT_EQ(wxJoin(FilesIn(folder), ','), "kompakt.plb,ny.plb");
    // The source chooser had switched the stored folder to "annan"; the target chooser came last
    // and switched it back to the folder of kompakt.plb.
    EXPECT_EQ(settings.GetString("folder", "plb"), folder);
    EXPECT_TRUE(script->Unexpected().empty());
    // The settings object is local and ends with this function, while the application lives on in
    // the fixture, so the pointer is cleared first.
    app.m_pSettings = nullptr;
}

}  // namespace
