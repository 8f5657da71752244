#include <gtest/gtest.h>

#include <fstream>

#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "gedcom/ImportGedcom.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class GedcomImport : public ::testing::Test {
protected:
    void SetUp() override {
        dbPath = home.File("ny.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        conn.Open(dbPath);
    }
    GedcomImporter::Result Import(const wxString& gedPath, bool allMarriages = false) {
        GedcomImporter importer(conn, gedPath, home.File("ny.log"));
        importer.m_bAllMarriages = allMarriages;
        GedcomImporter::Result result = importer.Run();
        persons = importer.GetPersonCount();
        return result;
    }
    GedcomImporter::Result ImportText(const std::string& text, bool allMarriages = false) {
        wxString path = home.File("in.ged");
        std::ofstream(path.utf8_string(), std::ios::binary) << text;
        return Import(path, allMarriages);
    }
    wxString Text(const wxString& sql, const db::Params& params = {}) {
        return conn.QueryValue(sql, params).AsString();
    }
    int Int(const wxString& sql, const db::Params& params = {}) {
        return conn.QueryValue(sql, params).AsInt();
    }
    wxString Log() {
        return wxString(testing_support::ReadFileBytes(home.File("ny.log")).c_str(), wxConvISO8859_1);
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    wxString dbPath;
    db::Connection conn;
    int persons = 0;

    bool Holds(const char* utf8) {
        wxString pattern = "%" + wxString::FromUTF8(utf8) + "%";
        return Int("SELECT (SELECT COUNT(*) FROM Units WHERE Givenname || Surname LIKE ?1) + "
                   "(SELECT COUNT(*) FROM Notices WHERE IFNULL(Givenname,'') || IFNULL(Surname,'') || "
                   "IFNULL(Description,'') || IFNULL(Place,'') || IFNULL(NoteText,'') LIKE ?1) + "
                   "(SELECT COUNT(*) FROM Sources WHERE SourceNote LIKE ?1)",
                   {pattern}) > 0;
    }
};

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

TEST_F(GedcomImport, RecordsBecomeRows) {
    ASSERT_EQ(ImportText(kFamily), GedcomImporter::Result::Imported);
    EXPECT_EQ(persons, 3);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 3);
    EXPECT_EQ(Text("SELECT Surname FROM Units WHERE UnitId = 1"), "Berg");
    EXPECT_EQ(Text("SELECT Surname FROM Notices WHERE UnitId = 1 AND Tag = 'NAME'"), "Lind");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = 'NAME'"), 1);
    EXPECT_EQ(Text("SELECT FromDate || FromDatePrefix || Place FROM Notices WHERE Tag = 'BIRT'"),
              wxString::FromUTF8("1900ABTBorgå"));
    EXPECT_EQ(Text("SELECT FirstDate || FirstTag FROM Units WHERE UnitId = 1"), "1900BIRT");
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'MILT'"), "Stockholm");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag = 'ABCDEFGHIJKLMNO'"), 1);
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'OCCU'"), "Smed");
    EXPECT_EQ(Text("SELECT Description FROM Notices WHERE Tag = 'DEAT'"), "@#DHEBREW@ 5700");
    EXPECT_EQ(Text("SELECT Description || '/' || NoteText FROM Notices WHERE Tag = 'RESI'"), "kort/andra");
    EXPECT_EQ(Text("SELECT NoteText FROM Notices WHERE Tag = 'NOTE' AND UnitId = 1"), "text");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE UnitId = 0"), 0);
    EXPECT_EQ(Text("SELECT OwnerInfo FROM VemoVariables"), wxString::FromUTF8("Ägare"));
    EXPECT_EQ(Text("SELECT OwnerName FROM VemoVariables"), "Karl  Berg");
    EXPECT_EQ(Text("SELECT SourceNote FROM Sources WHERE SourceId = 1"), "TITL: Kyrkobok. ");
    EXPECT_EQ(Int("SELECT SourceId FROM Units WHERE UnitId = 1"), 1);

    // Karl is the husband although his FAMS came before his SEX.
    EXPECT_EQ(Text("SELECT EndType || UnitIdA || UnitIdB FROM Relations WHERE Tag = 'MARR'"), "DIV21");
    EXPECT_EQ(Int("SELECT RelationRowA FROM Relations WHERE Tag = 'MARR'"), 1);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL' AND Description = 'foster'"), 2);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE UnitIdA = 4 OR UnitIdB = 4"), 0);

    // The log is written in the text character-set setting; its ASCII parts are enough here.
    wxString log = Log();
    EXPECT_NE(log.Find(" som inte tagits med i GEDCOM importen\r\n\r\n"), wxNOT_FOUND);
    EXPECT_NE(log.Find("@I1@ INDI|OCCU|DATE: 31 FOO 1900"), wxNOT_FOUND);
    bool orphanMessage = false;
    for (const auto& m : uiScope->Messages())
        orphanMessage |=
            m.text == wxString::FromUTF8("1 släktskap hittades för obefintliga släktingar. Avlägsnat");
    EXPECT_TRUE(orphanMessage);
}

TEST_F(GedcomImport, ChildrenWithoutMarriageEventNeedTheOption) {
    const char text[] =
        "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
    ImportText(text);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'MARR'"), 0);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL'"), 2);
    EXPECT_EQ(Int("SELECT MIN(RelationId) FROM Relations WHERE Tag = 'CHIL'"),
              GedcomImporter::GetTableSize(2) + 1);
}

// Our older export wrote "3 ADOP FATH"/"MOTH" where GEDCOM has HUSB/WIFE; both spellings must give the
// same rows: the adopting parent's row says "adopted", the other parent keeps no row.
TEST_F(GedcomImport, AdoptingParentInBothSpellings) {
    struct Case {
        const char* parent;
        const char* rows;  // description per parent, father first ("-": no row)
    };
    const Case cases[] = {{"HUSB", "adopted/-"},
                          {"FATH", "adopted/-"},
                          {"WIFE", "-/adopted"},
                          {"MOTH", "-/adopted"},
                          {"BOTH", "adopted/adopted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        for (const char* table : {"Units", "Notices", "Relations"})
            conn.Execute(wxString("DELETE FROM ") + table);
        ImportText(
            std::string("0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @I3@ INDI\n1 ADOP\n2 FAMC @F1@\n3 ADOP ") +
            c.parent + "\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
        auto row = [&](int parent) {
            return Text(
                "SELECT IFNULL((SELECT IFNULL(Description, '') FROM Relations WHERE Tag = 'CHIL' AND "
                "UnitIdA = 3 AND UnitIdB = ?), '-')",
                {parent});
        };
        EXPECT_EQ(row(1) + "/" + row(2), wxString(c.rows));
    }
}

// Standard attributes come as GEDCOM writes them or, from our older export, with a leading underscore;
// both give the same notice. User tags keep their own name without the underscore.
TEST_F(GedcomImport, AttributeTagsWithAndWithoutUnderscore) {
    std::string text = "0 HEAD\n0 @I1@ INDI\n";
    const char* const tags[] = {"CAST", "DSCR", "EDUC", "NATI", "NCHI", "NMR", "OCCU",
                                "PROP", "RELI", "SSN",  "TITL", "PHOT", "XYZ"};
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
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Notices WHERE Tag LIKE '\\_%' ESCAPE '\\'"), 0);
}

// The import rebuilds the tables' indexes after loading; every way out must leave them as the template has
// them: a full run, a cancel, and a database error half-way (a repeated person id breaks the key).
TEST_F(GedcomImport, IndexesSurviveEveryEnd) {
    const wxString indexSql =
        "SELECT group_concat(name || ':' || sql, ';') FROM (SELECT name, sql FROM "
        "sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)";
    const wxString expected = Text(indexSql);
    ASSERT_NE(expected.Find("Notices_Tag_FromDate:CREATE INDEX"), wxNOT_FOUND);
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
            int records = 0;
            importer.m_progress = [&](int) { return !cancel || ++records < 2; };
            EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
            EXPECT_FALSE(conn.InTransaction());
            EXPECT_EQ(Text(indexSql), expected);
            EXPECT_EQ(Text("SELECT Surname FROM Units WHERE UnitId = 1"), "B");
        }
    }
}

TEST_F(GedcomImport, LastSourceWithoutTrailerIsWrittenAndIndentedRecordsStart) {
    const char text[] = "0 HEAD\n  0 @I1@ INDI\n1 SOUR @S1@\n\t0 @I2@ INDI\n0 @S1@ SOUR\n1 TITL A";
    ImportText(text);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 2);
    EXPECT_EQ(Int("SELECT SourceId FROM Units WHERE UnitId = 1"), 1);
    EXPECT_EQ(Text("SELECT SourceNote FROM Sources"), "TITL: A. ");
}

TEST_F(GedcomImport, CancelStopsAfterTheCurrentRecordAndKeepsWhatCameBefore) {
    const wxString path = home.File("in.ged");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n";
    GedcomImporter importer(conn, path, home.File("ny.log"));
    int calls = 0;
    std::vector<int> percents;
    importer.m_progress = [&](int percent) {
        percents.push_back(percent);
        return ++calls < 2;
    };
    EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 1);
    for (int p : percents)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    ASSERT_FALSE(uiScope->Messages().empty());
    EXPECT_EQ(uiScope->Messages().back().text, wxString::FromUTF8("TRLR post saknas från GEDCOM filen"));
}

// A status block that asks to cancel at a chosen progress step, as "Avbryt" pressed at that moment would.
struct CancelAtStep : RepoThread {
    int step = 0, cancelAt = 0;
    void OnStep(const wxString&) override {
        if (++step == cancelAt)
            m_nStatus = kCancelRequest;
    }
};

// The dialog's run on a worker thread: the status line and the percent reach the block, and a cancel request
// seen after the second record keeps what the direct cancel above keeps, with the same message.
TEST_F(GedcomImport, RunOnAWorkerFeedsTheBlockAndStopsOnRequest) {
    const wxString path = home.File("in.ged");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n";
    const struct {
        int cancelAt;
        int units;
        size_t messages;
    } cases[] = {{0, 3, 0}, {2, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        conn.Execute("DELETE FROM Units");
        const size_t messagesBefore = uiScope->Messages().size();
        if (c.messages)
            uiScope->ExpectMessage(ui::Answer::Ok, L"TRLR post saknas från GEDCOM filen");
        CancelAtStep job;
        job.cancelAt = c.cancelAt;
        GedcomImportRun run;
        run.m_strSourcePath = path;
        run.m_strTargetPath = dbPath;
        RepoWorker worker;
        worker.Start(job, [&](RepoThread& j) { run.Run(j); });
        worker.Join();
        EXPECT_EQ(job.m_nStatus, WorkerStatus::kFinished);
        EXPECT_EQ(run.m_result, GedcomImporter::Result::Imported);
        EXPECT_EQ(job.m_strText, wxString(L"Hämtas 3 personer från GEDCOM filen"));
        EXPECT_GT(job.m_nPercent, 0);
        EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), c.units);
        EXPECT_EQ(uiScope->Messages().size() - messagesBefore, c.messages);
    }
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

TEST_F(GedcomImport, MissingFileIsReportedNotImported) {
    EXPECT_EQ(Import(home.File("saknas.ged")), GedcomImporter::Result::NotOpened);
    ASSERT_FALSE(uiScope->Messages().empty());
    EXPECT_NE(uiScope->Messages()[0].text.Find("saknas.ged"), wxNOT_FOUND);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 0);
}

TEST_F(GedcomImport, AnselFileGivesEveryPerson) {
    Import(testing_support::FixturePath("gedcom/royal92.ged"));
    EXPECT_EQ(Int("SELECT COUNT(*) FROM Units"), 3010);
}

TEST_F(GedcomImport, AnsiFileKeepsItsLetters) {
    Import(testing_support::FixturePath("gedcom/ansi-cp1252-ftm17.ged"));
    EXPECT_TRUE(Holds("ñ"));
    EXPECT_TRUE(Holds("ó"));
    EXPECT_TRUE(Holds("£"));
}

TEST_F(GedcomImport, IbmPcFileKeepsItsLetters) {
    Import(testing_support::FixturePath("gedcom/ibmpc-cp437-broskeep.ged"));
    EXPECT_TRUE(Holds("é"));
}

TEST_F(GedcomImport, Utf16WithAndWithoutByteOrderMark) {
    const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Åsa /Öberg/\r\n0 TRLR\r\n";
    std::u16string units;
    const std::wstring wide = wxString::FromUTF8(text).ToStdWstring();
    for (wchar_t c : wide)
        units.push_back(static_cast<char16_t>(c));
    for (bool mark : {true, false}) {
        SCOPED_TRACE(mark);
        std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
        for (char16_t u : units) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        conn.Execute("DELETE FROM Units");
        ImportText(bytes);
        EXPECT_EQ(Text("SELECT Givenname || ' ' || Surname FROM Units"), wxString::FromUTF8("Åsa Öberg"));
    }
}

TEST(GedcomImportFiles, EveryTestFileEndsWithADatabaseThatOpens) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    std::vector<wxString> names = {"ansi-cp1252-ftm17.ged",
                                   "calendar-dates.ged",
                                   "cont-conc.ged",
                                   "date-dual-years.ged",
                                   "indented-lines.ged",
                                   "relationships-complex.ged",
                                   "structural-edge-cases.ged",
                                   "vendor-ftm.ged",
                                   "vendor-legacy.ged",
                                   "xref-case.ged"};
    for (const char* m : {"blank-lines", "circular-reference", "duplicate-xref", "invalid-level",
                          "invalid-xref", "level-jump-skip", "level-jump-subordinate", "level-over-99",
                          "missing-header", "missing-xref", "unterminated-xref"})
        names.push_back(wxString("malformed/") + m + ".ged");
    int index = 0;
    for (const wxString& name : names) {
        SCOPED_TRACE(name);
        wxString dbPath = home.File(wxString::Format("t%d.plb", ++index));
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        {
            db::Connection conn;
            conn.Open(dbPath);
            GedcomImporter importer(conn, testing_support::FixturePath("gedcom/" + name),
                                    home.File(wxString::Format("t%d.log", index)));
            EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        }
        db::Connection reopened;
        reopened.Open(dbPath);
        EXPECT_GE(reopened.QueryValue("SELECT COUNT(*) FROM Units").AsInt(), 0);
    }
}

}  // namespace
