#include <gtest/gtest.h>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "core/XmlSettings.h"
#include "family/DlgCriteria.h"
#include "database/ListDoc.h"
#include "database/PersonListQuery.h"
#include "family/PersonQuery.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

class PersonQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.File("query.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        c.Execute("INSERT INTO Groups (GroupId, Name) VALUES (5, 'Bergs')");
        struct Row {
            int id;
            const char *surname, *given, *refn, *sex, *first;
            int group;
        } rows[] = {
            {1, "Åberg", "Anna", "12", "F", "18500101", 5}, {2, "Berg", "Per", "120", "M", "1900", 0},
            {3, "berg", "Lars", "12A", "M", "19000101", 0}, {4, "O'Neil", "Sean", "123", "M", "", 0},
            {5, "Ohlsson", "Eva", "3", "F", "18480229", 0}, {6, "100%", "Test", "20", "", "", 0},
            {7, "100x", "Test", "200", "", "", 0},          {1000000, "Zorn", "Anders", "9", "M", "", 5},
        };
        for (const auto& r : rows)
            c.Execute(
                "INSERT INTO Units (UnitId, Tag, Surname, Givenname, UserREFN, Sex, FirstDate, GroupId) "
                "VALUES (?, 'INDI', ?, ?, ?, ?, ?, ?)",
                {r.id, r.surname, r.given, r.refn, r.sex, r.first, r.group});
        c.Execute(
            "INSERT INTO Notices (UnitId, Tag, Place, Givenname) VALUES (2, 'BIRT', 'Uppsala', 'Pelle')");
    }

    PersonRows Query(JobProgress* job = nullptr) { return PersonQuery(c, criteria).Run(job); }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const CListPerson* p : Query().inOrder)
            ids.push_back(p->UnitId);
        return ids;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    wxString path;
    db::Connection c;
    CDlgCriteria criteria;
};

TEST_F(PersonQueryTest, CriteriaSelectTheExpectedUnits) {
    using IdList = std::vector<int>;
    // Swedish order at secondary strength: case alone does not order Berg/berg (the given name does), and
    // Å comes after Z.
    EXPECT_EQ(Ids(), (IdList{6, 7, 3, 2, 4, 5, 1000000, 1}));
    const PersonRows all = Query();
    EXPECT_EQ(all.maxUnitId, 1000000);
    EXPECT_EQ(all.byId.size(), 8u);  // one very large id costs one entry
    EXPECT_FALSE(all.cancelled);

    const struct {
        const char* name;
        void (*set)(CDlgCriteria&);
        IdList expected;
    } cases[] = {
        {"surname begins, any case and å",
         [](CDlgCriteria& c) { c.m_strSurname = wxString::FromUTF8("åb"); },
         {1}},
        {"surname ending in apostrophe", [](CDlgCriteria& c) { c.m_strSurname = "O'"; }, {4}},
        {"user wildcard matches itself", [](CDlgCriteria& c) { c.m_strSurname = "100%"; }, {6}},
        {"underscore matches itself", [](CDlgCriteria& c) { c.m_strSurname = "100_"; }, {}},
        {"given name in notices only when asked", [](CDlgCriteria& c) { c.m_strGivenname = "Pel"; }, {}},
        {"given name in notices",
         [](CDlgCriteria& c) {
             c.m_strGivenname = "Pel";
             c.m_bAllNameNotices = 1;
         },
         {2}},
        {"sex", [](CDlgCriteria& c) { c.m_strSex = "F"; }, {5, 1}},
        {"other sex text is no criterion",
         [](CDlgCriteria& c) { c.m_strSex = "X"; },
         {6, 7, 3, 2, 4, 5, 1000000, 1}},
        {"id begins with", [](CDlgCriteria& c) { c.m_strIdFrom = "12"; }, {3, 2, 4, 1}},
        {"id range in text order",
         [](CDlgCriteria& c) {
             c.m_strIdFrom = "12";
             c.m_strIdTo = "20";
         },
         {6, 3, 2, 4, 1}},
        {"born from", [](CDlgCriteria& c) { c.m_strBornFrom = "1850 "; }, {3, 2, 1}},
        {"year-only bound excludes its own full dates",
         [](CDlgCriteria& c) { c.m_strBornTo = "1900"; },
         {6, 7, 2, 4, 5, 1000000, 1}},
        {"group", [](CDlgCriteria& c) { c.m_nGroupId = 5; }, {1000000, 1}},
        {"place", [](CDlgCriteria& c) { c.m_strPlace = "upp"; }, {2}},
        {"place with tag ignores missing",
         [](CDlgCriteria& c) {
             c.m_strPlace = "Upp";
             c.m_strExistsTag = "BIRT";
             c.m_bIsMissing = 1;
         },
         {2}},
        {"tag missing",
         [](CDlgCriteria& c) {
             c.m_strExistsTag = "BIRT";
             c.m_bIsMissing = 1;
         },
         {6, 7, 3, 4, 5, 1000000, 1}},
        {"max rows 0 gives one", [](CDlgCriteria& c) { c.m_strMaxRows = "0"; }, {6}},
        {"max rows", [](CDlgCriteria& c) { c.m_strMaxRows = "3"; }, {6, 7, 3}},
        {"max rows not a number",
         [](CDlgCriteria& c) { c.m_strMaxRows = "x"; },
         {6, 7, 3, 2, 4, 5, 1000000, 1}},
    };
    for (const auto& t : cases) {
        criteria.Clear();
        t.set(criteria);
        EXPECT_EQ(Ids(), t.expected) << t.name;
    }
}

// The entry dates bound the units by when their rows were stored. They are kept in the stored form; a text
// an older version kept as typed is read in the setting. A bound that reads in no way finds nobody rather
// than leaving its end of the range open.
TEST_F(PersonQueryTest, EntryDatesBoundTheSearch) {
    c.Execute("UPDATE Units SET CreateDate = '1999-01-01 00:00:00'");
    c.Execute("UPDATE Notices SET CreateDate = '2030-01-01 00:00:00'");
    for (const auto& [id, stored] : std::vector<std::pair<int, const char*>>{{1, "2019-12-31 10:00:00"},
                                                                             {2, "2020-01-01 00:00:00"},
                                                                             {3, "2020-06-15 12:00:00"},
                                                                             {5, "2021-01-01 00:00:00"}})
        c.Execute("UPDATE Units SET CreateDate = ? WHERE UnitId = ?", {stored, id});
    const struct {
        const char *from, *to;
        int dateFormat;
        std::vector<int> expected;
    } cases[] = {
        {"2020", "2020", 0, {3, 2}},
        {"20200101", "", 0, {3, 2, 5}},
        {"", "201912", 0, {6, 7, 4, 1000000, 1}},
        {"1.1.2020", "31.12.2020", 0, {3, 2}},
        {"2020-01-01", "2020-12-31", 1, {3, 2}},
        {"abc", "2100", 0, {}},
        {"2020", "31.2.2020", 0, {}},
        {"1.1.0", "", 0, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(wxString::Format("%s - %s", t.from, t.to));
        criteria.Clear();
        criteria.m_strUpdateFrom = t.from;
        criteria.m_strUpdateTo = t.to;
        PersonQuery query(c, criteria);
        query.m_nDateFormat = t.dateFormat;
        std::vector<int> ids;
        for (const CListPerson* p : query.Run().inOrder)
            ids.push_back(p->UnitId);
        EXPECT_EQ(ids, t.expected);
    }
}

// The typed bounds are read in the date setting into the stored form, or refused whole: naming the field,
// with every bound as it was. A bound shown unchanged keeps what it shows; stored, an entry date typed in
// the year-first setting comes back from the settings as it went in.
TEST_F(PersonQueryTest, TypedDateBoundsAreTakenOrRefusedWhole) {
    RegisterProgramStrings();
    using Texts = CDlgCriteria::DateBoundTexts;
    const struct {
        int dateFormat;
        Texts typed;
        Texts stored;  // all empty: refused
        int refused;
        const char* message;
    } cases[] = {
        {1,
         {"1950-05", "", "", "1960", "2020-01-01", "2020-12-31"},
         {"195005", "", "", "1960", "20200101", "20201231"},
         0,
         ""},
        {3,
         {"5/6/1950", "", "12/1960", "", "", "2/29/2020"},
         {"19500506", "", "196012", "", "", "20200229"},
         0,
         ""},
        {0,
         {"1950", "abc", "", "", "", "1.1.0"},
         {},
         CDlgCriteria::kBornTo,
         "Datumet i fältet \"Född\" går inte att läsa: \"abc\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller "
         "ÅÅÅÅ. "
         "Ingen sökning har gjorts."},
        {1,
         {"", "", "", "1950-02-30", "", ""},
         {},
         CDlgCriteria::kDiedTo,
         "Datumet i fältet \"Död\" finns inte: månaden i \"1950-02-30\" har bara 28 dagar. Ingen sökning har "
         "gjorts."},
        {2,
         {"", "", "", "", "0/1/2020", ""},
         {},
         CDlgCriteria::kEnteredFrom,
         "Datumet i fältet \"Inmatningsdatum\" går inte att läsa: \"0/1/2020\". Skriv det som DD/MM/ÅÅÅÅ, "
         "MM/ÅÅÅÅ eller ÅÅÅÅ. Ingen sökning har gjorts."},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed[0] + " " + t.typed[5]);
        CDlgCriteria bounds;
        bounds.m_strBornFrom = "1800";
        bounds.m_strUpdateTo = "1.1.2000";  // as an older version kept it
        int refused = -1;
        const wxString refusal = bounds.TakeDateBounds(t.typed, t.dateFormat, refused);
        EXPECT_EQ(refusal, wxString::FromUTF8(t.message));
        if (refusal.empty()) {
            const Texts stored = {bounds.m_strBornFrom, bounds.m_strBornTo,     bounds.m_strDiedFrom,
                                  bounds.m_strDiedTo,   bounds.m_strUpdateFrom, bounds.m_strUpdateTo};
            EXPECT_EQ(stored, t.stored);
            XmlSettings settings(home.File("bounds.xml"));
            bounds.SaveCriteria(&settings, path);
            CDlgCriteria again;
            again.LoadCriteria(&settings, path);
            EXPECT_EQ(again.ShownDateBounds(t.dateFormat), bounds.ShownDateBounds(t.dateFormat));
            EXPECT_EQ(again.m_strUpdateTo, t.stored[CDlgCriteria::kEnteredTo]);
        } else {
            EXPECT_EQ(refused, t.refused);
            EXPECT_EQ(bounds.m_strBornFrom, "1800");
            EXPECT_EQ(bounds.m_strUpdateTo, "1.1.2000");
        }
    }

    // Shown unchanged, a bound keeps what it holds, even one no typed form gives back.
    CDlgCriteria kept;
    kept.m_strBornFrom = "19500500";
    kept.m_strUpdateFrom = "1.2.2020";
    Texts shown = kept.ShownDateBounds(0);
    EXPECT_EQ(shown[CDlgCriteria::kBornFrom], "00.05.1950");
    EXPECT_EQ(shown[CDlgCriteria::kEnteredFrom], "1.2.2020");
    EXPECT_TRUE(kept.DateBoundsRead(0));
    EXPECT_FALSE(kept.DateBoundsRead(1));  // typed in another setting: the criteria dialog is shown first
    int refused = -1;
    EXPECT_EQ(kept.TakeDateBounds(shown, 0, refused), "");
    EXPECT_EQ(kept.m_strBornFrom, "19500500");
    EXPECT_EQ(kept.m_strUpdateFrom, "20200201");
}

TEST_F(PersonQueryTest, CancelRequestEndsTheReading) {
    std::mutex lock;
    RepoThread job;
    job.m_pLock = &lock;
    job.m_nStatus = RepoThread::kCancelRequest;
    const PersonRows rows = Query(&job);
    EXPECT_TRUE(rows.cancelled);
    EXPECT_TRUE(rows.inOrder.empty());
    EXPECT_TRUE(rows.byId.empty());
    job.m_nStatus = 0;
    EXPECT_EQ(Query(&job).inOrder.size(), 8u);
}

// The list's query runs as a job on a worker with a connection of its own: the search set it writes reaches
// the file through that connection, in one transaction, and the rows are those the windows' connection would
// read. A file that cannot be opened is said once and yields no rows to take.
TEST_F(PersonQueryTest, TheListQueryRunsOnAWorkerWithAConnectionOfItsOwn) {
    PersonListQuery run;
    run.m_strDatabasePath = path;
    run.m_strCollationLanguage = "SE";
    run.m_criteria.m_strTextSearch = "Uppsala";
    criteria = run.m_criteria;
    const auto onWorker = [&run] {
        RepoThread job;
        RepoWorker worker;
        worker.Start(job, [&run](JobProgress& progress) { run.Run(progress); });
        while (!RepoProgress(&job, "%s").Poll().finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        worker.Join();
    };
    onWorker();
    EXPECT_TRUE(run.HasNewRows());
    ASSERT_EQ(run.m_rows.inOrder.size(), 1u);
    EXPECT_EQ(run.m_rows.inOrder[0]->UnitId, 2);
    EXPECT_EQ(run.m_rows.maxUnitId, 1000000);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(PersonQuery(c, criteria).ReadRows().inOrder.size(), 1u);
    EXPECT_TRUE(script->Messages().empty());

    run.m_strDatabasePath = home.File("saknas/saknas.plb");
    onWorker();
    EXPECT_FALSE(run.HasNewRows());
    EXPECT_TRUE(run.m_rows.inOrder.empty());
    EXPECT_EQ(script->Messages().size(), 1u);
}

// The document runs the query as a job and shows the rows when the job ends; a query still running after a
// moment shows the progress dialog, whose Avbryt leaves the rows the list had. The file is held locked until
// the dialog is up, so the stop is asked before the reading.
TEST_F(PersonQueryTest, DocumentTakesTheRowsOfAFinishedQueryOnly) {
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    app.m_nShowOnList = 1;
    doc.QueryPersons();
    EXPECT_EQ(doc.m_nMaxUnitId, 1000000);
    EXPECT_EQ(doc.m_personsInOrder.size(), 8u);
    EXPECT_EQ(doc.GetListPerson(1)->UserREFN, "Bergs");
    EXPECT_EQ(doc.GetListPerson(1)->GroupId, 5);
    EXPECT_EQ(doc.GetListPerson(2)->UserREFN, "");

    app.m_nShowOnList = 0;
    doc.m_criteria.m_strSurname = "Berg";
    c.Execute("BEGIN EXCLUSIVE");
    script->ExpectModal(wxID_OK, "223", [this](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<RepoRunning&>(dialog).m_pJob->RequestCancel());
        c.Execute("COMMIT");
    });
    // A row added by hand left the query's order; Avbryt keeps that row and so the flag.
    doc.m_bInQueryOrder = 0;
    doc.QueryPersons();
    EXPECT_EQ(doc.m_personsInOrder.size(), 8u);
    EXPECT_EQ(doc.GetListPerson(1)->UserREFN, "Bergs");
    EXPECT_EQ(doc.m_bInQueryOrder, 0);

    doc.QueryPersons();
    EXPECT_EQ(doc.m_bInQueryOrder, 1);
    EXPECT_EQ(doc.m_personsInOrder.size(), 2u);
    EXPECT_EQ(doc.GetListPerson(1), nullptr);
    EXPECT_EQ(doc.GetListPerson(2)->UserREFN, "120");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(PersonQueryTest, CriteriaAreKeptPerDatabase) {
    XmlSettings settings(home.File("s.xml"));
    CDlgCriteria saved;
    saved.m_strSurname = "Berg";
    saved.m_strSex = "X";
    saved.m_nViewId = 3;
    saved.m_strBornFrom = "1800";
    saved.m_strBornTo = "18991231";
    saved.m_strDiedTo = "1950";
    saved.m_bAllNameNotices = 1;
    saved.m_bIsMissing = 1;
    saved.m_strPlace = "Uppsala";
    saved.SaveCriteria(&settings, "/a/Släkt.plb");
    EXPECT_EQ(settings.GetString("Query", "Born"), "1800-18991231");
    EXPECT_EQ(settings.GetString("Query", "Died"), "-1950");
    EXPECT_EQ(settings.GetString("Query", "Checks"), "0100000");
    EXPECT_EQ(settings.GetString("Query", "Sex"), "");

    CDlgCriteria same;
    EXPECT_EQ(same.LoadCriteria(&settings, "/A/SLäKT.plb"), 6);  // view, surname, 3 dates, one check
    EXPECT_EQ(same.m_strSurname, "Berg");
    EXPECT_EQ(same.m_strBornTo, "18991231");
    EXPECT_EQ(same.m_strDiedFrom, "");
    EXPECT_EQ(same.m_strDiedTo, "1950");
    EXPECT_TRUE(same.m_bIsMissing);
    EXPECT_TRUE(same.m_strPlace.empty());  // not stored

    CDlgCriteria other = same;
    EXPECT_EQ(other.LoadCriteria(&settings, "/b/Annan.plb"), 0);
    EXPECT_TRUE(other.m_strSurname.empty());
    EXPECT_EQ(other.m_nViewId, 0);
    EXPECT_FALSE(other.m_bAllNameNotices);
}

}  // namespace
