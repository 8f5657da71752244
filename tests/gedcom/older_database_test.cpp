// The conversion of an older-version database, on SQLite files built by the scripts in fixtures/older.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <wx/filename.h>

#include "core/Log.h"
#include "core/TemplateDatabase.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"

namespace {

using Result = OlderDatabaseConversion::Result;

wxString StepText(unsigned id) {
    return pf::LoadResourceString(id);
}

class OlderConversion : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        target = home.File("Ny släkt.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), target));
        SetLogFile(home.File("Pelloran.log"));
    }
    void TearDown() override { SetLogFile(wxString()); }

    // The older file of one case script; its bytes before the run.
    void MakeOlder(const char* script) {
        older = home.File("older.mdb");
        if (wxFileExists(older))
            wxRemoveFile(older);
        db::Connection conn;
        conn.Open(older, db::Connection::Mode::Create);
        for (const char* part : {"older/tables.sql", script}) {
            const std::string sql = testing_support::ReadFileBytes(testing_support::FixturePath(part));
            ASSERT_FALSE(sql.empty()) << part;
            conn.Execute(wxString::FromUTF8(sql));
        }
        conn.Close();
        olderBytes = testing_support::ReadFileBytes(older);
    }

    Result Convert() {
        OlderDatabaseConversion conversion(older, target, &progress);
        const Result result = conversion.Run();
        lost = conversion.PicturesLost();
        db.Open(target);
        EXPECT_EQ(testing_support::ReadFileBytes(older), olderBytes) << "the older file was written";
        return result;
    }

    wxString Text(const wxString& sql, const db::Params& params = {}) {
        return db.QueryValue(sql, params).AsString();
    }
    int Int(const wxString& sql, const db::Params& params = {}) { return db.QueryValue(sql, params).AsInt(); }
    bool IsNull(const wxString& sql, const db::Params& params = {}) {
        return db.QueryValue(sql, params).IsNull();
    }
    // One Notices column of a person's notice.
    wxString Notice(int unit, int row, const char* column) {
        return Text(wxString::Format("SELECT %s FROM Notices WHERE UnitId = %d AND NoticeRow = %d", column,
                                     unit, row));
    }
    wxString Log() { return wxString::FromUTF8(testing_support::ReadFileBytes(home.File("Pelloran.log"))); }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope ui;
    testing_support::RecordingProgress progress;
    wxString older, target;
    std::string olderBytes;
    db::Connection db;
    int lost = 0;
};

TEST_F(OlderConversion, NoticesBecomeRowsBySourceTagAddressAndText) {
    MakeOlder("older/notices.sql");
    ASSERT_EQ(Convert(), Result::Completed);

    // The first NOTE is the person's source and no notice; the later ones and a cited source find it again
    // whatever their case.
    const int source = Int("SELECT SourceId FROM Units WHERE UnitId = 1");
    EXPECT_GT(source, 0);
    EXPECT_EQ(Text("SELECT SourceNote FROM Sources WHERE SourceId = ?", {source}), "Kyrkbok A");
    EXPECT_EQ(Int("SELECT count(*) FROM Notices WHERE UnitId = 1 AND NoticeRow IN (1, 4)"), 0);
    EXPECT_EQ(Notice(1, 3, "SourceId"), wxString::Format("%d", source));
    EXPECT_EQ(Notice(1, 5, "SourceId"), wxString::Format("%d", source));
    // A NOTE after a notice that has a source is a SOUR notice of its own.
    EXPECT_EQ(Notice(1, 6, "Tag"), "SOUR");
    EXPECT_EQ(Notice(1, 6, "NoteText"), "Egen anteckning");
    // A long source is stored anew for every citation.
    EXPECT_NE(Notice(1, 12, "SourceId"), Notice(1, 13, "SourceId"));
    EXPECT_EQ(Int("SELECT count(*) FROM Sources"), 3);

    // " Vigsel" names the kind of event.
    EXPECT_EQ(Notice(1, 2, "NoticeType"), "Vigsel");
    EXPECT_TRUE(IsNull("SELECT Description FROM Notices WHERE UnitId = 1 AND NoticeRow = 2"));
    // A short occupation without a remark is the description; a long one stays a text.
    EXPECT_EQ(Notice(1, 3, "Description"), "Smed i Byn och Torp");
    EXPECT_TRUE(IsNull("SELECT NoteText FROM Notices WHERE UnitId = 1 AND NoticeRow = 3"));
    EXPECT_EQ(Notice(1, 5, "length(NoteText)"), "300");
    EXPECT_TRUE(IsNull("SELECT Description FROM Notices WHERE UnitId = 1 AND NoticeRow = 5"));

    const struct {
        int row;
        const char* tag;
    } tags[] = {{7, "NOTE"}, {8, "EVEN"}, {9, "RESI"}, {12, "EDUC"}};
    for (const auto& t : tags)
        EXPECT_EQ(Notice(1, t.row, "Tag"), t.tag) << t.row;
    EXPECT_EQ(Notice(1, 7, "Description"), "Anm");
    EXPECT_EQ(Notice(1, 7, "NoteText"), "Fri text");
    EXPECT_TRUE(
        IsNull("SELECT coalesce(Description, NoticeType) FROM Notices WHERE UnitId = 1 AND NoticeRow = 8"));

    // Addresses: a town alone is the post office; four lines are split; seven stay whole.
    EXPECT_EQ(Notice(1, 9, "PostOffice"), wxString::FromUTF8("Borgå"));
    EXPECT_TRUE(IsNull("SELECT coalesce(Place, Address) FROM Notices WHERE UnitId = 1 AND NoticeRow = 9"));
    EXPECT_EQ(Notice(1, 10, "Address"), "Anna Berg\r\nStorgatan 5");
    EXPECT_EQ(Notice(1, 10, "postalcode || '|' || PostOffice || '|' || Country"), "12345|Byn|Sverige");
    EXPECT_EQ(Notice(1, 11, "Address"), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
    EXPECT_TRUE(
        IsNull("SELECT coalesce(PostOffice, Place) FROM Notices WHERE UnitId = 1 AND NoticeRow = 11"));

    // Persons: sex, group, names; the one without an id and the notices without a person are left out.
    EXPECT_EQ(Int("SELECT count(*) FROM Units"), 3);
    EXPECT_EQ(Text("SELECT group_concat(Sex, '') FROM (SELECT Sex FROM Units ORDER BY UnitId)"), "MFF");
    EXPECT_EQ(Text("SELECT Prefix || ' ' || Givenname || ' ' || Surname FROM Units WHERE UnitId = 1"),
              "af Karl Berg");
    EXPECT_EQ(Int("SELECT count(DISTINCT GroupId) FROM Units WHERE UnitId IN (1, 2)"), 1);
    EXPECT_EQ(Text("SELECT Name FROM Groups"), wxString::FromUTF8("Släkten"));
    EXPECT_EQ(Int("SELECT count(*) FROM Notices WHERE UnitId NOT IN (1, 2, 3)"), 0);
    EXPECT_TRUE(IsNull("SELECT Surname FROM Units WHERE UnitId = 3"));
    EXPECT_TRUE(IsNull("SELECT Surname FROM Notices WHERE UnitId = 2 AND NoticeRow = 2"));

    // First and last events: the lower of two births, a christening or burial only without the other.
    EXPECT_EQ(Text("SELECT FirstDate || FirstTag || LastDate || LastTag FROM Units WHERE UnitId = 2"),
              "18490101BIRT19200101DEAT");
    EXPECT_EQ(Text("SELECT FirstDate || FirstTag || LastDate || LastTag FROM Units WHERE UnitId = 3"),
              "18800303CHR19500505BURI");
    EXPECT_EQ(Int("SELECT NoticeRow FROM Notices WHERE UnitId = 3 AND Tag = 'BURI'"), 0);

    const wxString log = Log();
    EXPECT_TRUE(log.Contains("1 null lines in Person table"));
    EXPECT_TRUE(log.Contains("1 null order fields in Notice table"));
    EXPECT_TRUE(log.Contains("3 Units converted"));
    EXPECT_TRUE(log.Contains("Conversion completed"));
    // No marriages: the run passes them without a step of their own.
    for (const auto& step : progress.steps)
        EXPECT_FALSE(step.percent > 60 && step.percent < 95) << step.percent;
    EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(OlderConversion, PicturesBecomeFilesInTheMediaFolder) {
    MakeOlder("older/pictures.sql");
    ASSERT_EQ(Convert(), Result::Completed);
    const wxString folder = home.File("Ny släkt_files");
    EXPECT_EQ(testing_support::ReadFileBytes(folder + "/Person 1 Row 3.gif"),
              std::string("GIF89a\x01\x00\x01\x00\x00\xff\x00", 13));
    EXPECT_TRUE(wxFileExists(folder + "/Person 2 Row 1.gif"));
    EXPECT_TRUE(testing_support::ReadFileBytes(folder + "/Person 2 Row 1.gif").empty());
    EXPECT_EQ(Notice(1, 3, "MediaFilename"), "Person 1 Row 3.gif");
    EXPECT_EQ(Notice(1, 3, "MediaTitle"), wxString::FromUTF8("Porträtt"));
    EXPECT_EQ(Notice(2, 1, "MediaFilename"), "Person 2 Row 1.gif");
    EXPECT_EQ(Text("SELECT mediapath FROM VemoVariables"), wxString::FromUTF8("Ny släkt_files"));
    EXPECT_EQ(Text("SELECT OwnerInfo FROM VemoVariables"), wxString::FromUTF8("Ägare: Karl Berg"));
}

// A picture that cannot be written is told once; the others are counted and the run goes on.
TEST_F(OlderConversion, PicturesThatCannotBeWrittenAreToldOnceAndCounted) {
    MakeOlder("older/pictures.sql");
    // A file where the media folder should be.
    std::FILE* blocker = std::fopen(home.File("Ny släkt_files").utf8_string().c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    ui->ExpectMessage(ui::Answer::Ok, "Person 1 Row 3.gif");
    ASSERT_EQ(Convert(), Result::Completed);
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(ui->Messages().size(), 1u);
    EXPECT_TRUE(Log().Contains("2 pictures could not be written"));
    EXPECT_EQ(Int("SELECT count(*) FROM Units"), 2);
}

TEST_F(OlderConversion, MarriagesAndParentsFromBothSidesOfEachLink) {
    MakeOlder("older/marriages.sql");
    ui->ExpectMessage(ui::Answer::Ok,
                      wxString::FromUTF8("2 släktskap hittades för obefintliga släktingar. Avlägsnat"));
    ASSERT_EQ(Convert(), Result::Completed);

    auto marriage = [this](int husband, const char* columns) {
        return Text(wxString::Format("SELECT %s FROM Relations WHERE Tag = 'MARR' AND UnitIdA = %d", columns,
                                     husband));
    };
    EXPECT_EQ(Int("SELECT count(*) FROM Relations WHERE Tag = 'MARR'"), 3);
    EXPECT_EQ(marriage(1, "UnitIdB || '|' || Description || '|' || BeginFromDate || '|' || BeginPlace"),
              "2|{A}a{B}b{$$}|19000101|Byn");
    EXPECT_EQ(marriage(1, "(SELECT SourceNote FROM Sources WHERE SourceId = Relations.SourceId)"),
              "Vigselbok");
    EXPECT_EQ(marriage(3,
                       "Description || '|' || BeginFromDate || '|' || BeginPlace || '|' || RelationRowA || "
                       "'|' || RelationRowB"),
              "lika|19100202|Stad|0|2");
    EXPECT_EQ(marriage(3, "(SELECT SourceNote FROM Sources WHERE SourceId = Relations.SourceId)"),
              "Annan bok");
    EXPECT_EQ(marriage(5, "BeginType"), "Vigsel");
    EXPECT_TRUE(IsNull("SELECT Description FROM Relations WHERE UnitIdA = 5"));

    EXPECT_EQ(Text("SELECT group_concat(UnitIdB, ',') FROM (SELECT UnitIdB FROM Relations WHERE Tag = 'CHIL' "
                   "AND UnitIdA = 9 ORDER BY UnitIdB)"),
              "1,2");
    EXPECT_TRUE(IsNull("SELECT Description FROM Relations WHERE Tag = 'CHIL'"));
    EXPECT_EQ(Int("SELECT count(*) FROM Relations WHERE UnitIdA IN (7, 50) OR UnitIdB IN (7, 50)"), 0);
    EXPECT_TRUE(Log().Contains("1 null order fields in Relations table"));
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;

    // The bar: persons from 10 to 60, the marriages between 70 and 80 (both rows of a couple count).
    std::vector<int> positions;
    for (const auto& step : progress.steps)
        positions.push_back(step.percent);
    std::vector<wxString> texts;
    for (unsigned id : {IDS_OLDER_START, IDS_OLDER_PICTURES, IDS_OLDER_PERSONS, IDS_OLDER_RELATIONS,
                        IDS_OLDER_CLEANUP, IDS_OLDER_DONE})
        texts.push_back(StepText(id));
    EXPECT_EQ(progress.texts, texts);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
    const auto marriageStep = std::find(positions.begin(), positions.end(), 70 + 20 * 1 / 8);
    EXPECT_NE(marriageStep, positions.end());
    EXPECT_EQ(*(std::find(positions.begin(), positions.end(), 95) - 1), 70 + 20 * 4 / 8);
}

// A stop asked for while the pictures are written: the pictures, the owner values and the first person
// are still converted, with his first date, then the run ends as a success without relations.
TEST_F(OlderConversion, StopDuringThePicturesConvertsTheFirstPersonOnly) {
    MakeOlder("older/pictures.sql");
    progress.stopWhen = [this] { return progress.text == StepText(IDS_OLDER_PICTURES); };
    ASSERT_EQ(Convert(), Result::Stopped);
    EXPECT_TRUE(wxFileExists(home.File("Ny släkt_files/Person 2 Row 1.gif")));
    EXPECT_EQ(Text("SELECT OwnerInfo FROM VemoVariables"), wxString::FromUTF8("Ägare: Karl Berg"));
    EXPECT_EQ(Int("SELECT count(*) FROM Units"), 1);
    EXPECT_EQ(Int("SELECT count(*) FROM Relations"), 0);
    EXPECT_EQ(Text("SELECT FirstDate || FirstTag FROM Units"), "18200304BIRT");
    EXPECT_FALSE(Log().Contains("Conversion completed"));
}

TEST_F(OlderConversion, StopDuringTheRelationsIsTooLate) {
    MakeOlder("older/marriages.sql");
    progress.stopWhen = [this] { return progress.text == StepText(IDS_OLDER_RELATIONS); };
    ui->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("släktskap hittades"));
    ASSERT_EQ(Convert(), Result::Completed);
    EXPECT_EQ(Int("SELECT count(*) FROM Relations"), 5);
    EXPECT_EQ(progress.steps.back().text, StepText(IDS_OLDER_DONE));
}

TEST_F(OlderConversion, AFileWithoutSttOrANewDatabaseWithoutTablesFails) {
    older = home.File("older.mdb");
    {
        db::Connection conn;
        conn.Open(older, db::Connection::Mode::Create);
        conn.Execute("CREATE TABLE person (id INTEGER)");
    }
    olderBytes = testing_support::ReadFileBytes(older);
    ui->ExpectMessage(ui::Answer::Ok, "STT");
    EXPECT_EQ(Convert(), Result::Failed);
    db.Close();

    MakeOlder("older/pictures.sql");
    target = home.File("tom.plb");
    {
        db::Connection conn;
        conn.Open(target, db::Connection::Mode::Create);
        conn.Execute("CREATE TABLE VemoVariables (OwnerInfo TEXT, mediapath TEXT)");
    }
    ui->ExpectMessage(ui::Answer::Ok, "(COM)Failed to import");
    EXPECT_EQ(Convert(), Result::Failed);
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

// The persons and the relations are read beside the notices: a failure is still told as the order of the
// tables meets it (persons, notices, relations), once, and nothing is converted.
TEST_F(OlderConversion, TheFirstTableThatCannotBeReadIsTheOneTold) {
    const struct {
        std::vector<const char*> missing;
        const char* told;
    } cases[] = {
        {{"relations"}, "relations"}, {{"relations", "notice"}, "notice"}, {{"notice", "person"}, "person"}};
    for (const auto& c : cases) {
        MakeOlder("older/marriages.sql");
        {
            db::Connection conn;
            conn.Open(older);
            for (const char* table : c.missing)
                conn.Execute(wxString::Format("ALTER TABLE %s RENAME TO %s_old", table, table));
        }
        olderBytes = testing_support::ReadFileBytes(older);
        const size_t shown = ui->Messages().size();
        ui->ExpectMessage(ui::Answer::Ok, wxString::Format("ingen tabell %s.", c.told));
        EXPECT_EQ(Convert(), Result::Failed) << c.told;
        EXPECT_EQ(ui->Messages().size(), shown + 1) << c.told;
        EXPECT_EQ(Int("SELECT count(*) FROM Units"), 0) << c.told;
        db.Close();
    }
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

// A view of the file's own that recursed without end grew to gigabytes while the dialog's Avbryt could not
// stop it: such a file is refused before any table is read, with one Swedish message naming it.
TEST_F(OlderConversion, AFileWithAQueryOfItsOwnIsRefusedBeforeItRuns) {
    MakeOlder("older/pictures.sql");
    {
        db::Connection conn;
        conn.Open(older);
        conn.Execute("ALTER TABLE person RENAME TO persons");
        conn.Execute(
            "CREATE VIEW person AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n "
            "AS "
            "id, 'INDI' AS type, NULL AS prefix, hex(zeroblob(1000)) AS last, NULL AS first, 1 AS sex, NULL "
            "AS "
            "\"group\" FROM r ORDER BY n DESC");
    }
    olderBytes = testing_support::ReadFileBytes(older);
    ui->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Den äldre databasen"));
    EXPECT_EQ(Convert(), Result::Failed);
    ASSERT_EQ(ui->Messages().size(), 1u);
    EXPECT_TRUE(ui->Messages()[0].text.Contains(older));
    EXPECT_TRUE(ui->Messages()[0].text.Contains("vyn \"person\"")) << ui->Messages()[0].text;
    EXPECT_EQ(Int("SELECT count(*) FROM Units"), 0);
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

}  // namespace
