// The report sheet's pages without their windows: the saved descriptions and the table numbering, the
// settings page's options and notice marks, the run page's tables, kinds and start, and the report run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/OutsidePrograms.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "core/ZNotepad.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/PersonLoads.h"
#include "platform/AtomicFile.h"
#include "platform/TemporaryFile.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "platform/xml/FreeLater.h"
#include "platform/xml/NodeHeap.h"
#include "reports/RepoLaunch.h"
#include "reports/RepoNumbering.h"
#include "reports/RepoOptions.h"
#include "reports/ReportRun.h"
#include "reports/XmlReports.h"
#include "tests/common/CraftedPictures.h"
#include "tests/common/GatedProgress.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::ReadFileBytes;

class RecordingLauncher : public ProgramLauncher {
public:
    explicit RecordingLauncher(std::vector<wxString>& opened) : m_opened(opened) {}
    pf::ProcessResult OpenWithDefaultApp(const wxString& path) override {
        m_opened.push_back(path);
        pf::ProcessResult result;
        result.started = true;
        return result;
    }

private:
    std::vector<wxString>& m_opened;
};

// Karl Berg and Anna have Eva and Per; Per and Lisa have Nils; Nils and Stina have Olle.
class ReportSheetTest : public testing_support::ReportFixture {
protected:
    ReportSheetTest() {
        InstallLauncher(std::make_unique<RecordingLauncher>(opened));
        karl = AddPerson("M", "Karl");
        anna = AddPerson("F", "Anna", "Ek");
        eva = AddPerson("F", "Eva");
        per = AddPerson("M", "Per");
        lisa = AddPerson("F", "Lisa", "Ek");
        nils = AddPerson("M", "Nils");
        stina = AddPerson("F", "Stina", "Ek");
        olle = AddPerson("M", "Olle");
        Couple(karl, anna, {eva, per});
        Couple(per, lisa, {nils});
        Couple(nils, stina, {olle});
        LoadPerson(&db, karl, proband, true);
    }
    ~ReportSheetTest() override { InstallLauncher(nullptr); }

    void Couple(int husband, int wife, std::initializer_list<int> children) {
        testing_support::InsertRelation(db, "MARR", husband, wife, 1, 1);
        int row = 0;
        for (int child : children) {
            ++row;
            testing_support::InsertRelation(db, "CHIL", child, husband, 1, row);
            testing_support::InsertRelation(db, "CHIL", child, wife, 1, row);
        }
    }
    void NumberTables(int person, const char* sex, int after, int generations) {
        FamilyTables(db).Build(false, 0, nullptr);
        DescendantTables(db).Number(person, sex, after, 1, generations, 0, nullptr);
    }
    int Count(const char* sql) { return db.QueryValue(sql).AsInt(); }
    RepoLaunch Launch() { return RepoLaunch(&db, databasePath, proband, environment); }

    std::vector<wxString> opened;
    CDataPerson proband;
    int karl, anna, eva, per, lisa, nils, stina, olle;
};

// --- The tables page -------------------------------------------------------------------------------------

TEST_F(ReportSheetTest, TheFirstTableProposedLiesAboveEveryTableInUse) {
    RepoNumbering page(&db, proband, &settings);
    EXPECT_EQ(page.Load(), RepoNumbering::Outcome::Stay);
    EXPECT_EQ(page.m_nFirstTable, 1);  // nothing saved, nothing numbered
    EXPECT_EQ(page.m_strName, "Karl Berg");

    // Tables numbered under no saved name (a numbering without a name, or one cut short) are in no range:
    // the next numbering must not hand their numbers out again.
    NumberTables(per, "M", 40, 5);
    db.Execute(
        "INSERT INTO Reports (Description, SubjectId, FirstTableNumber, LastTableNumber) "
        "VALUES ('Gammal', 99, 1, 12)");
    page.Fill();
    EXPECT_EQ(page.m_nFirstTable, 43);
    ASSERT_EQ(page.m_entries.size(), 1u);
    EXPECT_EQ(page.m_entries[0].text, "(1-12) Gammal");
    EXPECT_EQ(page.m_nSelected, -1);  // another proband's report
    EXPECT_FALSE(page.CanChooseAdopted());

    // Stale work tables (relations changed, children ordered) are built again keeping their numbers where
    // the families are built again; a table whose family is gone is named.
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = NULL");
    script->ExpectModal(wxID_OK, "223");
    page.Fill();
    EXPECT_FALSE(db.QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull());
    EXPECT_EQ(db.QueryValue("SELECT group_concat(TableNumber) FROM (SELECT TableNumber FROM WorkFamily WHERE "
                            "TableNumber IS NOT NULL ORDER BY 1)")
                  .AsString(),
              "41,42");
    EXPECT_EQ(page.m_nFirstTable, 43);
    db.Execute("DELETE FROM Relations WHERE Tag = 'MARR' AND UnitIdA = ?", {nils});
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = NULL");
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("1 numrerade ättlingstabeller kunde inte behållas"));
    page.Fill();
    EXPECT_EQ(db.QueryValue("SELECT group_concat(TableNumber) FROM WorkFamily WHERE TableNumber IS NOT NULL")
                  .AsString(),
              "41");

    // Without numbers there is nothing to keep: stale tables are emptied with the ranges that pointed into
    // them.
    db.Execute("UPDATE WorkFamily SET TableNumber = NULL");
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = NULL");
    page.Fill();
    EXPECT_EQ(Count("SELECT count(*) FROM WorkFamily"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Reports WHERE LastTableNumber IS NOT NULL"), 0);
    EXPECT_EQ(page.m_nFirstTable, 1);
    EXPECT_TRUE(page.CanChooseAdopted());
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(ReportSheetTest, SavingADescriptionFindsItsRow) {
    db.Execute(
        "INSERT INTO Reports (Description, SubjectId) VALUES ('Släkten', ?), ('Släkten', ?), "
        "('släkten', ?), ('Annan', ?)",
        {karl, karl, karl, per});
    RepoNumbering page(&db, proband, &settings);
    page.Load();
    EXPECT_EQ(page.m_nSelected, 0);  // the proband's first report

    const struct {
        const char* what;
        int chosen;  // the list row chosen first, -1 for none
        const char* name;
        int savedId;  // the row written, 0 for none
    } cases[] = {
        {"two rows of one name: the lowest", -1, "Släkten", 1},
        {"case counts", -1, "släkten", 3},
        {"a chosen report renamed takes the name", 2, "Nytt namn", 3},
        {"a new name is a new row", -1, "Tredje", 5},
        {"no name: nothing saved and the sheet closes", -1, "", 0},
    };
    for (const auto& c : cases) {
        page.Load();
        if (c.chosen >= 0)
            page.Choose(c.chosen);
        RepoNumbering::Typed typed;
        typed.name = wxString::FromUTF8(c.name);
        typed.note = "Förklaring";
        const int rows = Count("SELECT count(*) FROM Reports");
        const RepoNumbering::Outcome outcome = page.SaveDescription(typed);
        EXPECT_EQ(outcome, c.savedId ? RepoNumbering::Outcome::Stay : RepoNumbering::Outcome::Close)
            << c.what;
        if (!c.savedId) {
            EXPECT_EQ(Count("SELECT count(*) FROM Reports"), rows) << c.what;
            continue;
        }
        EXPECT_EQ(page.m_nReportId, c.savedId) << c.what;
        db::Recordset rs =
            db.Query("SELECT Description, NoteText, SubjectId FROM Reports WHERE ReportId = ?", {c.savedId});
        ASSERT_FALSE(rs.IsEOF()) << c.what;
        EXPECT_EQ(db::VariantToString(rs[0]), wxString::FromUTF8(c.name)) << c.what;
        EXPECT_EQ(db::VariantToString(rs[1]), wxString::FromUTF8("Förklaring")) << c.what;
        EXPECT_EQ(db::VariantToInt(rs[2]), karl) << c.what;
    }
}

TEST_F(ReportSheetTest, ChoosingAnotherProbandsReportChangesTheSharedProband) {
    NumberTables(per, "M", 6, 2);  // the work tables are valid: the saved range stays
    db.Execute(
        "INSERT INTO Reports (Description, SubjectId, NoteText, FirstTableNumber, LastTableNumber) "
        "VALUES ('Pers tavlor', ?, 'Om Per', 7, 9)",
        {per});
    RepoNumbering page(&db, proband, &settings);
    page.Load();
    ASSERT_EQ(page.m_entries.size(), 1u);
    EXPECT_EQ(page.m_entries[0].text, "(7-9) Pers tavlor");
    EXPECT_EQ(page.Choose(0), RepoNumbering::Outcome::Stay);
    EXPECT_EQ(proband.UnitId, per);
    EXPECT_EQ(proband.FormatName(2), "Per Berg");
    EXPECT_EQ(page.m_strName, "Pers tavlor");
    EXPECT_EQ(page.m_strNote, "Om Per");
    EXPECT_EQ(page.m_nFirstTable, 7);
}

TEST_F(ReportSheetTest, ApplyNumbersTheTablesAndRecordsTheRange) {
    RepoNumbering page(&db, proband, &settings);
    page.Load();
    RepoNumbering::Typed typed;
    typed.name = "Karls tavlor";
    typed.generations = 2;
    typed.firstTable = 5;
    typed.adopted = false;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "2 tabeller är skapade för huvudpersonen Karl Berg");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Stay);
    testing_support::ExpectScriptFinished(script.Script());
    db::Recordset rs = db.Query(
        "SELECT FirstTableNumber, LastTableNumber, SubjectId, WorkFamilyDate FROM Reports WHERE Description "
        "= ?",
        {wxString("Karls tavlor")});
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(db::VariantToInt(rs[0]), 5);
    EXPECT_EQ(db::VariantToInt(rs[1]), 6);
    EXPECT_EQ(db::VariantToInt(rs[2]), karl);
    EXPECT_TRUE(wxDateTime().ParseISOCombined(db::VariantToString(rs[3]), ' ')) << db::VariantToString(rs[3]);
    EXPECT_EQ(settings.GetInt("reportset", "adopted", 1), 0);
    EXPECT_EQ(page.m_nFirstTable, 7);  // refilled: the next numbering starts above

    // A proband whose numbering makes nothing (Eva has no children): told so, no range.
    LoadPerson(&db, eva, proband, true);
    typed.name = "Evas";
    typed.generations = 2;
    typed.firstTable = page.m_nFirstTable;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "Inga tabeller skapades för huvudpersonen Eva Berg");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Stay);
    EXPECT_EQ(Count("SELECT count(*) FROM Reports WHERE Description = 'Evas' AND FirstTableNumber IS NULL"),
              1);

    // Without a name the numbering still runs and the sheet closes; its table is in no saved range, and the
    // next proposal lies above it all the same.
    // A fresh page, so that the numbering's range has no report to go to.
    LoadPerson(&db, nils, proband, true);
    page.Load();
    typed.name.clear();
    typed.firstTable = page.m_nFirstTable;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "1 tabeller");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Close);
    EXPECT_EQ(Count("SELECT max(LastTableNumber) FROM Reports"), 6);
    EXPECT_EQ(page.m_nFirstTable, 8);
    testing_support::ExpectScriptFinished(script.Script());

    // "Avlägsna alla": no saved reports, no tables.
    EXPECT_EQ(page.RemoveAll(), RepoNumbering::Outcome::Stay);
    EXPECT_EQ(Count("SELECT count(*) FROM Reports") + Count("SELECT count(*) FROM WorkFamily"), 0);
    EXPECT_EQ(page.m_nFirstTable, 1);
}

TEST_F(ReportSheetTest, AFirstTableOverTablesInUseIsRefusedWithTheFirstFreeNumber) {
    RepoNumbering page(&db, proband, &settings);
    page.Load();
    RepoNumbering::Typed typed;
    typed.name = "Karls tavlor";
    typed.generations = 2;
    typed.firstTable = 1;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "2 tabeller");
    page.Apply(typed);
    testing_support::ExpectScriptFinished(script.Script());

    // Nils's tables typed over Karl's (1 and 2), at the edge of them, and below the first number; for every
    // generation (0), one, or more than there are.
    LoadPerson(&db, nils, proband, true);
    page.Load();
    for (int generations : {0, 1, 5}) {
        for (int first : {1, 2, 0, -4}) {
            SCOPED_TRACE(testing::Message() << generations << " generations from " << first);
            typed.name = "Nils tavlor";
            typed.generations = generations;
            typed.firstTable = first;
            script->ExpectMessage(ui::Answer::Ok, "Första lediga nummer är 3");
            EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Stay);
            testing_support::ExpectScriptFinished(script.Script());
            EXPECT_EQ(page.m_nFirstTable, 3);
            EXPECT_EQ(page.m_strName, "Nils tavlor");
            EXPECT_EQ(db.QueryValue("SELECT count(*) FROM WorkFamily WHERE SubjectId = ?", {nils}).AsInt(),
                      0);
            EXPECT_EQ(Count("SELECT count(*) FROM Reports WHERE Description = 'Nils tavlor'"), 0);
        }
    }
    EXPECT_EQ(
        db.QueryValue("SELECT group_concat(TableNumber || ':' || SubjectId, ' ') FROM (SELECT DISTINCT "
                      "TableNumber, SubjectId FROM WorkFamily WHERE TableNumber IS NOT NULL ORDER BY 1)")
            .AsString(),
        wxString::Format("1:%d 2:%d", karl, per));

    // From the first free number the numbering runs.
    typed.firstTable = 3;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "1 tabeller är skapade för huvudpersonen Nils");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Stay);
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_EQ(db.QueryValue("SELECT TableNumber FROM WorkFamily WHERE SubjectId = ?", {nils}).AsInt(), 3);
}

TEST_F(ReportSheetTest, NoughtGenerationsNumberEveryGenerationAndANegativeCountIsRefused) {
    RepoNumbering page(&db, proband, &settings);
    page.Load();
    RepoNumbering::Typed typed;
    typed.name = "Negativ";
    typed.generations = -1;
    typed.firstTable = page.m_nFirstTable;
    script->ExpectMessage(ui::Answer::Ok, "negativt");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Refused);
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_EQ(Count("SELECT count(*) FROM Reports") + Count("SELECT count(*) FROM WorkFamily"), 0);

    // Karl's, Per's and Nils's families, three generations down.
    typed.name = "Alla";
    typed.generations = 0;
    script->ExpectModal(wxID_OK, "223");
    script->ExpectMessage(ui::Answer::Ok, "3 tabeller är skapade för huvudpersonen Karl Berg");
    EXPECT_EQ(page.Apply(typed), RepoNumbering::Outcome::Stay);
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_EQ(Count("SELECT count(*) FROM Reports WHERE Description = 'Alla' AND FirstTableNumber = 1 AND "
                    "LastTableNumber = 3"),
              1);
}

// --- The settings page -----------------------------------------------------------------------------------

TEST_F(ReportSheetTest, TheSettingsPageReadsAndWritesTheGroup) {
    RepoOptions page(&settings, "SE");
    page.Fill();
    ASSERT_FALSE(page.m_types.empty());
    wxArrayString unitTexts;
    for (const wxString& line : GetTypeDefinitionLines())
        if (line.Upper().StartsWith("UNITS\t"))
            unitTexts.Add(wxSplit(line, '\t', '\0')[5]);
    ASSERT_EQ(page.m_types.size(), unitTexts.size());
    EXPECT_EQ(page.m_types[page.m_nType].tag, "INDI");
    EXPECT_EQ(page.m_types[0].text, unitTexts[0]);
    EXPECT_EQ(page.m_strStylesheet, "XML-Fil");

    // The notice marks: a mark cell flips and is stored; the text column and beside the rows change nothing.
    ASSERT_FALSE(page.m_notices.empty());
    const wxString before = page.m_notices[0][2];
    EXPECT_TRUE(page.ClickNotice(0, 2));
    EXPECT_NE(page.m_notices[0][2], before);
    settings.SelectNotice(0);
    EXPECT_EQ(settings.GetNoticeMain() == "1", page.m_notices[0][2] == "X");
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{-1, 2}, std::pair{0, -1},
                                      std::pair{static_cast<int>(page.m_notices.size()), 1}})
        EXPECT_FALSE(page.ClickNotice(row, column)) << row << "," << column;
    page.Fill();
    EXPECT_NE(page.m_notices[0][2], before);

    // Each box its own section and key.
    for (const RepoOptions::Option& option : RepoOptions::kOptions) {
        page.SetOption(option.controlId, false);
        EXPECT_EQ(settings.GetGroupInt(option.section, option.key, -1), 0) << option.controlId;
        page.SetOption(option.controlId, true);
        EXPECT_EQ(settings.GetGroupInt(option.section, option.key, -1), 1) << option.controlId;
        EXPECT_TRUE(page.GetOption(option.controlId));
    }

    // Another unit type shows that type's list in the same group; another group shows its own type.
    const int farm = static_cast<int>(std::find_if(page.m_types.begin(), page.m_types.end(),
                                                   [](const auto& t) { return t.tag != "INDI"; }) -
                                      page.m_types.begin());
    ASSERT_LT(farm, static_cast<int>(page.m_types.size()));
    page.ChooseType(farm);
    EXPECT_EQ(settings.GetGroupTag(), page.m_types[farm].tag);
    EXPECT_EQ(page.m_nType, farm);
    settings.SetActiveGroupName(settings.GetGroupName(0));
    settings.SelectGroup("Andra");  // a group of its own, for persons
    settings.SetGroupInt("include", "sources", 0);
    settings.SelectGroupByIndex(0);
    page.Fill();
    ASSERT_EQ(page.m_groups.size(), 2u);
    page.ChooseGroup(1);
    EXPECT_EQ(page.m_nGroupIndex, 1);
    EXPECT_EQ(page.m_types[page.m_nType].tag, "INDI");
    EXPECT_FALSE(page.GetOption(1201));
}

TEST_F(ReportSheetTest, TheStylesheetIsChosenOrTypedOnlyAfterHttp) {
    RepoOptions page(&settings, "SE");
    page.Fill();
    page.ChangeStylesheet("/tmp/skrivet.xsl");  // typing before "Http" is not taken
    EXPECT_EQ(settings.GetString("reportformat", "transformation"), "");
    page.EditStylesheet();
    page.ChangeStylesheet("Egen.SE.xsl");
    EXPECT_EQ(settings.GetString("reportformat", "transformation"), "Egen.SE.xsl");

    const wxString chosen = environment.programFolder + "/Utskrift_med_ram.SE.xsl";
    script->ExpectFile(testing_support::Chosen(chosen));
    page.ChooseStylesheet();
    EXPECT_FALSE(page.m_bEditStylesheet);
    EXPECT_EQ(settings.GetString("reportformat", "transformation"), chosen);
    EXPECT_EQ(page.m_strStylesheet, chosen);
    page.ChangeStylesheet("ignoreras");
    EXPECT_EQ(settings.GetString("reportformat", "transformation"), chosen);

    // Cancel in the chooser: the next report is saved as XML.
    script->ExpectFile(ui::FileAnswer{});
    page.ChooseStylesheet();
    EXPECT_EQ(settings.GetString("reportformat", "transformation"), "");
    EXPECT_EQ(page.m_strStylesheet, "XML-Fil");

    // The report language's stylesheets, found whatever the case of their names.
    const std::vector<ui::FileRequest> requests = script->FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_TRUE(requests[0].mustExist);
    EXPECT_EQ(requests[0].defaultExtension, "xsl");
    EXPECT_EQ(requests[0].wildcard, "Rapportbearbetningar (*.se.xsl)|*.se.xsl;*.[sS][eE].[xX][sS][lL]");
    EXPECT_EQ(requests[0].folder, environment.programFolder);
}

// --- The run page ------------------------------------------------------------------------------------------

TEST_F(ReportSheetTest, TheRunPageFollowsTheTablesAndTheUnitType) {
    RepoLaunch launch = Launch();
    ASSERT_TRUE(launch.Activate());
    EXPECT_EQ(launch.m_nFirstTable, -1);  // nothing numbered
    EXPECT_FALSE(launch.KindAllowed(kDescendantReport));
    EXPECT_TRUE(launch.KindAllowed(kFatherLineReport));
    EXPECT_TRUE(launch.KindAllowed(kAncestorReport));
    EXPECT_FALSE(launch.KindAllowed(kRegisterReport));
    EXPECT_TRUE(launch.KindAllowed(kListReport));

    NumberTables(karl, "M", 4, 10);  // Karl 5, Per 6, Nils 7
    ASSERT_TRUE(launch.Activate());
    EXPECT_EQ(launch.m_nFirstTable, 5);
    EXPECT_EQ(launch.m_nLastTable, 7);
    EXPECT_TRUE(launch.KindAllowed(kDescendantReport));

    // Relations with a loop make tables that lead back: the walk ends at a table met before.
    db.Execute("UPDATE WorkFamilyRelation SET TableNumber = 5 WHERE ChildId = ?", {olle});
    ASSERT_TRUE(launch.Activate());
    EXPECT_EQ(launch.m_nLastTable, 7);

    // A unit that is not a person: the register, not the person kinds.
    db.Execute("UPDATE Units SET Tag = 'GARD' WHERE UnitId = ?", {karl});
    LoadPerson(&db, karl, proband, true);
    ASSERT_TRUE(launch.Activate());
    EXPECT_FALSE(launch.KindAllowed(kFatherLineReport));
    EXPECT_FALSE(launch.KindAllowed(kAncestorReport));
    EXPECT_TRUE(launch.KindAllowed(kRegisterReport));

    // A kind is offered where it is allowed: every kind has its builder.
    for (int kind : {kDescendantReport, kFatherLineReport, kAncestorReport, kRegisterReport})
        EXPECT_EQ(launch.KindOffered(kind), launch.KindAllowed(kind) && ReportRun::HasBuilder(kind)) << kind;
    EXPECT_TRUE(launch.KindOffered(kListReport));
}

// A saved range whose tables a rebuild of the family tables could not keep gives no empty page: the
// report says so before it asks for a file.
TEST_F(ReportSheetTest, ADescendantReportOfARangeWithoutTablesSaysSo) {
    NumberTables(karl, "M", 4, 10);  // tables 5 to 7
    RepoLaunch launch = Launch();
    RepoLaunch::Choice choice;
    choice.kind = kDescendantReport;
    choice.firstTable = 1;
    choice.lastTable = 4;
    script->ExpectMessage(ui::Answer::Ok, "Familjetabellerna har inga tabeller 1-4.");
    launch.Start(choice);
    EXPECT_TRUE(script->FileRequests().empty());
    choice.lastTable = 5;
    script->ExpectFile(ui::FileAnswer{});
    launch.Start(choice);
    EXPECT_EQ(script->FileRequests().size(), 1u);
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(ReportSheetTest, StartingAskForTheFileAsTheStylesheetSays) {
    const wxString styles = home.File("Mallar");
    wxMkdir(styles);
    std::ofstream((styles + "/text.se.xsl").utf8_string())
        << "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<xsl:output method='text'/><xsl:variable name='ext'>txt</xsl:variable>"
           "<xsl:variable name='base64'>yes</xsl:variable>"
           "<xsl:template match='/'><xsl:value-of select='count(//table)'/></xsl:template></xsl:stylesheet>";
    RepoLaunch launch = Launch();
    launch.LoadViews();
    RepoLaunch::Choice list;
    list.kind = kListReport;

    // A stylesheet's own extension and filter.
    settings.SetString("reportformat", "transformation", styles + "/text.se.xsl");
    script->ExpectFile(ui::FileAnswer{});
    launch.Start(list);
    // Without a stylesheet: XML.
    settings.SetString("reportformat", "transformation", "");
    script->ExpectFile(ui::FileAnswer{});
    launch.Start(list);
    // A broken stylesheet: HTML, as the output step will say what is wrong.
    std::ofstream((styles + "/trasig.xsl").utf8_string()) << "<xsl:stylesheet";
    settings.SetString("reportformat", "transformation", styles + "/trasig.xsl");
    script->ExpectFile(ui::FileAnswer{});
    launch.Start(list);
    const std::vector<ui::FileRequest> requests = script->FileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_EQ(requests[0].defaultExtension, "txt");
    EXPECT_TRUE(requests[0].wildcard.StartsWith("Rapportfiler (*.txt)|*.txt;*.[tT][xX][tT]|Alla filer"))
        << requests[0].wildcard;
    EXPECT_EQ(requests[1].defaultExtension, "xml");
    EXPECT_TRUE(requests[1].wildcard.StartsWith("Xml filer (*.xml)|*.xml;")) << requests[1].wildcard;
    EXPECT_EQ(requests[2].defaultExtension, "html");

    // An address elsewhere is refused before the file is asked for; nothing is fetched.
    for (const char* address :
         {"http://127.0.0.1:9/x.xsl", "https://exempel.se/rapport.xsl", "ftp://a/b.xsl"}) {
        settings.SetString("reportformat", "transformation", address);
        script->ExpectMessage(ui::Answer::Ok, "bara en fil");
        launch.Start(list);
    }
    EXPECT_EQ(script->FileRequests().size(), 3u);

    // No kind chosen: said after the file dialog.
    settings.SetString("reportformat", "transformation", "");
    script->ExpectFile(testing_support::Chosen(home.File("ingen.xml")));
    script->ExpectMessage(ui::Answer::Ok, "Rapport är inte vald eller rapporten saknas");
    launch.Start(RepoLaunch::Choice{});
    EXPECT_FALSE(wxFileExists(home.File("ingen.xml")));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(ReportSheetTest, AListOfAViewOrOfAllUnits) {
    db.Execute("INSERT INTO Views (ViewId, Description) VALUES (3, 'Barnen'), (4, 'Annat')");
    db.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (3, ?), (3, ?)", {eva, per});
    RepoLaunch launch = Launch();
    launch.LoadViews();
    ASSERT_EQ(launch.m_views.size(), 3u);
    EXPECT_EQ(launch.m_views[1].description, "Annat");  // by description
    EXPECT_EQ(launch.m_nViewEntry, -1);

    const struct {
        const char* what;
        int entry;
        std::vector<int> units;
    } cases[] = {
        {"no view chosen: every unit", -1, {karl, anna, eva, per, lisa, nils, stina, olle}},
        {"the empty entry: every unit", 0, {karl, anna, eva, per, lisa, nils, stina, olle}},
        {"a view: its members", 2, {eva, per}},
    };
    for (const auto& c : cases) {
        RepoLaunch::Choice choice;
        choice.kind = kListReport;
        choice.viewEntry = c.entry;
        script->ExpectFile(testing_support::Chosen(home.File("Lista.xml")));
        script->ExpectModal(wxID_OK, "223");
        launch.Start(choice);
        const std::string xml = ReadFileBytes(home.File("lista.xml"));
        std::string numbers;
        for (size_t at = xml.find("<table number=\""); at != std::string::npos;
             at = xml.find("<table number=\"", at + 1))
            numbers += xml.substr(at + 15, xml.find('"', at + 15) - at - 15) + " ";
        std::string expected;
        for (int unit : c.units)
            expected += std::to_string(unit) + " ";
        EXPECT_EQ(numbers, expected) << c.what;
    }
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_TRUE(opened.empty());  // a run's XML is not opened
}

// --- The report run --------------------------------------------------------------------------------------

// A status block that records the progress line the dialog shows each time the job looks for a stop (what
// the step before left), and asks to stop at a chosen look. The first look is the one before any unit.
class WatchedJob : public RepoThread {
public:
    bool CancelRequested() override {
        lines.push_back(
            RepoProgress::FormatLine(pf::LoadResourceString(IDS_REPORT_LINE), m_nStatus, m_strText));
        if (++looks == cancelAt)
            ForceCancel();
        return RepoThread::CancelRequested();
    }
    std::vector<wxString> lines;
    int looks = 0;
    int cancelAt = 0;
};

TEST_F(ReportSheetTest, TheListRunSaysWhatItDidAndWhatItDidNot) {
    ReportRun run;
    run.m_pConnection = &db;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kListReport;
    run.m_nStart = -1;
    run.m_strPath = home.File("Lista.html");
    settings.SetGroupInt("include", "pictures", 1);
    AddNotice(anna, 1, "PHOT", {{"MediaFilename", "saknas.jpg"}});

    // The progress line names each unit; a missing picture is said in the final text.
    WatchedJob job;
    run.Run(job);
    ASSERT_GE(job.lines.size(), 3u);
    EXPECT_EQ(job.lines[2], wxString::Format("Tabell %d = Karl Berg", karl));  // before Anna's step
    EXPECT_TRUE(run.m_strResult.StartsWith("Bildfilen")) << run.m_strResult;
    EXPECT_NE(run.m_strResult.Find("saknas.jpg"), wxNOT_FOUND) << run.m_strResult;
    EXPECT_TRUE(wxFileExists(home.File("lista.xml")));

    // Cancelled after the first unit: no file, and a line that says so.
    wxRemoveFile(home.File("lista.xml"));
    WatchedJob cancelled;
    cancelled.cancelAt = 2;
    run.Run(cancelled);
    EXPECT_FALSE(wxFileExists(home.File("lista.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_CANCELLED));

    // An empty person set writes nothing and says so.
    run.m_nStart = 8;
    RepoThread empty;
    run.Run(empty);
    EXPECT_FALSE(wxFileExists(home.File("lista.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_EMPTY));

    // A kind that is none of the five makes nothing.
    run.m_nKind = 0;
    RepoThread none;
    run.Run(none);
    EXPECT_EQ(run.m_strResult, "");
}

// A status block that asks to stop when the job turns Cancel on or off for the n-th time: the stylesheet's
// run turns it on (it is on already) and off again.
class StoppedAtCancelSwitch : public RepoThread {
public:
    explicit StoppedAtCancelSwitch(int at) : m_at(at) {}
    void SetCancelEnabled(bool enabled) override {
        RepoThread::SetCancelEnabled(enabled);
        if (++m_switches == m_at)
            ForceCancel();
    }

private:
    int m_at;
    int m_switches = 0;
};

// Avbryt while the document is written, while a stylesheet runs (one that would never end) or after the
// report file is written, the run on its worker as the progress dialog starts it: the run ends with one line
// that says whether a report file was written, and its document is freed all the same, after the run is
// over, by the freeing thread (with the node heap every block of it is counted; the sanitizer build, which
// has no node heap, finds a document never freed in its leak check).
TEST_F(ReportSheetTest, AvbrytEndsTheRunWithALineSayingWhatWasWritten) {
    const wxString endless = home.File("evig.xsl");
    std::ofstream(endless.utf8_string())
        << "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='n' select='40'/>"
           "</xsl:call-template></xsl:template><xsl:template name='t'><xsl:param name='n'/>"
           "<xsl:if test='$n &gt; 0'><xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
           "</xsl:call-template><xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
           "</xsl:call-template></xsl:if></xsl:template></xsl:stylesheet>";
    const wxString shipped = environment.programFolder + "/Utskrift_med_ram.SE.xsl";
    const wxString cancelled = pf::LoadResourceString(IDS_REPORT_CANCELLED);
    const struct {
        const char* what;
        wxString stylesheet;
        int stopAt;  // the switch of Cancel that asks to stop; 0: a WatchedJob after the first unit
        wxString result;
        bool written;
    } cases[] = {
        {"while the document is written", shipped, 0, cancelled, false},
        {"while the stylesheet runs", endless, 1, cancelled, false},
        {"after the report file is written", shipped, 2,
         wxString::Format(pf::LoadResourceString(IDS_REPORT_CANCELLED_LATE), home.File("lista.html")), true},
    };
    const auto listRun = [this] {
        ReportRun run;
        run.m_pConnection = &db;
        run.m_strDatabasePath = databasePath;
        run.m_environment = environment;
        run.m_nKind = kListReport;
        run.m_nStart = -1;
        run.m_strPath = home.File("Lista.html");
        return run;
    };
    // A whole run first, so that what the libraries set up once for the process is not taken for the runs'.
    settings.SetString("reportformat", "transformation", shipped);
    {
        ReportRun run = listRun();
        RepoThread job;
        run.Run(job);
        ASSERT_EQ(run.m_strResult, "");
    }
    pf::xml::WaitUntilFreed();
    const size_t blocks = pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse();
    for (const auto& c : cases) {
        settings.SetString("reportformat", "transformation", c.stylesheet);
        wxRemoveFile(home.File("lista.html"));
        opened.clear();
        ReportRun run = listRun();
        std::unique_ptr<RepoThread> job;
        if (c.stopAt == 0) {
            auto watched = std::make_unique<WatchedJob>();
            watched->cancelAt = 2;
            job = std::move(watched);
        } else {
            job = std::make_unique<StoppedAtCancelSwitch>(c.stopAt);
        }
        {
            RepoWorker worker;
            worker.Start(*job, [&run](JobProgress& progress) { run.Run(progress); });
            ASSERT_TRUE(worker.WaitFinished(std::chrono::minutes(2))) << c.what;
            worker.Join();
        }
        EXPECT_EQ(job->m_nStatus, RepoThread::kFinished) << c.what;
        EXPECT_EQ(run.m_strResult, c.result) << c.what;
        EXPECT_EQ(wxFileExists(home.File("lista.html")), c.written) << c.what;
        EXPECT_EQ(opened.size(), c.written ? 1u : 0u) << c.what;
        pf::xml::WaitUntilFreed();
        EXPECT_EQ(pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse(), blocks) << c.what;
    }
}

// What a folder holds below it, sorted, a temporary file of a write that did not end included.
std::string FilesBelow(const wxString& folder) {
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    files.Sort();
    return wxJoin(files, '\n').utf8_string();
}

// Avbryt while a report is formatted, the run on its worker as the run page starts it: the job waits at a
// gate once the line reads "Formaterar rapporten" (and, where asked, once a picture has reached the support
// folder, so that the stop comes in the pictures' copy: in the decode of a wrapper's picture, or before the
// stylesheet). Avbryt is on there, the stop is taken, and nothing of the report is left: no report file, no
// picture or wrapper, no temporary file, no support folder. What an earlier report left in the support
// folder stays as it was.
TEST_F(ReportSheetTest, AvbrytWhileTheReportIsFormattedLeavesNothingOfIt) {
    const wxString pictures = home.File("Släkt_files");
    wxFileName::Mkdir(pictures, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // An 8000 x 8000 GIF of zero data: its decode for the wrapper's size takes a second or more.
    std::ofstream((pictures + "/slow.gif").utf8_string(), std::ios::binary)
        << testing_support::GifOfZeroData(size_t{2} << 20);
    settings.SetGroupInt("include", "pictures", 1);
    AddNotice(karl, 1, "PHOT", {{"MediaFilename", "slow.gif"}});
    NumberTables(karl, "M", 0, 99);
    const wxString shipped = environment.programFolder + "/Utskrift_med_ram.SE.xsl";
    // An earlier report of the same name: its file and its picture.
    const wxString earlier = home.File("tidigare_files");
    wxFileName::Mkdir(earlier, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream((earlier + "/gammal.jpg").utf8_string()) << "JPEG";
    std::ofstream(home.File("tidigare.xml").utf8_string()) << "<raport/>";

    enum Gate { AtFormatting, PictureCopied };
    const struct {
        const char* what;
        int kind;
        wxString stylesheet;
        bool base64;
        const char* file;  // the output path's name
        Gate gate;
    } cases[] = {
        {"descendant tables as XML: in the decode of the wrapper's picture", kDescendantReport, "", false,
         "Tavlor.xml", PictureCopied},
        {"father lines through a stylesheet of wrappers", kFatherLineReport, shipped, true, "Stammar.html",
         AtFormatting},
        {"ancestors as XML", kAncestorReport, "", false, "Anor.xml", AtFormatting},
        {"the list through a stylesheet: after the copy", kListReport, shipped, false, "Lista.html",
         PictureCopied},
        {"the person page's wrapper", kPersonPage, shipped, true, "persona.html", PictureCopied},
        {"a report of an earlier one's name", kListReport, "", false, "Tidigare.xml", PictureCopied},
    };
    const wxString formatting = pf::LoadResourceString(IDS_FORMATTING_REPORT);
    for (const auto& c : cases) {
        settings.SetString("reportformat", "transformation", c.stylesheet);
        const wxString path = home.File(c.file);
        const wxString base = XmlReports::MakeAsciiFileName(wxString(c.file).BeforeLast('.'));
        const wxString supportFolder = home.File(base + "_files");
        const std::string before = FilesBelow(home.Path());
        ReportRun run;
        run.m_pConnection = &db;
        run.m_strDatabasePath = databasePath;
        run.m_environment = environment;
        run.m_nKind = c.kind;
        run.m_nStart = c.kind == kDescendantReport ? 1 : c.kind == kPersonPage ? karl : -1;
        run.m_nLimit = c.kind == kDescendantReport ? 10 : 0;
        run.m_proband = proband;
        run.m_bBase64 = c.base64;
        run.m_strPath = path;
        const Gate gateAt = c.gate;
        auto gate = std::make_shared<testing_support::JobGate>([&, gateAt](int, const wxString& line) {
            if (line != formatting)
                return false;
            if (gateAt == AtFormatting)
                return true;
            wxArrayString copied;
            wxDir::GetAllFiles(supportFolder, &copied, wxEmptyString, wxDIR_FILES);
            return std::any_of(copied.begin(), copied.end(), [](const wxString& name) {
                return !pf::IsTemporaryFileName(wxFileName(name).GetFullName().utf8_string()) &&
                       !name.EndsWith("gammal.jpg");
            });
        });
        RepoThread job;
        bool held = false, taken = false;
        {
            RepoWorker worker;
            worker.Start(job, [&run, gate](JobProgress& progress) {
                testing_support::JobGate::Progress gated(progress, gate);
                run.Run(gated);
            });
            while (!gate->Held() && !worker.WaitFinished(std::chrono::milliseconds(20))) {
            }
            held = gate->Held();
            // The progress dialog's Avbryt: taken only while the job keeps it on.
            if (held)
                taken = RepoProgress(&job, pf::LoadResourceString(IDS_REPORT_LINE)).Cancel();
            gate->Open();
            worker.Join();
        }
        ASSERT_TRUE(held) << c.what;
        EXPECT_TRUE(taken) << c.what;
        EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_CANCELLED)) << c.what;
        EXPECT_EQ(FilesBelow(home.Path()), before) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        pf::xml::WaitUntilFreed();
    }
}

TEST_F(ReportSheetTest, Base64PicturesOnlyAsWrappers) {
    const wxString pictures = home.File("Släkt_files");
    wxFileName::Mkdir(pictures, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream((pictures + "/anna.jpg").utf8_string()) << "JPEG";
    settings.SetGroupInt("include", "pictures", 1);
    AddNotice(anna, 1, "PHOT", {{"MediaFilename", "anna.jpg"}});
    settings.SetString("reportformat", "transformation",
                       environment.programFolder + "/Utskrift_med_ram.SE.xsl");
    for (const bool base64 : {false, true}) {
        ReportRun run;
        run.m_pConnection = &db;
        run.m_strDatabasePath = databasePath;
        run.m_environment = environment;
        run.m_nKind = kListReport;
        run.m_nStart = -1;
        run.m_bBase64 = base64;
        run.m_strPath = home.File(base64 ? "b64.html" : "plain.html");
        RepoThread job;
        run.Run(job);
        EXPECT_EQ(run.m_strResult, "");
        wxArrayString files;
        wxDir::GetAllFiles(home.File(base64 ? "b64_files" : "plain_files"), &files);
        ASSERT_EQ(files.size(), 1u) << base64;
        EXPECT_EQ(files[0].EndsWith(".jpg.xml"), base64) << files[0];
    }
    EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
