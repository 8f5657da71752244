/*
 * Runs GEDCOM texts and sample files through GedcomImporter into copies of the template database
 * and compares the resulting rows, log and messages with what each rule demands. The fixture's
 * helpers write the text to in.ged, import it over one open connection with ny.log as the log, and
 * read single values back by SQL. A test that imports more than once on that connection empties
 * the tables in between, since expected ids count from 1. Tests of GedcomImportRun close the
 * connection first, because that run is handed the database as a path. The broad rule sets are
 * tables of cases, each walked by one loop.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <wx/dir.h>

#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "gedcom/ImportGedcom.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/AdoptionImportShapes.h"

namespace {

// GoogleTest makes a new fixture object for each TEST_F, so no test sees another's database, log
// or messages. Within one test they are shared by every import, which is why loops clear rows and
// remember how many messages there were before.
class GedcomImport : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a database
    // that was not expanded from the template.
    void SetUp() override {
        dbPath = home.File("ny.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        conn.Open(dbPath);
    }
    // Every call builds its own importer, so an option or threshold set for one import cannot
    // reach the next. The result is returned and not asserted, since some tests expect a refusal.
    // The log path is the same each time, and Log() reads that path.
    GedcomImporter::Result Import(const wxString& gedPath, bool allMarriages = false) {
        GedcomImporter importer(conn, gedPath, home.File("ny.log"));
        importer.m_bAllMarriages = allMarriages;
        GedcomImporter::Result result = importer.Run();
        // The count lives in the importer, which is gone when this function returns, so it is
        // copied to the fixture here, after Run has set it.
        persons = importer.GetPersonCount();
        return result;
    }
    // Takes the file's bytes as they are. Line ends, a byte order mark or a NUL inside the text
    // are part of what some tests examine, hence std::string and not a C string.
    GedcomImporter::Result ImportText(const std::string& text, bool allMarriages = false) {
        wxString path = home.File("in.ged");
        // Binary mode keeps "\n" from becoming "\r\n" on Windows. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before Import opens the same path.
        std::ofstream(path.utf8_string(), std::ios::binary) << text;
        return Import(path, allMarriages);
    }
    // Gives one value only, so tests that look at several rows fold them into one text with
    // group_concat, and several columns with ||. In SQLite a NULL operand makes the whole || NULL,
    // so a joined text also proves that each of its parts was filled, unless the query wraps them
    // in IFNULL.
    wxString Text(const wxString& sql, const db::Params& params = {}) {
        return conn.QueryValue(sql, params).AsString();
    }
    int Int(const wxString& sql, const db::Params& params = {}) {
        return conn.QueryValue(sql, params).AsInt();
    }
    // Reads the log of the latest Import. A test that gives its importer another log name has to
    // read that file itself.
    wxString Log() { return wxString::FromUTF8(testing_support::ReadFileBytes(home.File("ny.log"))); }

    // Members are destroyed in reverse order of declaration, so conn goes before home. Keep home
    // first: the database file lies in its directory and the connection may still be open when the
    // test ends.
    testing_support::TempHome home;
    // Stands in for the message boxes for as long as the test lives. Messages gather over all
    // imports of a test, so one that loops takes the last message, or counts from the number it
    // noted before the run.
    ui::ScriptedUserInterfaceScope uiScope;
    wxString dbPath;
    db::Connection conn;
    // Set by Import alone. A test that runs its own GedcomImporter leaves it as it was.
    int persons = 0;

    // Looks for a piece of text in names, notices and sources at once, so a test of a character
    // set need not know where the file keeps its letters. The pattern is bound once and used three
    // times as ?1. SQLite's LIKE ignores case for ASCII letters only, so a letter such as "ñ" must
    // be found in its own case.
    bool Holds(const char* utf8) {
        wxString pattern = "%" + wxString::FromUTF8(utf8) + "%";
        // The three counts are added, and one hit in any table is enough. IFNULL around the notice
        // columns is needed because most notices leave some of them NULL, and a single NULL would
        // turn the joined text into NULL, which LIKE never matches.
        return Int("SELECT (SELECT COUNT(*) FROM Units WHERE Givenname || Surname LIKE ?1) + "
                   "(SELECT COUNT(*) FROM Notices WHERE IFNULL(Givenname,'') || IFNULL(Surname,'') || "
                   "IFNULL(Description,'') || IFNULL(Place,'') || IFNULL(NoteText,'') LIKE ?1) + "
                   "(SELECT COUNT(*) FROM Sources WHERE SourceNote LIKE ?1)",
                   {pattern}) > 0;
    }
};

// One small file that sets off many rules together. FAMS stands before SEX, @I1@ has two names,
// one tag is 20 letters long, two dates cannot be stored, @F2@ names a husband @I9@ who has no
// record, nothing points to @N2@, and the last line has no line end. Changing a line here moves
// several expectations in RecordsBecomeRows.
const char kFamily[] =
    "0 HEAD\n1 CHAR UTF-8\n1 NOTE Ägare\n"
    "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NAME Anna /Lind/\n1 FAMS @F1@\n1 SEX F\n"
    "1 BIRT\n2 DATE ABT 1900\n2 PLAC Borgå\n1 _MILT Stockholm\n1 _ABCDEFGHIJKLMNOPQRST x\n"
    "1 OCCU Smed\n2 DATE 31 FOO 1900\n1 DEAT\n2 DATE @#DHEBREW@ 5700\n1 NOTE @N1@\n"
    "1 RESI\n2 NOTE kort\n2 NOTE andra\n1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 FAMS @F1@\n1 SEX M\n"
    "0 @I3@ INDI\n1 NAME Lisa /Berg/\n1 FAMC @F1@\n2 PEDI foster\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 DIV\n"
    "0 @F2@ FAM\n1 HUSB @I9@\n1 WIFE @I1@\n1 MARR\n"
    "0 @N1@ NOTE text\n0 @N2@ NOTE ensam\n0 @U1@ SUBM\n1 NAME Karl /Berg/\n"
    "0 @S1@ SOUR\n1 TITL Kyrkobok\n0 TRLR";

// Persons are numbered in the order of their records, so @I1@, @I2@ and @I3@ are units 1, 2 and 3,
// and the queries below use those numbers.
TEST_F(GedcomImport, RecordsBecomeRows) {
    ASSERT_EQ(ImportText(kFamily), GedcomImporter::Result::Imported);
    EXPECT_EQ(persons, 3);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 3);
    // Of two NAME lines the first names the person and the second becomes a notice with the tag
    // NAME. That is why Units holds "Berg", Notices holds "Lind", and the count of NAME notices is
    // 1 for a file with four names of persons.
    EXPECT_EQ(Text("SELECT Surname FROM Units WHERE UnitId = 1"), "Berg");
    EXPECT_EQ(Text("SELECT Surname FROM Notices WHERE UnitId = 1 AND Tag = 'NAME'"), "Lind");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = 'NAME'"), 1);
    EXPECT_EQ(Text("SELECT FromDate || FromDatePrefix || Place FROM Notices WHERE Tag = 'BIRT'"),
              wxString::FromUTF8("1900ABTBorgå"));
    // The person's first date comes from the birth, and only the year is taken over: "ABT" stays
    // with the notice and does not show in FirstDate.
    EXPECT_EQ(Text("SELECT FirstDate || FirstTag FROM Units WHERE UnitId = 1"), "1900BIRT");
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'MILT'"), "Stockholm");
    // The underscore is dropped and the remaining 20 letters are cut to 15, "A" to "O".
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = 'ABCDEFGHIJKLMNO'"), 1);
    // "31 FOO 1900" is no date. The occupation already has a description, so the date does not
    // displace it and goes to the log instead, which is checked further down.
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'OCCU'"), "Smed");
    // The death has no text of its own, so the date that cannot be stored is kept as its
    // description, calendar mark included.
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'DEAT'"), "@#DHEBREW@ 5700");
    // With two notes under one event, the first, being short, becomes the description and the
    // second the note text.
    EXPECT_EQ(Text("SELECT Description || '/' || NoteText FROM Notices WHERE Tag = 'RESI'"), "kort/andra");
    // The person's NOTE holds only the pointer @N1@; the row must hold the text of the record it
    // names.
    EXPECT_EQ(Text("SELECT NoteText FROM Notices WHERE Tag = 'NOTE' AND UnitId = 1"), "text");
    // @N2@ is a note no structure names. It belongs to no person, so it must not stay behind as a
    // notice of unit 0.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE UnitId = 0"), 0);
    EXPECT_EQ(Text("SELECT OwnerInfo FROM VemoVariables"), wxString::FromUTF8("Ägare"));
    EXPECT_EQ(Text("SELECT OwnerName FROM VemoVariables"), "Karl  Berg");
    EXPECT_EQ(Text("SELECT SourceNote FROM Sources WHERE SourceId = 1"), "TITL: Kyrkobok. ");
    // The citation on the person points at @S1@, the only source, which is therefore number 1 here
    // and in the Sources query above.
    EXPECT_EQ(Int("SELECT SourceId FROM Units WHERE UnitId = 1"), 1);

    // Karl is the husband although his FAMS came before his SEX.
    EXPECT_EQ(Text("SELECT EndType || UnitIdA || UnitIdB FROM Relations WHERE Tag = 'MARR'"), "DIV21");
    // RelationRowA is the place of this marriage among those of the person in column A, here the
    // husband's first.
    EXPECT_EQ(Int("SELECT RelationRowA FROM Relations WHERE Tag = 'MARR'"), 1);
    // A child has one row for each parent, so one child of a couple gives two rows, and the PEDI
    // value must be on both.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL' AND Description = 'foster'"), 2);
    // Units end at 3. A relation with unit 4 would be a link to someone without a row, which is
    // what @F2@ could leave through its undefined @I9@.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE UnitIdA = 4 OR UnitIdB = 4"), 0);

    // The first search is for the end of the log's header with the empty line after it; the second
    // is for the refused date, written as the record, the path of tags and the value.
    wxString log = Log();
    EXPECT_NE(log.Find(wxString::FromUTF8(" som inte tagits med i GEDCOM importen\n\n")), wxNOT_FOUND);
    EXPECT_NE(log.Find("@I1@ INDI|OCCU|DATE: 31 FOO 1900"), wxNOT_FOUND);
    // Other messages may come before or after this one, so all are searched and |= keeps a hit
    // once it is found.
    bool orphanMessage = false;
    for (const auto& m : uiScope->Messages())
        orphanMessage |=
            m.text == wxString::FromUTF8("1 släktskap hittades för obefintliga släktingar. Avlägsnat");
    EXPECT_TRUE(orphanMessage);
}

// The family has a husband, a wife and a child but neither MARR nor DIV. Without the option there
// is no marriage row, yet the child is still linked to both parents, which makes two CHIL rows.
TEST_F(GedcomImport, ChildrenWithoutMarriageEventNeedTheOption) {
    const char text[] =
        "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
    ImportText(text);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'MARR'"), 0);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL'"), 2);
    // The ids of child rows begin one past GetTableSize(2), also when no marriage row was written.
    EXPECT_EQ(Int("SELECT MIN(RelationId) FROM Relations WHERE Tag = 'CHIL'"),
              GedcomImporter::GetTableSize(2) + 1);
}

// Our older export wrote "3 ADOP FATH"/"MOTH" where GEDCOM has HUSB/WIFE; both spellings must give the
// same rows: the adopting parent's row says "adopted"; the other parent keeps an own row where the child's
// record also names the family by birth (a step-parent's adoption), else none.
TEST_F(GedcomImport, AdoptingParentInBothSpellings) {
    // Both texts read father/mother. An empty part means that the row exists without a
    // description, which is not the same as "-" for no row. So "adopted/" says that the mother
    // keeps a plain row, and "adopted/-" that she has none.
    struct Case {
        const char* parent;
        const char* rows;             // description per parent, father first ("-": no row)
        const char* rowsBesideBirth;  // the same with a FAMC line of the family after the event
    };
    const Case cases[] = {{"HUSB", "adopted/-", "adopted/"},
                          {"FATH", "adopted/-", "adopted/"},
                          {"WIFE", "-/adopted", "/adopted"},
                          {"MOTH", "-/adopted", "/adopted"},
                          {"BOTH", "adopted/adopted", "adopted/adopted"}};
    for (const Case& c : cases) {
        // Five spellings, each without and with the family of birth, make ten imports on one
        // connection.
        for (const bool birth : {false, true}) {
            SCOPED_TRACE(std::string(c.parent) + (birth ? " beside birth" : ""));
            // The lookup below expects the parents as units 1 and 2 and the child as 3, so the
            // rows of the import before must be gone.
            for (const char* table : {"Units", "Notices", "Relations"})
                conn.Execute(wxString("DELETE FROM ") + table);
            ImportText(
                std::string("0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 ADOP\n2 FAMC @F1@\n3 ADOP ") +
                c.parent + "\n" + (birth ? "1 FAMC @F1@\n" : "") +
                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
            // The two IFNULLs tell the cases apart. The inner one turns a row's NULL description
            // into an empty text; the outer one gives "-" when the subquery finds no row at all.
            // With one alone, a plain row and a missing row would look the same.
            auto row = [&](int parent) {
                return Text(
                    "SELECT IFNULL((SELECT IFNULL(Description, '') FROM Relations WHERE Tag = 'CHIL' AND "
                    "UnitIdA = 3 AND UnitIdB = ?), '-')",
                    {parent});
            };
            // For HUSB without the birth line, row(1) is "adopted" and row(2) is "-", joined to
            // "adopted/-". With the birth line row(2) is empty, which gives "adopted/".
            EXPECT_EQ((row(1) + "/" + row(2)).utf8_string(), birth ? c.rowsBesideBirth : c.rows);
        }
    }
}

// Standard attributes come as GEDCOM writes them or, from our older export, with a leading underscore;
// both give the same notice. User tags keep their own name without the underscore.
TEST_F(GedcomImport, AttributeTagsWithAndWithoutUnderscore) {
    std::string text = "0 HEAD\n0 @I1@ INDI\n";
    // The last two, PHOT and XYZ, are there for contrast: they are taken as notices only in the
    // underscore form and are counted apart below.
    const char* const tags[] = {"CAST", "DSCR", "EDUC", "NATI", "NCHI", "NMR", "OCCU",
                                "PROP", "RELI", "SSN",  "TITL", "PHOT", "XYZ"};
    // Each tag is written twice with the same value and date, once plain and once with the
    // underscore. For CAST the lines are "1 CAST VCAST" and "1 _CAST VCAST", and both must end as
    // the same row, hence the count of 2.
    for (const char* tag : tags)
        text += std::string("1 ") + tag + " V" + tag + "\n2 DATE 1900\n1 _" + tag + " V" + tag +
                "\n2 DATE 1900\n";
    ImportText(text + "0 TRLR\n");
    for (const char* tag : tags) {
        SCOPED_TRACE(tag);
        if (std::string(tag) == "PHOT" || std::string(tag) == "XYZ") {
            // Not notice tags without the underscore: only the user-tag form is a notice.
            EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = ?", {wxString(tag)}), 1);
            continue;
        }
        EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = ? AND Description = ? AND FromDate = '1900'",
                      {wxString(tag), "V" + wxString(tag)}),
                  2);
    }
    // In LIKE an underscore matches any single character, so it is escaped. Without ESCAPE the
    // pattern would match every tag that is not empty.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag LIKE '\\_%' ESCAPE '\\'"), 0);
}

// The import rebuilds the tables' indexes after loading; every way out must leave them as the template has
// them: a full run, a cancel, and a database error half-way (a repeated person id breaks the key).
TEST_F(GedcomImport, IndexesSurviveEveryEnd) {
    // Index names and their SQL in one text, sorted by name, so a different order of creation does
    // not count as a difference. SQLite keeps NULL in sql for the indexes it makes itself for
    // keys; those cannot be dropped or created by a statement and are left out.
    const wxString indexSql =
        "SELECT group_concat(name || ':' || sql, ';') FROM (SELECT name, sql FROM "
        "sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)";
    const wxString expected = Text(indexSql);
    // Makes sure that the text to compare with holds real indexes. If the query found nothing, the
    // comparisons below would hold two empty texts against each other and pass.
    ASSERT_NE(expected.Find("Notices_Tag_FromDate:CREATE INDEX"), wxNOT_FOUND);
    // The first file is in order, the second uses @I1@ for two persons. Each is run to its end and
    // with a cancel, four runs in all.
    const char* const files[] = {"0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 @I2@ INDI\n0 TRLR\n",
                                 "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 @I1@ INDI\n1 NAME C /D/\n0 TRLR\n"};
    for (const char* file : files) {
        for (bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(file) + (cancel ? " cancelled" : ""));
            for (const char* table : {"Units", "Notices", "Relations"})
                conn.Execute(wxString("DELETE FROM ") + table);
            const wxString path = home.File("in.ged");
            std::ofstream(path.utf8_string(), std::ios::binary) << file;
            GedcomImporter importer(conn, path, home.File("ny.log"));
            // With the threshold at 0 even these tiny files take the way that sets indexes aside;
            // at the default they would not exercise the rebuilding.
            importer.m_nKeepIndexesBelow = 0;
            testing_support::RecordingProgress progress;
            // Asks to stop as soon as one step has been reported. With cancel false it never does,
            // so the same code serves both runs. The lambda refers to progress itself, which must
            // therefore live as long as the import.
            progress.stopWhen = [&] { return cancel && !progress.steps.empty(); };
            importer.m_pProgress = &progress;
            // Imported is expected in all four runs: neither a cancel after the first record nor a
            // repeated id counts as a failed import.
            EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
            // An open transaction would keep the rows and the rebuilt indexes unsaved, and the
            // next turn of the loop works on this same connection.
            EXPECT_FALSE(conn.InTransaction());
            EXPECT_EQ(Text(indexSql), expected);
            // The first person is there after each of the four endings. In the second file the
            // later @I1@, with surname D, must not have replaced the first.
            EXPECT_EQ(Text("SELECT Surname FROM Units WHERE UnitId = 1"), "B");
        }
    }
}

// A large file's way (most indexes set aside and made again, the rows written on a thread of their own, many
// to a statement) gives the database of a small file's (every index kept up to date row by row): the same
// rows, a creation time as the column's default gives it where no CHAN line gives one, and the template's
// indexes, consistent with their tables. A family comes before its persons, so the clean-up numbers its
// marriage; a person's second name comes after a notice, so the notices by row do not come in order.
TEST_F(GedcomImport, LargeFileWayGivesTheSmallFileWaysDatabase) {
    // The husband @I1@ lists @F2@ before @F1@, although @F1@ comes first in the file. He alone has
    // a CHAN line, so his creation date is fixed while the others take the clock's. @F2@ has only
    // a DIV, which is enough for a marriage row.
    std::string text =
        "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1920\n1 CHIL @I3@\n"
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F2@\n1 FAMS @F1@\n1 BIRT\n2 DATE 1890\n"
        "1 CHAN\n2 DATE 5 MAR 2001\n"
        "0 @I2@ INDI\n1 NAME Anna /Lind/\n1 BIRT\n2 DATE 1895\n1 NAME Anna /Berg/\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Lisa /Berg/\n1 FAMC @F1@\n0 @I4@ INDI\n1 NAME Eva /Ek/\n1 FAMS @F2@\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 DIV\n";
    // Persons @I5@ to @I59@ are 55, which with the four above makes the 59 units counted at the
    // end. Each brings a birth with date and place and a note, so that there are many rows to hand
    // over and not just a few.
    for (int i = 5; i < 60; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Per /Ek" + std::to_string(i) +
                "/\n1 BIRT\n2 DATE " + std::to_string(1800 + i) + "\n2 PLAC Borg\u00e5\n1 NOTE n\n";
    const wxString path = home.File("in.ged");
    std::ofstream(path.utf8_string(), std::ios::binary) << text << "0 TRLR\n";
    // Taken from SQLite in its own date and time format, whose texts sort in order of time. The
    // creation times can therefore be compared with BETWEEN as plain text.
    const wxString before = Text("SELECT datetime('now', 'localtime')");

    const wxString smallPath = home.File("small.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), smallPath));
    db::Connection small;
    small.Open(smallPath);
    // This importer keeps its default thresholds and gives the database the other one is measured
    // against. It has its own database and log, so the two runs share nothing but the input file.
    ASSERT_EQ(GedcomImporter(small, path, home.File("small.log")).Run(), GedcomImporter::Result::Imported);
    GedcomImporter large(conn, path, home.File("ny.log"));
    // Both thresholds go to 0: the first makes the import set indexes aside, the second makes it
    // write on a thread of its own. With only one of them changed, the other half of the large
    // file's way would go untested.
    large.m_nKeepIndexesBelow = 0;
    large.m_nWriteOnThreadFrom = 0;
    ASSERT_EQ(large.Run(), GedcomImporter::Result::Imported);
    const wxString after = Text("SELECT datetime('now', 'localtime')");

    // Every column of every row but the creation time of a row without a CHAN line, which is the clock's.
    const auto rows = [](db::Connection& c, const wxString& table) {
        // The column list is read from the table itself, so a column added to the template is
        // compared without a change here. quote() matters: it writes NULL as a word and keeps 1
        // and '1' apart, whereas a bare NULL would make the joined row NULL and group_concat would
        // skip it.
        wxString select;
        for (db::Recordset info = c.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
             !info.IsEOF(); info.MoveNext())
            if (info.Field(0).AsString() != "CreateDate")
                select += (select.empty() ? "" : " || '|' || ") + ("quote(" + info.Field(0).AsString() + ")");
        // Sorted by rowid, so the rows must agree in their numbers as well as in their contents.
        return c
            .QueryValue("SELECT group_concat(" + select + ", ';') FROM (SELECT * FROM " + table +
                        " ORDER BY rowid)")
            .AsString();
    };
    const wxString indexes =
        "SELECT group_concat(name || ':' || sql, ';') FROM (SELECT name, sql FROM sqlite_master WHERE type = "
        "'index' AND sql IS NOT NULL ORDER BY name)";
    for (const char* table : {"Units", "Notices", "Relations", "Sources"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows(conn, table), rows(small, table));
        // Counts the rows that break the rule and expects none. AND binds tighter than OR in SQL,
        // so a row is counted if CreateDate is NULL, or if it is neither the CHAN date nor a time
        // between the two clock readings.
        EXPECT_EQ(Int(wxString("SELECT COUNT(*) FROM ") + table +
                          " WHERE CreateDate IS NULL OR CreateDate != '2001-03-05' AND CreateDate NOT "
                          "BETWEEN ? AND ?",
                      {before, after}),
                  0);
    }
    EXPECT_EQ(Text(indexes), small.QueryValue(indexes).AsString());
    // Compares the entries of every index with its table. An index with the right definition but
    // missing entries would pass the comparison above and fail here.
    EXPECT_EQ(Text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(small.QueryValue("PRAGMA integrity_check").AsString(), "ok");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 59);
    EXPECT_EQ(Text("SELECT CreateDate FROM Units WHERE UnitId = 1"), "2001-03-05");
    // Each pair is RelationRowA followed by RelationRowB. @F1@ has the lower id and is the
    // husband's second FAMS but the wife's first, so it reads "21"; @F2@ is the first for both,
    // "11".
    EXPECT_EQ(Text("SELECT group_concat(RelationRowA || RelationRowB, ' ') FROM (SELECT * FROM Relations "
                   "WHERE Tag = 'MARR' ORDER BY RelationId)"),
              "21 11");
}

TEST_F(GedcomImport, LastSourceWithoutTrailerIsWrittenAndIndentedRecordsStart) {
    // Blanks and a tab before the level number must not hide the start of a record. The source is
    // the last record, and neither a TRLR nor a line end follows it, so it has to be written when
    // the input simply ends.
    const char text[] = "0 HEAD\n  0 @I1@ INDI\n1 SOUR @S1@\n\t0 @I2@ INDI\n0 @S1@ SOUR\n1 TITL A";
    ImportText(text);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 2);
    EXPECT_EQ(Int("SELECT SourceId FROM Units WHERE UnitId = 1"), 1);
    EXPECT_EQ(Text("SELECT SourceNote FROM Sources"), "TITL: A. ");
}

// Also with the rows written on a thread of their own, as a large file's are: what was handed over is
// written.
TEST_F(GedcomImport, CancelStopsAfterTheCurrentRecordAndKeepsWhatCameBefore) {
    const wxString path = home.File("in.ged");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n";
    // The first value is the importer's own threshold, which leaves this small file on the calling
    // thread; with 0 the writer thread is used. Both must stop at the same place.
    for (long long writeOnThreadFrom : {GedcomImporter::kWriteOnThreadFrom, 0LL}) {
        SCOPED_TRACE(writeOnThreadFrom);
        conn.Execute("DELETE FROM Units");
        GedcomImporter importer(conn, path, home.File("ny.log"));
        importer.m_nWriteOnThreadFrom = writeOnThreadFrom;
        testing_support::RecordingProgress progress;
        // True from the first reported step on, so the import may finish the record it is at and
        // no more.
        progress.stopWhen = [&] { return !progress.steps.empty(); };
        importer.m_pProgress = &progress;
        EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        // One row and one step: @I1@ was complete when the stop was seen, and @I2@ and @I3@ were
        // not begun.
        EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 1);
        ASSERT_EQ(progress.steps.size(), 1u);
        EXPECT_TRUE(progress.steps[0].percent >= 0 && progress.steps[0].percent <= 100)
            << progress.steps[0].percent;
        // The text names all 3 persons although one is written, because they are counted before
        // the records are imported.
        EXPECT_EQ(progress.text, wxString(L"Hämtas 3 personer från GEDCOM filen"));
        ASSERT_FALSE(uiScope->Messages().empty());
        // A stopped import does not get as far as the TRLR line, so it ends with the message that
        // the trailer is missing. The last message is taken because those of the first turn are
        // still in the list.
        EXPECT_EQ(uiScope->Messages().back().text, wxString::FromUTF8("TRLR post saknas från GEDCOM filen"));
    }
}

// The dialog's run on a worker thread: the status line and the percent reach the block, and a stop asked for
// after the first record keeps what the direct cancel above keeps, with the same message.
TEST_F(GedcomImport, RunOnAWorkerFeedsTheBlockAndStopsOnRequest) {
    const wxString path = home.File("in.ged");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n";
    // The run works on the file at dbPath and puts a new one in its place, so the fixture's own
    // connection must not hold it open.
    conn.Close();
    // In the first case there is no stop: 3 units and no message. In the second the stop comes
    // after one step, which leaves 1 unit and the message about the trailer.
    const struct {
        int stopAfter;
        int units;
        size_t messages;
    } cases[] = {{0, 3, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAfter);
        const size_t messagesBefore = uiScope->Messages().size();
        // The expected message and its answer are laid down before the worker starts. A message
        // nobody announced would be listed by Unexpected(), which is checked after the loop.
        if (c.messages)
            uiScope->ExpectMessage(ui::Answer::Ok, L"TRLR post saknas från GEDCOM filen");
        testing_support::StopAfterSteps job;
        job.stopAfter = c.stopAfter;
        GedcomImportRun run;
        run.m_strSourcePath = path;
        run.m_strTargetPath = dbPath;
        run.m_strTemplatePath = testing_support::TemplateDatabasePath();
        // The lambda holds run by reference and the worker is given job, so both must outlive the
        // worker. They are declared before it and thus destroyed after it.
        RepoWorker worker;
        worker.Start(job, [&](JobProgress& progress) { run.Run(progress); });
        // Results may be read only after the join; before it the worker could still be writing to
        // job and run.
        worker.Join();
        EXPECT_EQ(job.m_nStatus, RepoThread::kFinished);
        EXPECT_EQ(run.m_result, GedcomImporter::Result::Imported);
        EXPECT_EQ(job.m_strText, wxString(L"Hämtas 3 personer från GEDCOM filen"));
        EXPECT_GT(job.m_nPercent, 0);
        conn.Open(dbPath);
        // The second run gives 1 and not 4, since each run starts from the template and replaces
        // the database of the one before.
        EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), c.units);
        // Closed again so that the next turn can replace the file, as before the loop.
        conn.Close();
        EXPECT_EQ(uiScope->Messages().size() - messagesBefore, c.messages);
    }
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

// The new database takes the place of an existing file only when the import ended with what it read: a file
// that cannot be read, that is no GEDCOM, or a stop while it is first read leave the old file as it was, and
// no temporary file or journal stays behind.
TEST_F(GedcomImport, AnExistingFileIsReplacedOnlyByAFinishedImport) {
    // A row that no import here would produce marks the old file. It must survive each failure and
    // be gone after the success.
    conn.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (7, 'INDI', 'Gammal')");
    conn.Close();
    // Whole bytes are compared, not rows, so even a write that left the contents alike would show.
    // They are read after the close, when the file is complete.
    const std::string before = testing_support::ReadFileBytes(dbPath);
    // SQLite finds a journal by the name of its database. One left from the old file must
    // therefore not lie beside the new one, so it is planted here to see that the replacement
    // removes it.
    std::ofstream((dbPath + "-journal").utf8_string(), std::ios::binary) << "stale";
    const wxString good = home.File("in.ged"), notGedcom = home.File("bild.png");
    std::ofstream(good.utf8_string(), std::ios::binary)
        << "0 HEAD\n0 @I1@ INDI\n1 NAME Ny /Person/\n0 TRLR\n";
    std::ofstream(notGedcom.utf8_string(), std::ios::binary) << "\x89PNG\r\n";
    // Three ways to end without a new database, each with its own result. The third uses the good
    // file and differs only in the stop, so the refusal cannot be due to what the file holds.
    const struct {
        wxString source;
        bool stop;
        GedcomImporter::Result result;
    } failing[] = {{home.File("saknas.ged"), false, GedcomImporter::Result::NotOpened},
                   {notGedcom, false, GedcomImporter::Result::NotGedcom},
                   {good, true, GedcomImporter::Result::Stopped}};
    auto leftovers = [&] {
        wxArrayString files;
        // The pattern asks for at least one character after "ny.plb". The database itself is thus
        // not listed, while "ny.plb-journal" or a temporary file with a longer name is.
        wxDir::GetAllFiles(home.Path(), &files, "ny.plb?*", wxDIR_FILES);
        return files;
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.source.utf8_string());
        RepoThread job;
        // The request to stop is there before Run begins, so it is met while the file is first
        // read and not between two records.
        job.m_nStatus = f.stop ? RepoThread::kCancelRequest : 0;
        GedcomImportRun run;
        run.m_strSourcePath = f.source;
        run.m_strTargetPath = dbPath;
        run.m_strTemplatePath = testing_support::TemplateDatabasePath();
        run.Run(job);
        EXPECT_EQ(run.m_result, f.result);
        EXPECT_EQ(testing_support::ReadFileBytes(dbPath), before);
        // A failed run leaves everything as it found it, so the planted journal is still the one
        // extra file.
        EXPECT_EQ(leftovers().size(), 1u) << "only the stale journal";
    }
    GedcomImportRun run;
    run.m_strSourcePath = good;
    run.m_strTargetPath = dbPath;
    run.m_strTemplatePath = testing_support::TemplateDatabasePath();
    RepoThread job;
    run.Run(job);
    EXPECT_EQ(run.m_result, GedcomImporter::Result::Imported);
    // After the success the planted journal has gone too, together with anything the run itself
    // made on the way.
    EXPECT_TRUE(leftovers().empty());
    conn.Open(dbPath);
    // Only the new person is there: the old unit 7 was not carried over, so the file was replaced
    // and not added to.
    EXPECT_EQ(Text("SELECT group_concat(Surname) FROM Units"), "Person");
}

TEST_F(GedcomImport, MissingFileIsReportedNotImported) {
    // The path is never written to, so the import ends before any record. The message must name
    // the file, and the tables stay empty.
    EXPECT_EQ(Import(home.File("saknas.ged")), GedcomImporter::Result::NotOpened);
    ASSERT_FALSE(uiScope->Messages().empty());
    EXPECT_NE(uiScope->Messages()[0].text.Find("saknas.ged"), wxNOT_FOUND);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 0);
}

TEST_F(GedcomImport, AnselFileGivesEveryPerson) {
    Import(testing_support::FixturePath("gedcom/royal92.ged"));
    // The count shows that no record was lost or joined with another while the bytes were
    // converted.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 3010);
}

TEST_F(GedcomImport, AnsiFileKeepsItsLetters) {
    Import(testing_support::FixturePath("gedcom/ansi-cp1252-ftm17.ged"));
    // These letters have other byte values in other code pages: 0xF1 is "ñ" in cp1252 but a
    // plus-minus sign in cp437. Reading with the wrong table would therefore lose them.
    EXPECT_TRUE(Holds("ñ"));
    EXPECT_TRUE(Holds("ó"));
    EXPECT_TRUE(Holds("£"));
}

TEST_F(GedcomImport, IbmPcFileKeepsItsLetters) {
    Import(testing_support::FixturePath("gedcom/ibmpc-cp437-broskeep.ged"));
    // In cp437 "é" is the byte 0x82, which cp1252 reads as a low quotation mark, so the letter is
    // found only if the right table was chosen.
    EXPECT_TRUE(Holds("é"));
}

TEST_F(GedcomImport, Utf16WithAndWithoutByteOrderMark) {
    const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Åsa /Öberg/\r\n0 TRLR\r\n";
    std::u16string units;
    const std::wstring wide = wxString::FromUTF8(text).ToStdWstring();
    // One wide character becomes one 16-bit unit. That holds because every letter of this text is
    // below U+10000; one beyond it would need a surrogate pair, which this loop does not make.
    for (wchar_t c : wide)
        units.push_back(static_cast<char16_t>(c));
    for (bool mark : {true, false}) {
        SCOPED_TRACE(mark);
        // The bytes FF FE are the mark of little-endian UTF-16 and match the order in which the
        // loop below writes each unit. Without the mark the importer has only the text to go by,
        // and the CHAR line can be read only once the width of the characters is known.
        std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
        for (char16_t u : units) {
            // Low byte first: "0" is U+0030 and becomes 30 00, "Ö" is U+00D6 and becomes D6 00.
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        conn.Execute("DELETE FROM Units");
        ImportText(bytes);
        EXPECT_EQ(Text("SELECT Givenname || ' ' || Surname FROM Units"), wxString::FromUTF8("Åsa Öberg"));
    }
}

// One row per rule of the import that a small file shows: the file, the option, and what the database, the
// log and the last message must then hold. "H" stands for a header naming UTF-8.
struct RuleCase {
    // More than a label: RulesTable searches this text for "option cleared" and sets the
    // importer's option from it. Rewording such a name changes what the case tests.
    const char* name;
    // A std::string, so a case may hold a NUL through Bytes().
    std::string file;
    bool allMarriages;
    // Several values are joined into one text by the query. An expected text is read as UTF-8.
    std::vector<std::pair<const char*, const char*>> rows;  // a query and the text its first value must give
    // Pieces searched for anywhere in the whole log, not whole lines. A "\n" at either end ties
    // the piece to the start or end of a line. A structure not taken is logged as record, tags
    // joined by "|", then the value, as in "@I1@ INDI|BIRT|DATE: 1901".
    std::vector<const char*> logged;                        // lines the log must hold
    const char* message;                                    // a part of the last message, or ""
};

const std::string H = "0 HEAD\n1 CHAR UTF-8\n";
const char* const kCouple = "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n";

// The bytes of a literal, a NUL among them included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the literal's closing NUL, so N - 1 is the text with any NUL inside it. Building
    // the string from the bare pointer would stop at the first one.
    return std::string(text, N - 1);
}

const std::vector<RuleCase>& RuleCases() {
    // Built at the first call and kept, so the reference handed out stays valid. The cut citation
    // shows how exact the texts are: "PAGE: " with 240 letters and ". " makes 248 characters, and
    // "DATA: ." fills the column's 255. What falls away is " TEXT: slutet. ", with its leading
    // blank, which is why the expected log line has two blanks after the colon.
    static const std::vector<RuleCase> cases = {
        {"an ADOP left from the header does not follow a level jump into the next record",
         "0 HEAD\n1 ADOP\n0 @I1@ INDI\n2 X y\n0 TRLR\n",
         false,
         {{"SELECT COUNT(*) FROM Units", "1"}},
         {"\n@I1@ INDI||X y: \n"},
         ""},
        {"a repeated id: the first record stays, the second is logged with its line and the import goes on",
         H + "0 @I1@ INDI\n1 NAME A /B/\n0 @I1@ INDI\n1 NAME C /D/\n0 @I2@ INDI\n1 NAME E /F/\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n0 @F1@ FAM\n1 HUSB @I2@\n0 TRLR\n",
         false,
         {{"SELECT group_concat(Surname, ',') FROM Units", "B,F"},
          {"SELECT COUNT(*) FROM Relations WHERE Tag = 'MARR'", "1"}},
         {"@I1@ INDI: rad 5: id finns redan i en tidigare post, posten togs inte med",
          "@I1@ INDI|NAME: C /D/", "@F1@ FAM: rad 13: id finns redan"},
         "2 poster i GEDCOM filen kunde inte sparas"},
        {"persons without an id share one number: the first is written, and its row as a child follows the "
         "parent families of the last",
         H + "0 INDI\n1 NAME A /B/\n1 FAMC @F2@\n1 FAMC @F4@\n0 INDI\n1 NAME C /D/\n1 FAMC @F1@\n"
             "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL\n0 TRLR\n",
         false,
         {{"SELECT group_concat(Surname, ',') FROM Units WHERE Surname IS NOT NULL", "B"},
          {"SELECT RelationRowA || '|' || RelationRowB FROM Relations WHERE Tag = 'CHIL'", "1|1"}},
         {"INDI|NAME: C /D/"},
         "1 poster i GEDCOM filen kunde inte sparas"},
        {"lines ended by CR alone",
         "0 HEAD\r1 CHAR UTF-8\r0 @I1@ INDI\r1 NAME Anna /Berg/\r0 TRLR\r",
         false,
         {{"SELECT Givenname || Surname FROM Units", "AnnaBerg"}},
         {},
         ""},
        {"lines ended by LF CR and CR LF",
         "0 HEAD\n\r0 @I1@ INDI\r\n1 NAME Anna /Berg/\n\r0 TRLR\n\r",
         false,
         {{"SELECT Givenname || Surname FROM Units", "AnnaBerg"}},
         {},
         ""},
        {"MARR stands for the marriage whatever the order, DIV for the end; the others are logged",
         H + kCouple +
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 ENGA\n2 DATE 5 OCT 1994\n1 MARR\n2 DATE 27 MAY 1995\n"
             "2 PLAC San Ramon\n1 DIVF\n2 DATE 1999\n1 DIV\n2 DATE 2000\n0 TRLR\n",
         false,
         {{"SELECT ifnull(BeginType, '-') || BeginFromDate || BeginPlace || EndType || EndFromDate FROM "
           "Relations",
           "-19950527San RamonDIV2000"}},
         {"@F1@ FAM|ENGA: \n", "@F1@ FAM|ENGA|DATE: 5 OCT 1994", "@F1@ FAM|DIVF: \n",
          "@F1@ FAM|DIVF|DATE: 1999"},
         ""},
        {"one citation is kept, the last; the others are logged",
         H + "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 PAGE 4\n2 SOUR @S2@\n1 SOUR @S2@\n1 SOUR @S1@\n"
             "0 @S1@ SOUR\n1 TITL A\n0 @S2@ SOUR\n1 TITL B\n0 TRLR\n",
         false,
         {{"SELECT SourceId FROM Notices WHERE Tag = 'BIRT'", "2"}, {"SELECT SourceId FROM Units", "1"}},
         {"@I1@ INDI|BIRT|SOUR: @S1@\n", "@I1@ INDI|BIRT|SOUR|PAGE: 4", "@I1@ INDI|SOUR: @S2@\n"},
         ""},
        {"a couple without a marriage or divorce is logged and counted without the option",
         H + kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n",
         false,
         {{"SELECT COUNT(*) FROM Relations", "0"}},
         {"@F1@ FAM: rad 9: makarna sparades inte som par"},
         "1 familjer med man och hustru men utan vigsel eller skilsmässa sparades inte som par"},
        {"with the option the couple is kept",
         H + kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n",
         true,
         {{"SELECT COUNT(*) FROM Relations WHERE Tag = 'MARR'", "1"}},
         {},
         ""},
        {"an ADOP event names its family and brings its date, place and note; one without a family adopts "
         "nothing and is logged",
         H + kCouple +
             "0 @I3@ INDI\n1 ADOP\n2 DATE 1910\n2 PLAC Åbo\n2 NOTE tinget\n2 FAMC @F1@\n3 ADOP WIFE\n"
             "0 @I4@ INDI\n1 ADOP\n2 DATE 1911\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 CHIL @I3@\n1 CHIL @I4@\n0 TRLR\n",
         false,
         {{"SELECT UnitIdB || Description || BeginFromDate || BeginPlace || NoteText FROM Relations "
           "WHERE Tag = 'CHIL' AND UnitIdA = 3",
           "2adopted1910Åbotinget"},
          {"SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL' AND UnitIdA = 4 AND Description IS NULL", "2"}},
         {"@I4@ INDI|ADOP: \n", "@I4@ INDI|ADOP|DATE: 1911"},
         ""},
        {"a FAMC with PEDI adopted is an adoption into that family",
         H + kCouple +
             "0 @I3@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n"
             "1 CHIL @I3@\n0 TRLR\n",
         false,
         {{"SELECT group_concat(Description, ',') FROM Relations WHERE Tag = 'CHIL'", "adopted,adopted"}},
         {},
         ""},
        {"CONC and CONT continue the value of an event or attribute",
         H + "0 @I1@ INDI\n1 RESI Lived on the farm until\n2 CONC  she married in 1872\n1 DSCR Tall, with\n"
             "2 CONT red hair\n0 TRLR\n",
         false,
         {{"SELECT Description FROM Notices WHERE Tag = 'RESI'",
           "Lived on the farm until she married in 1872"},
          {"SELECT Description FROM Notices WHERE Tag = 'DSCR'", "Tall, with\r\nred hair"}},
         {},
         ""},
        {"dates the stored date cannot say are kept as written",
         H + "0 @I1@ INDI\n1 BIRT\n2 DATE 1 JAN 100 B.C.\n1 CHR\n2 DATE @#DJULIAN@ 12 JUL 1700\n1 DEAT\n"
             "2 DATE BET 1700 AND @#DJULIAN@ 1750\n1 BURI\n2 DATE FROM 1700 TO @#DJULIAN@ 1750\n0 TRLR\n",
         false,
         {{"SELECT group_concat(ifnull(FromDate, '-') || ':' || Description, ',') FROM "
           "(SELECT * FROM Notices ORDER BY NoticeRow)",
           "-:1 JAN 100 B.C.,-:@#DJULIAN@ 12 JUL 1700,-:BET 1700 AND @#DJULIAN@ 1750,-:FROM 1700 TO "
           "@#DJULIAN@ "
           "1750"},
          {"SELECT ifnull(FirstDate, '-') FROM Units", "-"}},
         {},
         ""},
        {"a second date or place of one event is logged, the first kept",
         H + "0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n2 PLAC A\n2 DATE 1901\n2 PLAC B\n0 TRLR\n",
         false,
         {{"SELECT FromDate || Place FROM Notices", "1900A"}},
         {"@I1@ INDI|BIRT|DATE: 1901", "@I1@ INDI|BIRT|PLAC: B"},
         ""},
        {"ANSEL: a letter without a precomposed form keeps its mark",
         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xE1"
         "B\xE8q /\xE8O/\n0 TRLR\n",
         false,
         {{"SELECT Givenname || Surname FROM Units", "B\xCC\x80q\xCC\x88\xC3\x96"}},
         {},
         ""},
        {"CHAN gives the creation date; REFN with the option cleared keeps the GEDCOM id",
         H + "0 @I1@ INDI\n1 REFN 77\n1 CHAN\n2 DATE 5 MAR 2001\n0 TRLR\n",
         false,
         {{"SELECT substr(CreateDate, 1, 10) || UserREFN || PrivateText FROM Units", "2001-03-05I177"}},
         {},
         ""},
        {"CAUS joins the description, TYPE is the notice type, ADDR fills the address, a SOUR without a "
         "pointer is a source of its own",
         H + "0 @I1@ INDI\n1 DEAT Y\n2 CAUS feber\n2 TYPE plötslig\n1 RESI\n2 ADDR Storgatan 5\n3 CONT 12345 "
             "Byn\n"
             "2 SOUR Husförhörslängd\n0 TRLR\n",
         false,
         {{"SELECT Description || NoticeType FROM Notices WHERE Tag = 'DEAT'", "feberplötslig"},
          {"SELECT Address || PostalCode || PostOffice FROM Notices WHERE Tag = 'RESI'",
           "Storgatan 512345Byn"},
          {"SELECT S.SourceNote FROM Notices N JOIN Sources S ON S.SourceId = N.SourceId",
           "Husförhörslängd"}},
         {},
         ""},
        {"a christening and a burial give the dates only without a birth and a death; of two births the "
         "first",
         H + "0 @I1@ INDI\n1 CHR\n2 DATE 1901\n1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1899\n1 BURI\n2 DATE "
             "1950\n"
             "0 @I2@ INDI\n1 CHR\n2 DATE 1902\n1 BURI\n2 DATE 1951\n1 DEAT\n0 TRLR\n",
         false,
         {{"SELECT group_concat(FirstDate || FirstTag || ifnull(LastDate, '-') || ifnull(LastTag, '-'), ',') "
           "FROM Units",
           "1900BIRT1950BURI,1902CHR1951BURI"}},
         {},
         ""},
        {"OBJE lines give the picture's file and title",
         H + "0 @I1@ INDI\n1 OBJE\n2 FILE C:\\bilder\\anna.jpg\n2 TITL Anna\n0 TRLR\n",
         false,
         {{"SELECT Tag || MediaFilename || MediaTitle FROM Notices", "PHOTanna.jpgAnna"}},
         {},
         ""},
        {"children are numbered in their family's order under each parent, and the couple's marriage rows by "
         "the "
         "order of FAMS",
         H + "0 @I1@ INDI\n1 SEX M\n1 FAMS @F2@\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
             "0 @I3@ INDI\n1 SEX F\n1 FAMS @F2@\n0 @I4@ INDI\n0 @I5@ INDI\n0 @I6@ INDI\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 CHIL @I5@\n1 CHIL @I4@\n"
             "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n1 CHIL @I6@\n0 TRLR\n",
         false,
         {{"SELECT group_concat(UnitIdA || ':' || RelationRowB, ',') FROM (SELECT * FROM Relations WHERE "
           "Tag = 'CHIL' AND UnitIdB = 1 ORDER BY RelationRowB)",
           "6:1,5:2,4:3"},
          {"SELECT group_concat(UnitIdB || ':' || RelationRowA, ',') FROM (SELECT * FROM Relations WHERE "
           "Tag = 'MARR' ORDER BY RelationRowA)",
           "3:1,2:2"}},
         {},
         ""},
        {"a shared note is taken under an event, on a family and on a source as it is on a person; one "
         "nothing "
         "takes is logged",
         H + kCouple +
             "1 BIRT\n2 NOTE @N2@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 NOTE @N3@\n"
             "0 @S1@ SOUR\n1 TITL Kyrkobok\n1 NOTE @N4@\n0 @N2@ NOTE född \n1 CONC hemma\n0 @N3@ NOTE gifta\n"
             "0 @N4@ NOTE i arkivet\n0 @N5@ NOTE ingen\n0 TRLR\n",
         false,
         {{"SELECT NoteText FROM Notices WHERE Tag = 'BIRT'", "född hemma"},
          {"SELECT NoteText FROM Relations", "gifta"},
          {"SELECT SourceNote FROM Sources", "TITL: Kyrkobok. NOTE: i arkivet. "},
          {"SELECT COUNT(*) FROM Notices WHERE UnitId = 0", "0"}},
         {"@N5@ NOTE: rad 23: anteckningen togs inte med"},
         ""},
        {"a family's note without a marriage row is logged; a long marriage note keeps the family's note "
         "beside it",
         H + kCouple + "0 @I3@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 NOTE " +
             std::string(95, 'v') +
             "\n1 NOTE familjens\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 NOTE utan vigsel\n0 TRLR\n",
         false,
         {{"SELECT length(Description) || NoteText FROM Relations WHERE Tag = 'MARR'", "95familjens"}},
         {"@F2@ FAM|NOTE: utan vigsel"},
         "1 familjer med man och hustru men utan vigsel eller skilsmässa sparades inte som par"},
        {"words after a date are kept with it as written, or logged; an interpreted date keeps its phrase",
         H + "0 @I1@ INDI\n1 BIRT\n2 DATE 1076 or 1088\n1 DEAT\n2 DATE INT 1995 (from estimated age)\n1 "
             "BURI\n"
             "2 DATE BET OCT 1671 AND 74\n1 CHR\n2 DATE 1450 and 1456\n1 OCCU Smed\n2 DATE 1900 or 1901\n0 "
             "TRLR\n",
         false,
         {{"SELECT group_concat(Tag || ':' || ifnull(FromDatePrefix, '') || ifnull(FromDate, '-') || "
           "ifnull(ToDate, '') || ':' || ifnull(Description, ''), ',') FROM (SELECT * FROM Notices ORDER BY "
           "NoticeRow)",
           "BIRT:-:1076 or 1088,DEAT:INT1995:(from estimated age),BURI:-:BET OCT 1671 AND 74,"
           "CHR:BET14501456:,OCCU:-:Smed"}},
         {"@I1@ INDI|OCCU|DATE: 1900 or 1901"},
         ""},
        {"a citation cut to its column's width is logged with its line and what the cut took",
         H + "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 PAGE " + std::string(240, 'p') +
             "\n3 DATA\n4 TEXT slutet\n0 @S1@ SOUR\n1 TITL A\n0 TRLR\n",
         false,
         {{"SELECT length(SourceText) FROM Notices", "255"}},
         {"@I1@ INDI: rad 5: källhänvisningen kortades till 255 tecken, detta föll bort:  TEXT: slutet. \n"},
         ""},
        {"an adoption keeps its type and citation; a picture its note, and what has no column is logged",
         H + kCouple +
             "0 @I3@ INDI\n1 ADOP\n2 TYPE Court order\n2 SOUR @S1@\n3 PAGE dom 5\n2 FAMC @F1@\n3 ADOP BOTH\n"
             "1 OBJE\n2 FORM jpg\n2 FILE C:\\bilder\\anna.jpg\n2 TITL Anna\n2 NOTE i albumet\n2 _PRIM Y\n"
             "2 FORM png\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 CHIL @I3@\n0 @S1@ SOUR\n1 TITL "
             "Dombok\n"
             "0 TRLR\n",
         false,
         {{"SELECT group_concat(Description || BeginType || SourceId || SourceText, ',') FROM Relations "
           "WHERE Tag "
           "= 'CHIL'",
           "adoptedCourt order1PAGE: dom 5. ,adoptedCourt order1PAGE: dom 5. "},
          {"SELECT MediaFilename || MediaTitle || NoteText FROM Notices WHERE Tag = 'PHOT'",
           "anna.jpgAnnai albumet"}},
         {"@I3@ INDI|OBJE|_PRIM: Y", "@I3@ INDI|OBJE|FORM: png",
          "@I3@ INDI: rad 18: bildmappen sparades inte, bara bildernas namn: C:\\bilder"},
         ""},
        {"CONC and CONT join under source records and citations, and a CONC after a blank keeps it",
         H + "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 PAGE sid \n4 CONC 12\n3 DATA\n4 TEXT rad ett\n5 CONT rad "
             "två\n"
             "0 @S1@ SOUR\n1 TITL Folkräkning i \n2 CONC Borgå\n2 CONT andra raden\n1 AUTH Statistiska "
             "central\n"
             "2 CONC byrån\n0 TRLR\n",
         false,
         {{"SELECT SourceNote FROM Sources",
           "TITL: Folkräkning i Borgå\r\nandra raden. AUTH: Statistiska centralbyrån. "},
          {"SELECT SourceText FROM Notices", "PAGE: sid 12. DATA: . TEXT: rad ett\r\nrad två. "}},
         {},
         ""},
        {"a second TYPE and a submitter the header does not name are logged; siblings without parents too",
         "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U2@\n0 @U1@ SUBM\n1 NAME Fel /Person/\n0 @U2@ SUBM\n1 NAME Karl "
         "/Berg/\n"
         "1 ADDR 123 Main St\n2 CONT\n1 EMAIL karl@example.se\n0 @I1@ INDI\n1 EVEN\n2 TYPE Flytt\n2 TYPE "
         "Resa\n"
         "0 @I2@ INDI\n0 @I3@ INDI\n0 @F1@ FAM\n1 CHIL @I2@\n1 CHIL @I3@\n0 TRLR\n",
         false,
         {{"SELECT OwnerName || '|' || OwnerAddress || '|' || ifnull(OwnerPostOffice, '') || '|' || "
           "OwnerEmail "
           "FROM VemoVariables",
           "Karl  Berg|123 Main St||karl@example.se"},
          {"SELECT NoticeType FROM Notices", "Flytt"}},
         {"@U1@ SUBM|NAME: Fel /Person/", "@I1@ INDI|EVEN|TYPE: Resa",
          "@F1@ FAM: rad 17: barnen har ingen förälder i filen, att de är syskon sparades inte"},
         ""},
        {"address parts given one by one are taken as they are; the free text keeps what they do not repeat",
         H + "0 @I1@ INDI\n1 RESI\n2 ADDR c/o Berg\n3 CONT Storgatan 5\n3 CONT 12345 Byn\n3 CONT Sverige\n"
             "3 ADR1 Storgatan 5\n3 CITY Byn\n3 POST 12345\n3 CTRY Sverige\n3 _SORT x\n0 TRLR\n",
         false,
         {{"SELECT Address || '|' || PostalCode || '|' || PostOffice || '|' || Country FROM Notices",
           "c/o Berg\r\nStorgatan 5|12345|Byn|Sverige"}},
         {"@I1@ INDI|RESI|ADDR|_SORT: x"},
         ""},
        {"texts cut to their columns count letters, not bytes; name prefixes and trimmed values outside "
         "ASCII",
         H + "0 @I1@ INDI\n1 NAME \xC3\x85ke /VON DER \xC3\x96"
             "berg/ Jr\n1 NAME Ann /af  \xC3\x85s/\n"
             "2 NOTE \xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
             "bbbbbbbbbbccccccccccddddddddddeeeeeeeeeef\n"
             "1 _\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85"
             "\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84 Smed\n2 CONC \xC3\xA9 \n"
             "2 DATE omkring \xC3\xA5r 1900\n1 BIRT\n1 _\n2 DATE 1700\n0 TRLR\n",
         false,
         {{"SELECT Prefix || '|' || Givenname || '|' || Surname || '|' || Postfix FROM Units",
           "VON DER|\xC3\x85ke|\xC3\x96"
           "berg| Jr"},
          {"SELECT Prefix || '|' || Surname || '|' || NoticeType FROM Notices WHERE Tag = 'NAME'",
           "af| \xC3\x85s|\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
           "\xC3\xA4"
           "bbbbbbbbbbccccccccccddddddddddeeeeeeeeee"},
          {"SELECT Tag || '|' || Description FROM Notices WHERE NoticeRow = 4",
           "\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85"
           "\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96|Smed\xC3\xA9"},
          // A notice without a tag gives the person no date, whatever the notice before it was.
          {"SELECT ifnull(FirstDate, '-') || ifnull(FirstTag, '-') FROM Units", "--"}},
         {"@I1@ INDI|_\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96"
          "\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84|DATE: omkring \xC3\xA5r 1900"},
         ""},
        {"a NUL in a note and in a value: the texts reach their columns as the wide text binds them",
         H + Bytes("0 @I1@ INDI\n1 NOTE a\0b\n1 OCCU Smed\0x\n0 TRLR\n"),
         false,
         {{"SELECT COUNT(NoteText) || COUNT(Description) FROM Notices", "11"}},
         {},
         ""},
        {"ANSEL letters and signs as the standard has them, and a log that keeps every letter it quotes",
         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xA3ur\xB3"
         "a\xB8 /\xAE\xB0/\n2 GIVN \xB8\n0 TRLR\n",
         false,
         {{"SELECT Givenname || Surname FROM Units", "Đurđaıʼʻ"}},
         {"@I1@ INDI|NAME|GIVN: ı\n"},
         ""},
        {"ENGA with TYPE and NOTE begins, ANUL ends a family, its NOTE is the relation's",
         H + kCouple +
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 ENGA\n2 TYPE lysning\n2 NOTE i kyrkan\n1 ANUL\n"
             "2 DATE 1990\n1 NOTE om dem\n0 TRLR\n",
         false,
         {{"SELECT BeginType || Description || EndType || EndFromDate || NoteText FROM Relations",
           "lysningi kyrkanANUL1990om dem"}},
         {},
         ""},
        {"a cause joins a date in words or a short note in the description instead of replacing it",
         H + "0 @I1@ INDI\n1 DEAT\n2 DATE 1076 or 1088\n2 CAUS fever\n1 BURI\n2 NOTE kort\n2 NOTE andra\n"
             "2 CAUS x\n1 DEAT hemma\n2 CAUS feber\n0 TRLR\n",
         false,
         {{"SELECT group_concat(Tag || ':' || Description, ',') FROM (SELECT * FROM Notices ORDER BY "
           "NoticeRow)",
           "DEAT:1076 or 1088; orsak: fever,BURI:kort; orsak: x,DEAT:hemma feber"}},
         {},
         ""},
        {"DIV N is no divorce and is logged; DIV Y and a DIV N with a date are divorces",
         H + "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n"
             "1 DIV N\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 DIV Y\n0 @F3@ FAM\n1 HUSB @I1@\n"
             "1 WIFE @I2@\n1 DIV N\n2 DATE 1990\n0 TRLR\n",
         false,
         {{"SELECT group_concat(RelationId || ':' || ifnull(EndType, '-') || ifnull(EndFromDate, ''), ',') "
           "FROM (SELECT * FROM Relations ORDER BY RelationId)",
           "1:-,2:DIV,3:DIV1990"}},
         {"@F1@ FAM: rad 11: DIV N: ingen skilsmässa, sparades inte som skilsmässa"},
         ""},
        {"each link to a person the file does not define is logged with its line",
         H + "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I999@\n1 CHIL @I998@\n"
             "0 TRLR\n",
         false,
         {{"SELECT COUNT(*) FROM Relations", "0"}},
         {"@F1@ FAM: rad 8: CHIL @I999@: personen finns inte i filen, länken sparades inte",
          "@F1@ FAM: rad 9: CHIL @I998@: personen finns inte i filen"},
         "2 släktskap hittades för obefintliga släktingar"},
        {"a shared note under a structure that is not stored is logged with its text",
         H + kCouple +
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 NOTE @N1@\n0 @N1@ NOTE gifta i hemlighet\n"
             "0 TRLR\n",
         false,
         {{"SELECT COUNT(*) FROM Relations", "0"}},
         {"@F1@ FAM|NOTE: @N1@ gifta i hemlighet\n"},
         "1 familjer med man och hustru men utan vigsel eller skilsmässa sparades inte som par"},
        {"a link to a missing husband is counted once, as the log lists it, not by the rows it took with it",
         H + "0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 FAMC @F1@\n0 @I4@ INDI\n1 FAMC @F1@\n"
             "0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I2@\n1 MARR\n1 CHIL @I3@\n1 CHIL @I4@\n0 TRLR\n",
         false,
         {{"SELECT group_concat(UnitIdA || '>' || UnitIdB, ',') FROM Relations", "2>1,3>1"}},
         {"@F1@ FAM: rad 11: HUSB @I9@: personen finns inte i filen"},
         "1 släktskap hittades för obefintliga släktingar"},
        {"a shared note many structures name is logged with its text once, then by its pointer",
         H + kCouple +
             "0 @I3@ INDI\n1 SEX M\n1 FAMS @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
             "1 NOTE @N1@\n0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 NOTE @N1@\n0 @N1@ NOTE delad text\n"
             "0 TRLR\n",
         false,
         {{"SELECT COUNT(*) FROM Relations", "0"}},
         {"@F1@ FAM|NOTE: @N1@ delad text\n", "@F2@ FAM|NOTE: @N1@\n"},
         "2 familjer med man och hustru"},
        {"our own files give back their addresses as stored: the older form with the parts after the "
         "street or alone, the form without ADR1, and a street equal to its post office",
         "0 HEAD\n1 SOUR Pellorania\n1 CHAR UTF-8\n0 @I1@ INDI\n"
         "1 RESI\n2 ADDR Gainesville, TX\n3 CONT USA\n3 CITY Gainesville, TX\n3 CTRY USA\n"
         "1 RESI\n2 ADDR Storgatan 5\n3 CONT 12345 Byn\n3 CONT Sverige\n3 CONT a@example.se\n"
         "3 ADR1 Storgatan 5\n3 CITY Byn\n3 POST 12345\n3 CTRY Sverige\n"
         "1 RESI\n2 ADDR Storgatan 1\n3 CONT Lgh 3\n3 CITY Byn\n"
         "1 RESI\n2 ADDR Lund\n3 CONT Lund\n3 ADR1 Lund\n3 CITY Lund\n"
         "1 RESI\n2 ADDR Box 1, Gatan 2\n3 CONT Sverige\n3 ADR1 Box 1\n3 ADR2 Gatan 2\n3 ADR3 Sverige\n"
         "3 CTRY Sverige\n0 TRLR\n",
         false,
         {{"SELECT group_concat(ifnull(Address, '-') || '|' || ifnull(PostalCode, '-') || '|' || "
           "ifnull(PostOffice, '-') || '|' || ifnull(Country, '-') || '|' || ifnull(Email, '-'), ',') FROM "
           "(SELECT * FROM Notices ORDER BY NoticeRow)",
           "-|-|Gainesville, TX|USA|-,Storgatan 5|12345|Byn|Sverige|a@example.se,Storgatan 1\r\nLgh "
           "3|-|Byn|-|-,"
           "Lund|-|Lund|-|-,Box 1, Gatan 2\r\nSverige|-|-|Sverige|-"}},
         {},
         ""},
        {"an owner's address of free lines keeps them whole; what has no room is logged",
         "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Denis /Reid/\n1 ADDR 149 Kimrose Lane\n"
         "2 CONT Broadview Heights, Ohio 44147-1258\n2 CONT Internet Email address:  ah189@example.edu\n"
         "2 CONT " +
             std::string(200, 'x') + "\n0 TRLR\n",
         false,
         {{"SELECT OwnerAddress || '|' || ifnull(OwnerPostalCode, '-') || '|' || ifnull(OwnerPostOffice, "
           "'-') "
           "|| '|' || ifnull(OwnerCountry, '-') FROM VemoVariables",
           "149 Kimrose Lane\r\nBroadview Heights, Ohio 44147-1258\r\nInternet Email address:  "
           "ah189@example.edu|-|-|-"}},
         {"@U1@ SUBM: rad 5: adressraden sparades inte: xxxxxxxxxx"},
         ""},
        {"a value written with \"@@\" reads as one \"@\", and a value between \"@\" signs is text where no "
         "pointer may stand",
         H + "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 TYPE @F1@\n2 PLAC @Vasa@\n2 SOUR @S1@\n3 PAGE @I3@\n"
             "1 RESI\n2 PLAC @@Lund@\n2 NOTE @@I2@\n3 CONC @@@@ a@b\n1 NOTE @@I3@@\n"
             "0 @S1@ SOUR\n1 TITL Kyrkbok\n0 TRLR\n",
         false,
         {{"SELECT NoticeType || '|' || Place || '|' || SourceText FROM Notices WHERE Tag = 'BIRT'",
           "@F1@|@Vasa@|PAGE: @I3@. "},
          {"SELECT Place || '|' || NoteText FROM Notices WHERE Tag = 'RESI'", "@Lund@|@I2@@@ a@b"},
          {"SELECT NoteText FROM Notices WHERE Tag = 'NOTE'", "@I3@"}},
         {},
         ""},
        {"a date phrase that holds a stored date gives it back; any other phrase is kept as the description, "
         "and the log says why",
         H + "0 @I1@ INDI\n1 BIRT\n2 DATE (BET 0000 AND 1977)\n1 DEAT\n2 DATE (ok\u00E4nt \u00E5r)\n"
             "1 FAMS @F1@\n0 @I2@ INDI\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n"
             "2 DATE (ABT 195013)\n1 DIV\n2 DATE (1977 AND 0000)\n0 TRLR\n",
         false,
         {{"SELECT FromDatePrefix || '|' || FromDate || '|' || ToDate FROM Notices WHERE Tag = 'BIRT'",
           "BET|0000|1977"},
          {"SELECT ifnull(FromDate, '-') || '|' || Description FROM Notices WHERE Tag = 'DEAT'",
           "-|(ok\u00E4nt \u00E5r)"},
          {"SELECT BeginFromDatePrefix || '|' || BeginFromDate || '|' || ifnull(BeginToDate, '-') || '|' || "
           "ifnull(EndFromDatePrefix, '-') || '|' || EndFromDate || '|' || EndToDate FROM Relations "
           "WHERE Tag = 'MARR'",
           "ABT|195013|-|-|1977|0000"}},
         {"@I1@ INDI: rad 7: datumet \u00E4r en fras som inte kan sparas som datum, den sparades som "
          "beskrivning: (ok\u00E4nt \u00E5r)"},
         ""},
        {"a second NAME keeps its place among the notices",
         H + "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1900\n1 NAME C /D/\n0 TRLR\n",
         false,
         {{"SELECT group_concat(Tag, ',') FROM (SELECT * FROM Notices ORDER BY NoticeRow, NoticeId)",
           "BIRT,NAME"}},
         {},
         ""},
    };
    return cases;
}

// All cases run one after another on one connection. SCOPED_TRACE names the case in a failure, and
// EXPECT lets the remaining checks go on, while a run that does not end as Imported stops the
// whole table.
TEST_F(GedcomImport, RulesTable) {
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(c.name);
        // Sources is cleared as well, since some cases expect the first source to be number 1.
        // VemoVariables is not, so a case that reads the owner brings its own SUBM record.
        for (const char* table : {"Units", "Notices", "Relations", "Sources"})
            conn.Execute(wxString("DELETE FROM ") + table);
        const size_t messagesBefore = uiScope->Messages().size();
        GedcomImporter importer(conn, home.File("in.ged"), home.File("ny.log"));
        // The importer above was given only the path; the text of this case must be in place
        // before Run.
        std::ofstream(home.File("in.ged").utf8_string(), std::ios::binary) << c.file;
        importer.m_bAllMarriages = c.allMarriages;
        // True for every case whose name does not hold "option cleared". The one that does keeps
        // the GEDCOM id in UserREFN, so that its joined text ends in "I1" and "77", the id and the
        // REFN value.
        importer.m_bNoGedcomId = std::string(c.name).find("option cleared") == std::string::npos;
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        for (const auto& [sql, expected] : c.rows)
            EXPECT_EQ(Text(sql), wxString::FromUTF8(expected)) << sql;
        // Read as bytes and not through Log(), because the pieces are UTF-8 literals and are
        // searched for byte by byte.
        const std::string log = testing_support::ReadFileBytes(home.File("ny.log"));
        for (const char* line : c.logged)
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        // The number of messages before the run keeps one from an earlier case from being taken
        // for this one's.
        testing_support::ExpectLastMessage(uiScope.Script(), messagesBefore, c.message);
    }
}

// Whether one line of the log holds the pieces of the pattern between its "*" signs, in their order.
bool LogHolds(const std::string& log, const std::string& pattern) {
    std::vector<std::string> pieces;
    // Cuts the pattern at each "*". Where none is left, min() turns npos into the pattern's
    // length, so the last piece runs to the end and at becomes size + 1, which ends the loop.
    // "a*b" gives "a" from 0 to 1 and "b" from 2 to 3, then at is 4. A "*" at the end adds an
    // empty piece, which any line holds.
    for (size_t at = 0, star; at <= pattern.size(); at = star + 1) {
        star = std::min(pattern.find('*', at), pattern.size());
        pieces.push_back(pattern.substr(at, star - at));
    }
    for (size_t begin = 0; begin < log.size();) {
        // The last line counts too when no line end follows it: min() then puts its end at the end
        // of the log.
        const size_t end = std::min(log.find('\n', begin), log.size());
        const std::string line = log.substr(begin, end - begin);
        // Both start anew for each line, so pieces spread over two lines do not count as a match.
        size_t at = 0;
        bool holds = true;
        for (const std::string& piece : pieces) {
            // Each piece is searched for behind the end of the one before, which enforces the
            // order and keeps two pieces from sharing letters. Taking the earliest place every
            // time leaves the most room for the pieces still to come, so no other choice has to be
            // tried.
            const size_t found = line.find(piece, at);
            holds = holds && found != std::string::npos;
            // After a miss at stays where it was, since npos plus a length would not be a
            // position. holds stays false for the rest of the line.
            at = holds ? found + piece.size() : at;
        }
        if (holds)
            return true;
        begin = end + 1;
    }
    // Also the answer for an empty log, whatever the pattern, since there is no line to look at.
    return false;
}

// Each shape of adoption and of a one-sided link to parents gives its child rows, in each parent's order of
// children, and says in the log what the file held that the rows do not.
TEST_F(GedcomImport, AdoptionsAndOneSidedLinksGiveTheirRowsAndSayWhatWasNotKept) {
    for (const adoption_import::Shape& shape : adoption_import::Shapes()) {
        SCOPED_TRACE(shape.name);
        // Units are cleared along with the relations because the expected rows name children and
        // parents by number, counted from 1 in each shape.
        for (const char* table : {"Units", "Notices", "Relations"})
            conn.Execute(wxString("DELETE FROM ") + table);
        ASSERT_EQ(ImportText(shape.file), GedcomImporter::Result::Imported);
        // Every child row is written as child>parent, then the description and the date where
        // there are any, as in "3>1 adopted 1910". nullif makes an empty description count as
        // none, and the outer ifnull gives an empty text for a shape that yields no child rows.
        // The sorting follows each parent's own numbering, so a wrong order of children shows as
        // well.
        EXPECT_EQ(
            Text("SELECT ifnull(group_concat(UnitIdA || '>' || UnitIdB || ifnull(' ' || nullif(Description, "
                 "''), '') || ifnull(' ' || BeginFromDate, ''), ', '), '') FROM (SELECT * FROM Relations "
                 "WHERE Tag = 'CHIL' ORDER BY UnitIdB, RelationRowB, RelationId)")
                .utf8_string(),
            shape.rows);
        const std::string log = Log().utf8_string();
        for (const char* line : shape.logged)
            EXPECT_TRUE(LogHolds(log, line)) << line << "\n" << log;
        // The header line and the empty line after it come first.
        if (shape.logged.empty()) {
            // A shape that expects nothing in the log must get nothing: two line ends are the
            // header alone. Without this an unwanted line would pass unseen.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
        }
    }
}

// More than 127 children in one family: every one is linked to both parents with its own row.
// A shared note that citations name, too long for the citation's column: the log holds the text cut away
// once, and the citations after the first name the note instead, whatever structure they stand under.
TEST_F(GedcomImport, ACutSharedNoteIsLoggedOnceThenNamed) {
    // The column for a citation's text holds 255 characters, so of these 400 letters at least 145
    // are cut away. That is more than the run of 100 that is searched for in the log below.
    const std::string note(400, 'x');
    // The same three citations under different structures: notices, marriages, and one level
    // deeper under DATA, partly on a person. The memory of having logged the note must be common
    // to all of them.
    const struct {
        const char* name;
        const char* records;  // three citations of @S1@ naming @N1@
    } shapes[] = {
        {"under births",
         "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 NOTE @N1@\n0 @I2@ INDI\n1 BIRT\n2 SOUR @S1@\n3 NOTE @N1@\n"
         "0 @I3@ INDI\n1 DEAT\n2 SOUR @S1@\n3 NOTE @N1@\n"},
        {"under marriages",
         "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n"
         "2 SOUR @S1@\n3 NOTE @N1@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n3 NOTE @N1@\n"
         "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n3 NOTE @N1@\n"},
        {"under DATA",
         "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 DATA\n4 NOTE @N1@\n0 @I2@ INDI\n1 SOUR @S1@\n2 DATA\n"
         "3 NOTE @N1@\n0 @I3@ INDI\n1 BIRT\n2 SOUR @S1@\n3 DATA\n4 NOTE @N1@\n"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const char* table : {"Units", "Notices", "Relations", "Sources"})
            conn.Execute(wxString("DELETE FROM ") + table);
        // The note record comes after everything that names it, so its text is known only later in
        // the file than the citations that use it.
        ASSERT_EQ(ImportText("0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n" + std::string(shape.records) +
                             "0 @N1@ NOTE " + note + "\n0 TRLR\n"),
                  GedcomImporter::Result::Imported);
        const std::string log = Log().utf8_string();
        const std::string cut = "källhänvisningen kortades till 255 tecken, detta föll bort: ";
        size_t first = log.find(cut), at = first, lines = 0;
        // Starting again at at + 1 moves past the hit just counted; from at itself the search
        // would find the same place forever. The loop changes only at, so first still marks the
        // first message afterwards.
        for (; at != std::string::npos; at = log.find(cut, at + 1))
            ++lines;
        EXPECT_EQ(lines, 3u) << log;
        ASSERT_NE(first, std::string::npos);
        // The first message spells out what was cut. From the end of its line on, no such run of
        // letters may come again, and the next check wants the pointer @N1@ right after the same
        // words.
        EXPECT_NE(log.find(std::string(100, 'x'), first), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string(100, 'x'), log.find('\n', first)), std::string::npos) << log;
        EXPECT_NE(log.find(cut + "@N1@", log.find('\n', first)), std::string::npos) << log;
    }
}

// Children are numbered under each parent, and 300 is more than a signed or unsigned byte can
// count. The family stands before its children, so all the links are read before the persons they
// name.
TEST_F(GedcomImport, LargeFamilyKeepsEveryChild) {
    std::string file = H + kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n";
    std::string persons;
    // Ids 1 and 2 are the couple, so the children are @I3@ to @I302@.
    for (int i = 3; i < 3 + 300; ++i) {
        file += "1 CHIL @I" + std::to_string(i) + "@\n";
        persons += "0 @I" + std::to_string(i) + "@ INDI\n";
    }
    ImportText(file + persons + "0 TRLR\n");
    // 300 children with two parents each make 600 rows.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL'"), 600);
    // Distinct numbers under the father show that none was used twice; the highest number under
    // the mother, checked next, shows that the count did not wrap round or skip ahead.
    EXPECT_EQ(Int("SELECT COUNT(DISTINCT RelationRowB) FROM Relations WHERE Tag = 'CHIL' AND UnitIdB = 1"),
              300);
    EXPECT_EQ(Int("SELECT MAX(RelationRowB) FROM Relations WHERE Tag = 'CHIL' AND UnitIdB = 2"), 300);
}

// Files that are no GEDCOM are refused with a message; a hostile run of ANSEL marks without a line end is
// read through, and a stop asked for while the file is first read ends the import with nothing written.
TEST_F(GedcomImport, NotGedcomHostileLinesAndStop) {
    // An empty file and the start of a PNG. The length 16 is given because the bytes hold NULs: 8
    // of signature, 4 of length and the 4 letters "IHDR". Without it the string would end at the
    // first NUL.
    for (const std::string& bytes : {std::string(), std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(ImportText(bytes), GedcomImporter::Result::NotGedcom);
        ASSERT_FALSE(uiScope->Messages().empty());
        // The last message is looked at, since the list still holds the one from the turn before.
        EXPECT_NE(uiScope->Messages().back().text.Find("är ingen GEDCOM fil"), wxNOT_FOUND);
        EXPECT_EQ(Int("SELECT COUNT(*) FROM Sources"), 0);
    }

    std::string hostile = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NOTE x";
    // In ANSEL a mark is written before the letter it belongs to, so a reader holds marks back
    // until a letter comes. Here none comes for three times the longest line, and the marks held
    // back must not stop the reading.
    hostile.append(3 * ZZTextIO::kMaxLineBytes, '\xE8');
    EXPECT_EQ(ImportText(hostile + "\n1 NAME A /B/\n0 TRLR\n"), GedcomImporter::Result::Imported);
    // The name stands after the long line, so finding it shows that reading went on at the right
    // place.
    EXPECT_EQ(Text("SELECT Surname FROM Units"), "B");

    conn.Execute("DELETE FROM Units");
    const wxString path = home.File("in.ged");
    // The empty last argument means that this run is given no path for a log.
    GedcomImporter importer(conn, path, wxString());
    RepoThread stopped;
    stopped.m_nStatus = RepoThread::kCancelRequest;
    importer.m_pProgress = &stopped;
    // Stopped, unlike the Imported of a cancel after the first record: here the request is already
    // there during the first reading, before there is anything to keep.
    EXPECT_EQ(importer.Run(), GedcomImporter::Result::Stopped);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 0);
}

// A record of millions of CONC lines took gigabytes: past the first lines of a run the lines are kept in
// chunks (in UTF-8), which every reader of continuations joins as it joined the lines. Runs of each length
// around the first chunk and across a chunk's end give the text the lines spell, under a record, a person's
// note and an event; a line beyond 16 Mi characters is cut with a line of the log that names it.
TEST_F(GedcomImport, LongRunsOfContinuationsAndCutLinesAreReadWhole) {
    // 63 to 66 lie around the length at which the lines of a run begin to be kept in chunks, so
    // that the last line falls before, at and just after the change. 200 and 9000 go well beyond
    // it, the latter across the end of a chunk.
    for (int lines : {63, 64, 65, 66, 200, 9000}) {
        SCOPED_TRACE(lines);
        std::string file = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE start";
        // Grows beside the file as the text the import must give back, so the expectation does not
        // depend on the code that joins the lines.
        std::string joined = "start";
        for (int i = 0; i < lines; ++i) {
            // Letters beyond ASCII, and lines that end in a blank the next CONC continues after.
            std::string value = std::string(1 + i % 23, static_cast<char>('a' + i % 26));
            if (i % 5 == 1)
                value += "äö€";
            if (i % 11 == 4)
                value += " ";
            // CONT begins a new line, stored as "\r\n", and CONC adds straight on. The periods 5,
            // 7, 11, 23 and 26 differ, so letters beyond ASCII, closing blanks and line breaks
            // meet in changing combinations along the run.
            const bool cont = i % 7 == 3;
            file += std::string(cont ? "\n1 CONT " : "\n1 CONC ") + value;
            joined += (cont ? "\r\n" : "") + value;
        }
        // Everything after the first "start", whose 5 letters are skipped: only the continuation
        // lines, each with the line end before it.
        const std::string body = file.substr(file.find("start") + 5);
        // Gives the same lines at a deeper level by rewriting the digit after each line end: by 1
        // turns "1 CONC" into "2 CONC", by 2 into "3 CONC". The values hold no line ends, so only
        // real line starts match, and stepping 3 on passes the place just changed.
        auto deeper = [&body](int by) {
            std::string moved = body;
            for (size_t at = 0; (at = moved.find("\n1 ", at)) != std::string::npos; at += 3)
                moved[at + 1] = static_cast<char>('1' + by);
            return moved;
        };
        // The same run thus stands in three places: under the note record, under a person's own
        // note and under a note of an event. The second person has only the pointer, so the
        // record's text must reach that person whole.
        file += "\n0 @I1@ INDI\n1 NOTE start" + deeper(1) + "\n1 BIRT\n2 NOTE start" + deeper(2) +
                "\n0 @I2@ INDI\n1 NOTE @N1@\n0 TRLR\n";
        conn.Execute("DELETE FROM Units; DELETE FROM Notices");
        ASSERT_EQ(ImportText(file), GedcomImporter::Result::Imported);
        for (int person : {1, 2})
            EXPECT_EQ(Text("SELECT NoteText FROM Notices WHERE Tag = 'NOTE' AND UnitId = ?1", {person}),
                      wxString::FromUTF8(joined));
        // An event's note may end in either column, a short one in the description, so whichever
        // is filled is compared.
        EXPECT_EQ(Text("SELECT coalesce(NoteText, Description) FROM Notices WHERE Tag = 'BIRT'"),
                  wxString::FromUTF8(joined));
        // A line nothing took would be logged with its tag, so the word CONC in the log would mean
        // that a piece of a run was left over.
        EXPECT_FALSE(Log().Contains("CONC")) << "every continuation line is taken";
    }

    conn.Execute("DELETE FROM Units; DELETE FROM Notices");
    std::string file = "0 HEAD\n0 @I1@ INDI\n1 NAME Per /Ek/\n1 NOTE ";
    // 17 Mi letters, one Mi more than a line may have.
    file.append(17 << 20, 'x');
    ASSERT_EQ(ImportText(file + "\n1 SEX M\n0 TRLR\n"), GedcomImporter::Result::Imported);
    // The line is kept up to the cap, "1 NOTE " included.
    EXPECT_EQ(Int("SELECT length(NoteText) FROM Notices WHERE Tag = 'NOTE'"), (16 << 20) - 7);
    // The rest of the cut line is passed over and not taken for a line of its own, so the SEX line
    // after it is read as usual. The log's "Rad 4" is the NOTE line, after HEAD, INDI and NAME.
    EXPECT_EQ(Text("SELECT Sex FROM Units"), "M");
    EXPECT_TRUE(Log().Contains(wxString::FromUTF8("Rad 4: raden är längre än"))) << Log();
}

// Goes without the fixture because every file gets a database and a log of its own, numbered by
// index, so nothing has to be cleared in between.
TEST(GedcomImportFiles, EveryTestFileEndsWithADatabaseThatOpens) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    const std::vector<wxString> names = {"ansi-cp1252-ftm17.ged",
                                         "calendar-dates.ged",
                                         "cont-conc.ged",
                                         "date-dual-years.ged",
                                         "indented-lines.ged",
                                         "relationships-complex.ged",
                                         "structural-edge-cases.ged",
                                         "vendor-ftm.ged",
                                         "vendor-legacy.ged",
                                         "xref-case.ged"};
    // The damaged files: what each must give.
    const struct Damaged {
        const char* name;
        int persons;
        // An exact number, so a new or a missing log line for one of these files fails even if the
        // quoted one is still there.
        int logLines;         // below the log's header
        const char* logged;   // one of them
        const char* message;  // the last message, "" for none
    } damaged[] = {
        {"blank-lines", 2, 0, "", ""},
        {"circular-reference", 3, 4, "@I1@ INDI: rad 8: FAMC @F1@: personen är make eller maka i familjen",
         "3 familjer med man"},
        {"duplicate-xref", 1, 11, "@I1@ INDI: rad 8: id finns redan i en tidigare post", "3 poster i GEDCOM"},
        {"invalid-level", 1, 1, "INVALID: Deep nesting beyond reasonable limit", ""},
        {"invalid-xref", 1, 1, "@I1@ INDI: rad 6: FAMC @F999@: familjen finns inte i filen", ""},
        {"level-jump-skip", 1, 1, "@I1@ INDI|BIRT|||DATE: 1 JAN 1900", ""},
        {"level-jump-subordinate", 1, 1, "@I1@ INDI|DEAT||PLAC: London, England", ""},
        {"level-over-99", 1, 2, "CONT: level one hundred one", ""},
        {"missing-header", 1, 0, "", ""},
        {"missing-xref", 1, 0, "", ""},
        {"unterminated-xref", 0, 2, "|NAME: John /Doe/", ""},
    };
    // Counts over both loops, so no two files share a database name.
    int index = 0;
    // The results come back through references. The log is read as bytes, so that line ends can be
    // counted and UTF-8 pieces found.
    auto import = [&](const wxString& name, int& persons, std::string& log) {
        wxString dbPath = home.File(wxString::Format("t%d.plb", ++index));
        const wxString logPath = home.File(wxString::Format("t%d.log", index));
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        {
            // The block ends the importer and then its connection before the file is opened again.
            // What is counted afterwards is therefore what reached the file, not what the first
            // connection still held.
            db::Connection conn;
            conn.Open(dbPath);
            GedcomImporter importer(conn, testing_support::FixturePath("gedcom/" + name), logPath);
            EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        }
        db::Connection reopened;
        reopened.Open(dbPath);
        persons = reopened.QueryValue("SELECT COUNT(*) FROM Units").AsInt();
        log = testing_support::ReadFileBytes(logPath);
    };
    for (const wxString& name : names) {
        SCOPED_TRACE(name);
        int persons = 0;
        std::string log;
        import(name, persons, log);
        // The comparison runs both ways: every other file must give at least one person, and the
        // one with notes only must give none.
        EXPECT_EQ(persons > 0, name != "xref-case.ged");  // that file holds notes only
    }
    // Here the exact number of persons is known for each file, down to 0 where the only person's
    // id is not closed.
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.name);
        const size_t messagesBefore = uiScope->Messages().size();
        int persons = 0;
        std::string log;
        import(wxString("malformed/") + d.name + ".ged", persons, log);
        EXPECT_EQ(persons, d.persons);
        // The header line and the empty line after it come first.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n') - 2, d.logLines) << log;
        // An empty text is found in any log, so for the files without log lines it is the count
        // above that does the checking.
        EXPECT_NE(log.find(d.logged), std::string::npos) << log;
        testing_support::ExpectLastMessage(uiScope.Script(), messagesBefore, d.message);
    }
}

}  // namespace
