// The database join on pairs of family files made from the template, read back with the sqlite3 tool: the
// new ids, the sources and groups shifted and merged, the REFN clash, the duplicate search and its review
// view, the import view, the one transaction of the copy, and the drop of persons from another list.
#include <gtest/gtest.h>
#include <filesystem>

#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "family/DatabaseJoinQueries.h"
#include "family/UnitWrites.h"
#include "maintenance/DatabaseJoin.h"
#include "maintenance/DatabaseJoinDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/RefusedInserts.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

namespace fs = std::filesystem;
using maintenance_test::Sqlite3;

class DatabaseJoinTest : public ::testing::Test {
protected:
    DatabaseJoinTest() { RegisterProgramStrings(); }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    // A file from the template in a folder of its own, filled by `sql`, opened as a database document.
    void Open(CListDoc& doc, const wxString& folder, const char* sql) {
        fs::create_directories(fs::path(home.File(folder).utf8_string()));
        const wxString path = home.File(folder + wxString::FromUTF8("/Släkt.plb"));
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            db::Connection c;
            c.Open(path);
            c.Execute(
                "UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x', WorkFamilyDate = "
                "'2020-01-01 00:00:00'");
            if (*sql)
                c.Execute(wxString::FromUTF8(sql));
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    CDatabaseJoin Join(int viewId = 0) {
        CDatabaseJoin join(&target);
        join.m_pSourceDoc = &source;
        join.m_nViewId = viewId;
        join.m_runJob = [this](const RepoWork& work) { work(progress); };
        return join;
    }
    std::string Target(const std::string& sql) { return Sqlite3(target.GetDatabasePath(), sql); }
    std::string Dump(CListDoc& doc) { return Sqlite3(doc.GetDatabasePath(), ".dump"); }

    PlugInsScope plugged;
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    testing_support::RecordingProgress progress;
    CListDoc source, target;
};

// Source: persons 3, 7, 9 and a note unit 4; sources 1 "kyrkbok" and 2 "Bouppteckning"; groups 1 "släkten"
// and 2 "Oanvänd". Person 3 uses source 2 and group 1, is checked out and has a notice with a picture title
// on source 1; person 7 uses source 1 and group 0; person 9 source 0 and no group. Relations: 7 child of 3
// (on source 2), 9 child of the note unit 4.
const char kSource[] =
    "INSERT INTO Sources (SourceId, SourceNote) VALUES (1, 'kyrkbok'), (2, 'Bouppteckning');"
    "INSERT INTO Groups (GroupId, Name) VALUES (1, 'släkten'), (2, 'Oanvänd');"
    "INSERT INTO Units (UnitId, Tag, Surname, Givenname, SourceId, GroupId, CheckOutId) VALUES "
    "(3, 'INDI', 'Berg', 'Anna', 2, 1, 5), (4, 'NOTE', 'Not', '', NULL, NULL, NULL), "
    "(7, 'INDI', 'Berg', 'Bo', 1, 0, NULL), (9, 'INDI', 'Berg', 'Cia', 0, NULL, NULL);"
    "INSERT INTO Notices (UnitId, Tag, NoticeRow, SourceId, MediaFilename, MediaTitle) VALUES "
    "(3, 'BIRT', 1, 1, 'a.jpg', 'Bild');"
    "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, SourceId) VALUES ('CHIL', 7, 3, 2), ('CHIL', 9, 4, 1);";

// Target: unit 500 without a group, sources up to 4 (3 "Kyrkbok"), groups up to 7 ("Släkten"), views up to 2.
const char kTarget[] =
    "INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (500, 'INDI', 'Ek', 'Eva');"
    "INSERT INTO Sources (SourceId, SourceNote) VALUES (3, 'Kyrkbok'), (4, 'Annan');"
    "INSERT INTO Groups (GroupId, Name) VALUES (7, 'SLÄKTEN');"
    "INSERT INTO Views (ViewId, Description) VALUES (2, 'Två');";

TEST_F(DatabaseJoinTest, CopiesUnderNewIdsAndMergesSourcesAndGroups) {
    Open(source, "O'Brien", kSource);
    Open(target, "mål", kTarget);
    const wxString sourcePath = source.GetDatabasePath();
    // The closing message says how many came and into which view.
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("3 personer hämtades från ") + sourcePath +
                                              " till vyn " + sourcePath);
    CDatabaseJoin join = Join();
    join.CompareAndFetch(true);
    EXPECT_EQ(join.m_nMatches, 0);
    EXPECT_EQ(join.m_nFetched, 3);
    EXPECT_EQ(join.m_nImportView, 3);

    EXPECT_EQ(Target("SELECT UnitId, Givenname, SourceId, ifnull(GroupId, '-'), ifnull(CheckOutId, '-') FROM "
                     "Units WHERE UnitId > 500"),
              "501|Anna|7|7|-\n502|Bo|3|0|-\n503|Cia|0|-|-");
    EXPECT_EQ(Target("SELECT SourceId || ':' || SourceNote FROM Sources"),
              "3:Kyrkbok\n4:Annan\n7:Bouppteckning");
    EXPECT_EQ(Target("SELECT GroupId FROM Groups"), "7");
    EXPECT_EQ(Target("SELECT UnitId, SourceId, MediaFilename, MediaTitle FROM Notices"), "501|3|a.jpg|Bild");
    EXPECT_EQ(Target("SELECT Tag, UnitIdA, UnitIdB, SourceId FROM Relations"), "CHIL|502|501|7");
    EXPECT_EQ(Target("SELECT ifnull(WorkFamilyDate, 'stale') FROM VemoVariables"), "stale");
    EXPECT_EQ(Target("SELECT ViewId, Description = '" + std::string(db::QuoteSql(sourcePath).utf8_str()) +
                     "', Author FROM Views WHERE ViewId > 2"),
              "3|1|V2004");
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits WHERE ViewId = 3"), "501,502,503");
    // The source numbered its persons in view 0.
    EXPECT_EQ(
        Sqlite3(sourcePath, "SELECT group_concat(UnitId || '=' || Value) FROM ViewUnits WHERE ViewId = 0"),
        "3=501,7=502,9=503");
    // The list got the rows at once.
    ASSERT_NE(target.GetListPerson(502), nullptr);
    EXPECT_EQ(target.GetListPerson(502)->GivenName, "Bo");

    // A second fetch of a view finds the import view by the path, apostrophe and all.
    source.GetConnection()->Execute("INSERT INTO Units (UnitId, Tag, Givenname) VALUES (12, 'INDI', 'Dag')");
    source.GetConnection()->Execute(
        "INSERT INTO ViewUnits (ViewId, UnitId) VALUES (6, 12), (6, 12), (6, 77)");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    CDatabaseJoin again = Join(6);
    again.CompareAndFetch(true);
    EXPECT_EQ(again.m_nFetched, 1);  // 77 names no unit and 12 is taken once
    EXPECT_EQ(again.m_nImportView, 3);
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits WHERE ViewId = 3"), "501,502,503,504");
}

TEST_F(DatabaseJoinTest, NewIdsPassTheIdsOfDeletedPersonsAndTheirViews) {
    Open(source, "a", kSource);
    Open(target, "b",
         "INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (500, 'INDI', 'Ek', 'Eva'), (510, "
         "'INDI', "
         "'Ek', 'Olle');"
         "INSERT INTO Views (ViewId, Description) VALUES (2, 'Mina');"
         "INSERT INTO ViewUnits (ViewId, UnitId) VALUES (2, 500), (2, 510)");
    // Olle goes, with his place in the user's view; his id is never handed out again.
    UnitWrites(*target.GetConnection()).Delete(510);
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits"), "500");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM Units"), "500,511,512,513");
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits WHERE ViewId = 2"), "500");
    // The counter follows: a person made afterwards comes after the fetched ones.
    EXPECT_EQ(Target("SELECT seq FROM sqlite_sequence WHERE name = 'Units'"), "513");
}

TEST_F(DatabaseJoinTest, AJoinPastTheLargestIdIsRefusedBeforeAnythingIsWritten) {
    Open(source, "a", kSource);
    // Three persons fit exactly below the largest id; a fourth place is not there.
    Open(target, "b", "INSERT INTO Units (UnitId, Tag, Surname) VALUES (2147483645, 'INDI', 'Ek')");
    const std::string sourceBefore = Dump(source), targetBefore = Dump(target);
    script->ExpectMessage(ui::Answer::Ok, "större än 2147483647");
    CDatabaseJoin join = Join();
    join.CompareAndFetch(true);
    EXPECT_EQ(join.m_nFetched, 0);
    EXPECT_EQ(Dump(source), sourceBefore);
    EXPECT_EQ(Dump(target), targetBefore);

    target.GetConnection()->Execute(
        "UPDATE Units SET UnitId = 2147483644; UPDATE sqlite_sequence SET seq = 2147483644 WHERE name = "
        "'Units'");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT max(UnitId) FROM Units"), "2147483647");
}

// Texts come over whole, as the import stores them, whatever their column's declared width; only a cell past
// the join's own bound is cut, and the closing line and the log name the cut.
TEST_F(DatabaseJoinTest, TextsComeWholeAndOnlyAHostileCellIsCutAndNamed) {
    Open(source, "a", kSource);
    Open(target, "b", kTarget);
    const wxString log = home.File("Pelloran.log");
    SetLogFile(log);
    db::Connection& from = *source.GetConnection();
    from.Execute("UPDATE Units SET Surname = printf('%.*c', 90, 'x') WHERE UnitId = 3");
    from.Execute(wxString::Format("UPDATE Notices SET Description = printf('%%.*c', %d, 'd')",
                                  kLongestCopiedText + 5));
    from.Execute("UPDATE Notices SET Place = printf('%.*c', 320, 'p'), NoteText = printf('%.*c', 5000, 'n')");
    script->ExpectMessage(
        ui::Answer::Ok,
        wxString::Format(wxString::FromUTF8("\nHämtning från %s: 1 värden i Notices.Description var "
                                            "längre än %d tecken och kortades."),
                         source.GetDatabasePath(), kLongestCopiedText));
    Join().CompareAndFetch(true);
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_TRUE(script->Messages().back().text.StartsWith(wxString::FromUTF8("3 personer hämtades")));
    SetLogFile(wxString());
    EXPECT_EQ(Target("SELECT length(Surname) FROM Units WHERE UnitId = 501"), "90");
    EXPECT_EQ(Target("SELECT length(Description) FROM Notices"), std::to_string(kLongestCopiedText));
    EXPECT_EQ(Target("SELECT length(Place), length(NoteText) FROM Notices"), "320|5000");
    ASSERT_NE(target.GetListPerson(501), nullptr);
    EXPECT_EQ(target.GetListPerson(501)->Surname.Get(), wxString('x', 90));
    const std::string logged = testing_support::ReadFileBytes(log);
    EXPECT_NE(logged.find("1 värden i Notices.Description var längre än"), std::string::npos)
        << logged.substr(0, 500);
    EXPECT_EQ(logged.find("Surname"), std::string::npos);
}

// Notices and relations take new ids as units do: a run whose notice or relation ids would pass the largest
// id is refused before anything is written, and one that ends exactly on it is not.
TEST_F(DatabaseJoinTest, NoticeAndRelationIdsPastTheLargestAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* table;
        long long counter;  // the source brings one notice and one relation
        bool refused;
    } cases[] = {{"Notices", 2147483647, true},
                 {"Relations", 2147483647, true},
                 {"Notices", 2147483646, false},
                 {"Relations", 2147483646, false}};
    int run = 0;
    for (const auto& k : cases) {
        CListDoc from, into;
        Open(from, wxString::Format("s%d", run), kSource);
        Open(into, wxString::Format("t%d", run), kTarget);
        ++run;
        into.GetConnection()->Execute(wxString::Format(
            "INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES ('%s', %lld)", k.table, k.counter));
        const std::string sourceBefore = Dump(from), targetBefore = Dump(into);
        CDatabaseJoin join(&into);
        join.m_pSourceDoc = &from;
        join.m_runJob = [this](const RepoWork& work) { work(progress); };
        script->ExpectMessage(ui::Answer::Ok, k.refused ? wxString::FromUTF8("större än 2147483647")
                                                        : wxString::FromUTF8("personer hämtades"));
        join.CompareAndFetch(true);
        if (k.refused) {
            EXPECT_EQ(join.m_nFetched, 0) << k.table;
            EXPECT_EQ(Dump(from), sourceBefore) << k.table;
            EXPECT_EQ(Dump(into), targetBefore) << k.table;
        } else {
            EXPECT_EQ(join.m_nFetched, 3) << k.table;
            EXPECT_EQ(Sqlite3(into.GetDatabasePath(), k.table == std::string("Notices")
                                                          ? "SELECT max(NoticeId) FROM Notices"
                                                          : "SELECT max(RelationId) FROM Relations"),
                      "2147483647");
        }
    }
}

// "Jämför" with nothing alike says so; a source and a group of id 0 in both databases keep the target's.
TEST_F(DatabaseJoinTest, ACompareWithoutMatchesSaysSoAndIdZeroRowsJoin) {
    Open(source, "a",
         "INSERT INTO Sources (SourceId, SourceNote) VALUES (0, 'noll');"
         "INSERT INTO Groups (GroupId, Name) VALUES (0, 'noll');"
         "INSERT INTO Units (UnitId, Tag, Surname, SourceId, GroupId) VALUES (1, 'INDI', 'Al', 0, 0)");
    Open(target, "b",
         "INSERT INTO Sources (SourceId, SourceNote) VALUES (0, 'zero'), (5, 'fem');"
         "INSERT INTO Groups (GroupId, Name) VALUES (0, 'zero'), (5, 'fem');"
         "INSERT INTO Units (UnitId, Tag, Surname) VALUES (2, 'INDI', 'Ek')");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Inga personer i databasen kan vara samma"));
    Join().CompareAndFetch(false);
    EXPECT_EQ(Target("SELECT count(*) FROM Units"), "1");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("1 personer hämtades"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT SourceId, GroupId FROM Units WHERE UnitId = 3"), "0|0");
    EXPECT_EQ(Target("SELECT group_concat(SourceId || SourceNote) FROM Sources WHERE SourceId < 5"), "0zero");
}

TEST_F(DatabaseJoinTest, AnEmptyTargetKeepsTheImportedIds) {
    Open(source, "a", kSource);
    Open(target, "b", "");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT UnitId, SourceId, ifnull(GroupId, '-') FROM Units"), "1|2|1\n2|1|0\n3|0|-");
    EXPECT_EQ(Target("SELECT SourceId FROM Sources"), "1\n2");
    EXPECT_EQ(Target("SELECT GroupId || Name FROM Groups"), wxString::FromUTF8("1släkten").utf8_string());
    EXPECT_EQ(Target("SELECT ViewId FROM Views"), "1");
}

TEST_F(DatabaseJoinTest, ACommonRefnStopsTheJoinOnlyInsideTheView) {
    Open(source, "a", kSource);
    Open(target, "b", kTarget);
    db::Connection& from = *source.GetConnection();
    db::Connection& to = *target.GetConnection();
    from.Execute("UPDATE Units SET UserREFN = 'A1' WHERE UnitId = 3");
    from.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (5, 7), (8, 3)");
    to.Execute("UPDATE Units SET UserREFN = 'a1' WHERE UnitId = 500");
    const std::string sourceBefore = Dump(source), targetBefore = Dump(target);
    script->ExpectMessage(ui::Answer::Ok, "Den första gemensamma id-koden är a1");
    Join(8).CompareAndFetch(true);
    EXPECT_EQ(Dump(source), sourceBefore);
    EXPECT_EQ(Dump(target), targetBefore);

    // Outside the chosen view the clash does not count.
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    EXPECT_EQ((Join(5).CompareAndFetch(true), Target("SELECT count(*) FROM Units")), "2");

    // Empty REFNs are no ids: the clash found is the real one.
    from.Execute("UPDATE Units SET UserREFN = CASE UnitId WHEN 7 THEN '' WHEN 9 THEN 'B2' ELSE NULL END");
    to.Execute("UPDATE Units SET UserREFN = ''");
    to.Execute("INSERT INTO Units (UnitId, Tag, UserREFN) VALUES (600, 'INDI', 'B2')");
    script->ExpectMessage(ui::Answer::Ok, "Den första gemensamma id-koden är B2");
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT max(UnitId) FROM Units"), "600");
}

TEST_F(DatabaseJoinTest, DuplicatesGoToAReviewViewAndNoCopiesNothing) {
    // Binary order puts "B" before "a": both lists must be read and merged in it, or a match is missed.
    Open(source, "a",
         "INSERT INTO Units (UnitId, Tag, Surname, Givenname, FirstDate) VALUES "
         "(1, 'INDI', 'a', 'X', '1900'), (2, 'INDI', 'B', 'X', '1900'), (3, 'INDI', 'Ek', 'Y', NULL), "
         "(4, 'INDI', 'Ek', 'Z', '1800'), (5, 'INDI', 'ek', 'Z', '1800')");
    Open(target, "b",
         "INSERT INTO Units (UnitId, Tag, Surname, Givenname, FirstDate) VALUES "
         "(10, 'INDI', 'a', 'X', '1900'), (11, 'INDI', 'B', 'X', '1900'), (12, 'INDI', 'Ek', 'Y', NULL), "
         "(13, 'INDI', 'Ek', 'Y', NULL), (14, 'INDI', 'Ek', 'Z', ''), (15, 'INDI', 'Ek', 'Z', '1800'), "
         "(16, 'INDI', 'Ek', 'Z', '1800');"
         "INSERT INTO Views (ViewId, Description) VALUES (4, 'Fyra')");
    const std::string sourceTables = Sqlite3(source.GetDatabasePath(), "SELECT count(*) FROM Units");
    // "Jämför": the review view only, and where it is; nothing to answer.
    script->ExpectMessage(ui::Answer::Ok,
                          "4 personer i databasen kan vara samma som personer i den andra "
                          "databasen; de finns nu i vyn Granska 5");
    CDatabaseJoin compare = Join();
    compare.CompareAndFetch(false);
    EXPECT_EQ(compare.m_nMatches, 4);
    EXPECT_EQ(Target("SELECT ViewId, Description, Author FROM Views WHERE ViewId = 5"), "5|Granska 5|V2004");
    // One incoming person matches one target person, the first of equal ones; a null date matches a null
    // date, and an empty date no 1800.
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits WHERE ViewId = 5"), "10,11,12,15");
    EXPECT_EQ(Target("SELECT count(*) FROM Units"), "7");
    EXPECT_EQ(Target("SELECT count(*) FROM ViewUnits WHERE ViewId = -3"), "0");

    // The question says what Ja does.
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("de finns nu i vyn Granska 6.\n\nJa hämtar de 5 "
                                                             "personerna och lägger dem i samma vy"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT count(*) FROM Units"), "7");
    EXPECT_EQ(Target("SELECT count(*) FROM ViewUnits WHERE ViewId = 6"), "4");

    // Yes: the persons go into the review view, which serves as the import view.
    script->ExpectMessage(ui::Answer::Yes, "Granska 7");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("5 personer hämtades från ") +
                                              source.GetDatabasePath() + " till vyn Granska 7.");
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT group_concat(UnitId) FROM ViewUnits WHERE ViewId = 7"),
              "10,11,12,15,17,18,19,20,21");
    EXPECT_EQ(Target("SELECT count(*) FROM Views"), "4");
    EXPECT_EQ(Sqlite3(source.GetDatabasePath(), "SELECT count(*) FROM Units"), sourceTables);
}

TEST_F(DatabaseJoinTest, AFailureOrAvbrytLeavesTheTargetAsItWas) {
    Open(source, "a", kSource);
    Open(target, "b", kTarget);
    const std::string before = Dump(target);
    {
        db::RefusedInserts refused(*target.GetConnection(), "Notices");
        script->ExpectMessage(ui::Answer::Ok, "not authorized");
        CDatabaseJoin join = Join();
        join.CompareAndFetch(true);
        EXPECT_EQ(join.m_nFetched, 0);
    }
    EXPECT_EQ(Dump(target), before);
    EXPECT_FALSE(target.GetConnection()->InTransaction());
    EXPECT_EQ(target.GetListPerson(501), nullptr);

    // Avbryt while the relations are copied.
    progress.stopWhen = [this] { return progress.text == wxString::FromUTF8("Relationerna kopieras"); };
    script->ExpectMessage(ui::Answer::Ok, "avbröts");
    Join().CompareAndFetch(true);
    EXPECT_EQ(Dump(target), before);

    // The attachment is gone either way: the next join works.
    progress.stopWhen = nullptr;
    progress.stopped = false;
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    Join().CompareAndFetch(true);
    EXPECT_EQ(Target("SELECT count(*) FROM Units"), "4");
}

// A target on a full disk: the duplicate search cannot write its matches, and the join stops there with one
// message rather than going on to fail again in the copy.
TEST_F(DatabaseJoinTest, AJoinOntoAFullDiskSaysSoOnceAndChangesNothing) {
    testing_support::SmallFileSystem disk(1 << 20);
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
    Open(source, "a", kSource);
    const wxString path = disk.File(wxString::FromUTF8("Släkt.plb"));
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    {
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
        // The same person as the source's 3: the search has a match to write.
        c.Execute("INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (500, 'INDI', 'Berg', 'Anna')");
    }
    ASSERT_TRUE(target.OnOpenDocument(path));
    const std::string before = testing_support::ReadFileBytes(path);
    disk.Fill();
    script->ExpectMessage(ui::Answer::Ok);
    CDatabaseJoin join = Join();
    join.CompareAndFetch(true);
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(join.m_nFetched, 0);
    EXPECT_EQ(testing_support::ReadFileBytes(path), before);
}

TEST_F(DatabaseJoinTest, TheDatabaseListLeavesOutOnlyTheTarget) {
    Open(source, "ett", "INSERT INTO Views (ViewId, Description) VALUES (1, 'b'), (2, 'A')");
    Open(target, "två", "");
    EXPECT_EQ(source.GetDatabaseTitle(), target.GetDatabaseTitle());
    CDatabaseJoin join(&target);
    join.FillDatabaseList({&target, &source});
    ASSERT_EQ(join.m_databases.size(), 1u);
    EXPECT_EQ(join.m_databases[0].document, &source);
    EXPECT_FALSE(join.CanRun());
    join.OnSelChangeDatabase(0);
    EXPECT_TRUE(join.CanRun());
    ASSERT_EQ(join.m_views.size(), 2u);
    EXPECT_EQ(join.m_views[0].description, "A");
    join.OnSelChangeView(1);
    EXPECT_EQ(join.m_nViewId, 1);
    join.OnSelChangeDatabase(-1);
    EXPECT_FALSE(join.CanRun());
    EXPECT_EQ(join.m_nViewId, 0);
}

TEST_F(DatabaseJoinTest, DroppedRowsAreCopiedAfterYes) {
    GetPlugIns().databaseJoin = MakeDatabaseJoin();
    Open(source, "a", kSource);
    Open(target, "b", kTarget);
    source.QueryPersons();
    target.QueryPersons();
    source.m_dragPersons = {source.GetListPerson(3), source.GetListPerson(7), source.GetListPerson(9)};
    const std::string before = Dump(target);
    script->ExpectMessage(ui::Answer::No, "Vill du kopiera 3 personer");
    EXPECT_FALSE(DropOnList(target, &source));
    EXPECT_EQ(Dump(target), before);

    // The real runner: the work on its worker thread, the progress dialog scripted.
    script->ExpectMessage(ui::Answer::Yes, "Vill du kopiera 3 personer");
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("personer hämtades"));
    EXPECT_TRUE(DropOnList(target, &source));
    EXPECT_EQ(Target("SELECT group_concat(Givenname) FROM Units WHERE UnitId > 500"), "Anna,Bo,Cia");
    EXPECT_NE(target.GetListPerson(503), nullptr);
}

}  // namespace
