// Every writer of a new id, with the counter of the table it writes at the largest id the program reads (or
// one below, where it writes two rows): it refuses with a message naming the full table, writes nothing, and
// the database still opens. Ids are read as 32-bit numbers, so a row written past them would lock the person
// out of the database at its next opening. The join, which refuses before it copies, has its own table in
// database_join_test.
#include <functional>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "core/PlugIns.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "database/GroupMgr.h"
#include "database/ListDoc.h"
#include "database/SourceMgr.h"
#include "database/ViewManager.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/FamilyTables.h"
#include "family/UnitReads.h"
#include "gedcom/ImportGedcom.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "maintenance/AuxRules.h"
#include "maintenance/SqlConsole.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "person/EditorControls.h"
#include "person/PersonNewNotices.h"
#include "platform/AtomicFile.h"
#include "reports/RepoNumbering.h"
#include "tests/common/RecordingProgress.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;

// Runs each writer of new ids against a counter in sqlite_sequence set to the edge, and compares a
// text snapshot of the id tables from before and after. The fixture makes three persons and opens
// the family file as a document; Writers() lists what is done to it, and EveryWriter runs one
// entry per test. Writers that make a new database get the counter in a copy of the template
// instead. The limit is the largest signed 32-bit number, so the first id refused is 2147483648.
constexpr long long kFull = 2147483647;

class FullIdCounters : public testing_support::EditorFixture {
public:
    // The writers of the table below reach the fixture from outside.
    using EditorFixture::db;
    using EditorFixture::home;
    using EditorFixture::script;

    // The rows are written through db before the document opens, so it finds them when it loads.
    // The types read here include the tag definitions that Editor() later gives to the form.
    FullIdCounters() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        db.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        anna = AddPerson("F", "Anna");
        karl = AddPerson("M", "Karl");
        per = AddPerson("M", "Per");
        AddNotice(anna, 1, "OCCU", {{"Description", db::Value("Smed")}});
        AddRelation("MARR", karl, anna, 1, 1);
        // EXPECT, since ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(database.OnOpenDocument(home.File("family.plb")));
    }
    // The writers set these hooks through GetPlugIns(), outside the fixture's own members;
    // clearing them keeps a finished test's lambda from answering a later dialog.
    ~FullIdCounters() override {
        GetPlugIns().newPersonDialog = nullptr;
        GetPlugIns().newUnitDialog = nullptr;
    }

    // SQLite adds a table's row to sqlite_sequence at its first insert, so an UPDATE could find
    // nothing to change. Deleting and inserting works in both cases and leaves one row per table.
    // The next automatic id is one more than the greater of this value and the largest id in the
    // table.
    static void SetCounter(db::Connection& c, const wxString& table, long long value) {
        c.Execute("DELETE FROM sqlite_sequence WHERE name = ?", {table});
        c.Execute("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {table, value});
    }
    // A copy of the template whose table's counter stands at value.
    wxString TemplateWithCounter(const wxString& table, long long value) {
        const wxString path = home.File("mall.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection c;
        c.Open(path);
        SetCounter(c, table, value);
        return path;
    }
    // Every row of the tables that take new ids, and the counters.
    wxString Snapshot() {
        // With sqlite_sequence in the list, a counter that moved shows even if no row was added.
        // Only the tables named here are compared, so a new table that takes ids must be added.
        wxString all;
        for (const char* table :
             {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "conversions", "Reports",
              "WorkFamily", "WorkFamilyRelation", "sqlite_sequence"})
            for (db::Recordset rs = db.Query(wxString::Format("SELECT * FROM %s", table)); !rs.IsEOF();
                 rs.MoveNext()) {
                for (int k = 0; k < rs.FieldCount(); ++k)
                    all += rs[k].AsString() + "|";
                all += "\n";
            }
        return all;
    }
    // The fixture owns the form; the reference holds until the next call or until editor is reset.
    FakeEditorForm& Editor(int unitId) {
        // On the database's own connection, as the program's editors write.
        editor = std::make_unique<FakeEditorForm>(database.GetConnection(), unitId);
        editor->tagDefinitions = app.m_tagDefinitions;
        editor->database = &database;
        editor->document = &personDoc;
        EXPECT_TRUE(editor->Open());
        return *editor;
    }

    int anna = 0, karl = 0, per = 0;
    CListDoc database;
    wxDocument personDoc;
    std::unique_ptr<FakeEditorForm> editor;
    // m_dragPersons takes a raw pointer, so the dropped person is kept here, where it outlives the
    // writer's lambda.
    std::unique_ptr<CListPerson> dragged;
    testing_support::RecordingProgress progress;
    const wxString made = home.File("Ny.plb");  // the new database of an import, restore or conversion
};

// One writer of new ids: the table whose counter it meets, where that counter stands, and what the person
// does.
struct Writer {
    const char* id;  // the test's name
    const char* table;
    long long counter;  // in the open database, or in the template of a new one
    // When true, the test leaves the open database's counter alone and the writer sets it itself
    // with TemplateWithCounter.
    bool inTemplate;
    // Gets the fixture as an argument because the list is built once and shared by all the tests,
    // each with a fixture of its own.
    std::function<void(FullIdCounters&)> run;
    const char* asks = nullptr;  // a question the writer asks first, answered Ja
    // The refusal's words, where they are not "Tabellen ... är full": the SQL console names the column too.
    const char* says = nullptr;
};

// The list is built at the first call and then stays the same, so the number of tests, their names
// and their bodies agree on what an index means.
const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"NyPerson", "Units", kFull, false,
         [](FullIdCounters& t) {
             GetPlugIns().newPersonDialog = [](DatabaseDocument&, NewPersonFields& fields) {
                 fields.givenName = "Eva";
                 fields.surname = "Ek";
                 fields.sex = "F";
                 return true;
             };
             t.database.OnNewPerson();
         }},
        {"NyPersonWithABirthAndADeath", "Notices", kFull - 1, false,
         [](FullIdCounters& t) {
             GetPlugIns().newPersonDialog = [](DatabaseDocument&, NewPersonFields& fields) {
                 fields.givenName = "Eva";
                 fields.sex = "F";
                 // Two dates make two notices. From 2147483646 the birth could still take
                 // 2147483647, but the death would need 2147483648, so the refusal must leave
                 // neither the person nor the birth behind.
                 fields.birthDate = "1900";
                 fields.deathDate = "1950";
                 return true;
             };
             t.database.OnNewPerson();
         }},
        {"AnnanNy", "Units", kFull, false,
         [](FullIdCounters& t) {
             GetPlugIns().newUnitDialog = [](NewUnitFields& fields) {
                 fields.unitTag = "FARM";
                 fields.name = wxString::FromUTF8("Gården");
                 return true;
             };
             t.database.OnNewUnit();
         }},
        {"TheEditorsLaggTill", "Notices", kFull, false,
         [](FullIdCounters& t) {
             FakeEditorForm& opened = t.Editor(t.anna);
             opened.SelectTab(3);
             // Stands in for the person at the dialog: loads the chooser's rows, picks
             // "Utbildning" by its text and inserts it.
             opened.noticeTypeDialog = [](CPersonNewNotices& chooser) {
                 chooser.Load();
                 const std::vector<wxString> texts = chooser.m_rows.Texts();
                 chooser.Select(
                     static_cast<int>(std::find(texts.begin(), texts.end(), "Utbildning") - texts.begin()));
                 const int code = chooser.OnInsertAfter();
                 // kStayOpen would leave a real dialog waiting for another try; nobody is there to
                 // make one, so it ends as a cancel.
                 return code == CPersonNewNotices::kStayOpen ? wxID_CANCEL : code;
             };
             opened.OnAddChangeButton();
         }},
        {"AParentDroppedInTheEditor", "Relations", kFull, false,
         [](FullIdCounters& t) {
             FakeEditorForm& opened = t.Editor(t.anna);
             opened.SelectTab(1);
             t.dragged =
                 std::make_unique<CListPerson>(UnitReads(*t.database.GetConnection()).ListRow(t.per).value());
             t.database.m_dragPersons = {t.dragged.get()};
             opened.OnDrop(&t.database, opened.ListPoint(form::kParentList, -1));
         }},
        {"GrupperTill", "Groups", kFull, false,
         [](FullIdCounters& t) {
             CGroupMgr groups;
             groups.m_pListDoc = &t.database;
             groups.FillList();
             groups.m_strName = "Ny grupp";
             groups.OnAdd();
         }},
        {"ReferenserTill", "Sources", kFull, false,
         [](FullIdCounters& t) {
             CSourceMgr sources;
             sources.m_pDatabase = &t.database;
             sources.Load();
             sources.m_strText = wxString::FromUTF8("Ny källa");
             sources.OnAddSource();
         }},
        {"VyerTill", "Views", kFull, false,
         [](FullIdCounters& t) {
             CViewManager views;
             views.m_pDatabase = &t.database;
             views.AddOrRename("Ny vy", wxString());
         }},
        {"TheSqlConsolesInsert", "Groups", kFull, false,
         [](FullIdCounters& t) {
             SqlConsole console(*t.database.GetConnection());
             console.m_runJob = [](const std::function<void(const SqlConsole::StopCheck&)>& work) {
                 work([] { return false; });
             };
             // GroupId is left out, so SQLite has to choose it: 2147483647 + 1, the value the
             // refusal names.
             console.Execute("INSERT INTO Groups (Name) VALUES ('x')");
         },
         "SQL-kommandot INSERT", "id-värdet 2147483648 i kolumnen GroupId i tabellen Groups"},
        {"TheInflectionFileRead", "conversions", kFull, false,
         [](FullIdCounters& t) {
             const wxString file = t.home.File("orter.txt");
             // A failed ASSERT leaves only this lambda; the test body goes on and then misses its
             // refusal.
             ASSERT_TRUE(pf::WriteFileAtomically(file, "Place\tCount\tSE\nKemi\t1\tKemi stad\n"));
             ReadInflectionFile(*t.database.GetConnection(), file, InflectionImport::Update, "SE");
         }},
        {"AReportsDescription", "Reports", kFull, false,
         [](FullIdCounters& t) {
             CDataPerson proband;
             proband.UnitId = t.anna;
             RepoNumbering page(t.database.GetConnection(), proband, nullptr);
             RepoNumbering::Typed typed;
             typed.name = "Rapport";
             page.SaveDescription(typed);
         }},
        {"TheFamilyTables", "WorkFamily", kFull, false,
         [](FullIdCounters& t) { FamilyTables(*t.database.GetConnection()).Build(false, 0, nullptr); }},
        {"TheGedcomImport", "Notices", kFull, true,
         [](FullIdCounters& t) {
             const wxString ged = t.home.File("in.ged");
             // One person with one birth: the birth is what needs a row in Notices and so meets
             // the full counter.
             ASSERT_TRUE(pf::WriteFileAtomically(ged,
                                                 "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Eva /Ek/\n1 SEX "
                                                 "F\n1 BIRT\n2 DATE 1900\n0 TRLR\n"));
             GedcomImportRun run;
             run.m_strSourcePath = ged;
             run.m_strTargetPath = t.made;
             run.m_strTemplatePath = t.TemplateWithCounter("Notices", kFull);
             run.Run(t.progress);
         }},
        {"TheRestoreOfABackup", "Notices", kFull, true,
         [](FullIdCounters& t) {
             const wxString backup = t.home.File("Släkt.xml");
             // The backup holds Anna's OCCU notice from the fixture, which gives the restore a row
             // to write in Notices.
             ASSERT_EQ(XmlBackup(t.db).Backup(backup, false, nullptr), XmlBackup::Outcome::Written);
             XmlRestore restore;
             ASSERT_TRUE(restore.CreateDatabaseFrom(t.TemplateWithCounter("Notices", kFull), t.made));
             restore.ShowOutcome(restore.Restore(backup, nullptr), backup);
         }},
        {"TheConversionOfAnOlderDatabase", "Notices", kFull, true,
         [](FullIdCounters& t) {
             const wxString older = t.home.File("gammal.mdb");
             {
                 // The block ends this connection before the conversion turns to the file.
                 db::Connection c;
                 c.Open(older, db::Connection::Mode::Create);
                 for (const char* part : {"older/tables.sql", "older/notices.sql"})
                     c.Execute(wxString::FromUTF8(
                         testing_support::ReadFileBytes(testing_support::FixturePath(part))));
             }
             const wxString into = t.TemplateWithCounter("Notices", kFull);
             OlderDatabaseConversion conversion(older, t.made, nullptr);
             conversion.WriteInto(into);
             EXPECT_EQ(conversion.Run(), OlderDatabaseConversion::Result::Failed);
         }},
    };
    return writers;
}

// The parameter is an index into Writers(), so a new entry there gets its test without a change
// here.
class EveryWriter : public FullIdCounters, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryWriter, RefusesToPassTheLargestIdAndWritesNothing) {
    const Writer& w = Writers()[GetParam()];
    const wxString table = w.table;
    if (!w.inTemplate)
        SetCounter(db, table, w.counter);
    // Taken after SetCounter, since the counters are part of the snapshot and the setup would
    // otherwise count as a change.
    const wxString before = Snapshot();
    const size_t messages = script->Messages().size();
    const wxString refusal = w.says ? wxString::FromUTF8(w.says)
                                    : wxString::Format(wxString::FromUTF8("Tabellen %s är full"), table);
    // Queued before the refusal, in the order the person meets them: first the question, then the
    // message.
    if (w.asks)
        script->ExpectMessage(ui::Answer::Yes, wxString::FromUTF8(w.asks));
    script->ExpectMessage(ui::Answer::Ok, refusal);
    w.run(*this);
    // The form goes before the checks, so whatever it does on closing falls before the second
    // snapshot.
    editor.reset();
    testing_support::ExpectLastMessage(script.Script(), messages, refusal.utf8_str());
    EXPECT_EQ(script->PendingAnswers(), 0u);
    EXPECT_EQ(Snapshot(), before);
    // Both connections are checked, since the fixture's and the document's can each have a
    // transaction of their own left open.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_FALSE(database.GetConnection()->InTransaction());
    // Matters for the import, the restore and the conversion, which must leave no half-made
    // database; the other writers do not use this path.
    EXPECT_FALSE(wxFileExists(made));
    db::Connection again;
    // An empty text means that the file opened.
    EXPECT_EQ(OpenFamilyDatabase(again, home.File("family.plb")), "");
}

// Range leaves out its end, so the indexes run from 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(FullIdCounters, EveryWriter, ::testing::Range<size_t>(0, Writers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, which binds the id of each entry.
                             return Writers()[info.param].id;
                         });

// A database whose person counter stands at the largest id refuses a new person and still opens, and a
// counter below it takes the person.
TEST_F(FullIdCounters, ANewPersonAtTheLargestIdIsRefusedAndTheDatabaseStillOpens) {
    GetPlugIns().newPersonDialog = [](DatabaseDocument&, NewPersonFields& fields) {
        fields.givenName = "Eva";
        fields.sex = "F";
        return true;
    };
    // Per has no notice or relation, so no row keeps his old id. The UPDATE does not touch
    // sqlite_sequence, but SQLite also looks at the largest id present, so the next one would
    // still be 2147483648.
    db.Execute("UPDATE Units SET UnitId = 2147483647 WHERE UnitId = ?", {per});
    script->ExpectMessage(ui::Answer::Ok, "Tabellen Units är full: nästa id skulle bli 2147483648");
    database.OnNewPerson();
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Units").AsInt(), 3);
    // Closed first, so that the opening below reads the file anew.
    database.OnCloseDocument();
    CListDoc reopened;
    EXPECT_TRUE(reopened.OnOpenDocument(home.File("family.plb")));

    db.Execute("UPDATE Units SET UnitId = 2147483646 WHERE UnitId = 2147483647");
    // The row and the counter both have to come down, since the greater of them decides:
    // 2147483646 gives the new person 2147483647, the last id allowed.
    db.Execute("UPDATE sqlite_sequence SET seq = 2147483646 WHERE name = 'Units'");
    reopened.OnNewPerson();
    EXPECT_EQ(db.QueryValue("SELECT max(UnitId) FROM Units").AsInt(), kFull);
}

}  // namespace
