/*
 * Runs the list document against real SQLite files, expanded from the program's template into a
 * temporary home. A test shapes its file through a connection of its own or by writing bytes, and
 * then lets the document open or refuse it. Dialogs and messages are answered by a script: the
 * answer is queued before the call that needs it, and what was shown is compared afterwards. Other
 * tests work on the document in memory, on its person rows, its title and the hints it sends its
 * views, or store owner information through the connection of an open document.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/time.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "database/DatabaseInfo.h"
#include "family/FamilyDatabaseCheck.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class ListDocTest : public ::testing::Test {
protected:
    // An owner is filled in by default, because opening a database with an empty owner row shows
    // dialog "186", which a test would then have to script. The inner block closes the connection
    // before the path is handed out.
    wxString NewDatabase(const wxString& name, bool withOwner = true) {
        const wxString path = home.File(name);
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        if (withOwner) {
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'Släkten Berg'");
        }
        return path;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
};

TEST_F(ListDocTest, OpensChecksAndReadsTheOwner) {
    // The name has an upper-case extension and a letter outside ASCII, so the title below also
    // shows that both survive the way through the file system.
    const wxString path = NewDatabase(wxString::FromUTF8("Släkt.PLB"));
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.m_bOpen);
    ASSERT_NE(doc.GetConnection(), nullptr);
    // Option 1 stands for a WorkFamilyRelation table with its Description column, which the
    // template has. A later test drops the column and finds the option cleared.
    EXPECT_TRUE(doc.HasOption(1));
    EXPECT_EQ(doc.m_strOwnerInfo, wxString::FromUTF8("Släkten Berg"));
    EXPECT_EQ(doc.GetDatabaseTitle(), wxString::FromUTF8("Släkt"));
    EXPECT_TRUE(script->ModalNames().empty());
    EXPECT_TRUE(script->Messages().empty());
    doc.OnCloseDocument();
    EXPECT_FALSE(doc.m_bOpen);
    EXPECT_EQ(doc.GetConnection(), nullptr);
}

TEST_F(ListDocTest, TitleDropsOnlyATrailingDatabaseExtension) {
    // The extension goes in either case, but only with its dot and at the very end:
    // "Släkt.plb.bak" and "plb" stay whole, while ".plb" leaves an empty title.
    const struct {
        const char *title, *expected;
    } cases[] = {{"Släkt.PLB", "Släkt"}, {"Släkt.plb", "Släkt"}, {"Släkt.plb.bak", "Släkt.plb.bak"},
                 {".plb", ""},           {"plb", "plb"},         {"Släkt", "Släkt"}};
    for (const auto& c : cases) {
        CListDoc doc;
        doc.SetTitle(wxString::FromUTF8(c.title));
        EXPECT_EQ(doc.GetDatabaseTitle(), wxString::FromUTF8(c.expected)) << c.title;
    }
}

TEST_F(ListDocTest, ReadOnlyMissingAndJetFilesAreNotOpened) {
    const wxString readOnly = NewDatabase("readonly.plb");
    // Takes the write permission from the file. The document must refuse it with a message instead
    // of opening it for reading.
    chmod(readOnly.utf8_str(), 0444);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Databasen är skrivskyddad"));
    {
        CListDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(readOnly));
        EXPECT_EQ(doc.GetConnection(), nullptr);
    }
    {
        CListDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(home.File("missing.plb")));  // silently
    }
    const wxString jet = home.File("old.plb");
    {
        wxFile f(jet, wxFile::write);
        // The length is given because the text holds null bytes and would otherwise end at the
        // first one: 4 bytes, the 15 of "Standard Jet DB" and a closing null make 20.
        f.Write(std::string("\0\1\0\0Standard Jet DB\0", 20).data(), 20);
        f.Write(std::string(2048, '\0').data(), 2048);
    }
    script->ExpectMessage(ui::Answer::Ok, "Jet");
    {
        CListDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(jet));
        EXPECT_EQ(doc.GetConnection(), nullptr);
    }
    // Three files were refused but only two messages shown, as the missing file gives none.
    EXPECT_EQ(script->Messages().size(), 2u);
    EXPECT_TRUE(script->Messages()[1].text.Contains("CListDoc::OnOpenDocument") ||
                script->Messages()[1].text.Contains("Jet"));
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST_F(ListDocTest, FilesThatAreNoSafeFamilyDatabaseAreRefusedWithOneSwedishMessage) {
    // Makes a step that runs the statements on a database. Its connection closes when the step
    // returns, so the changes are in the file before the document opens it.
    auto sql = [](const char* statements) {
        return [statements](const wxString& path) {
            db::Connection c;
            c.Open(path);
            c.Execute(statements);
        };
    };
    // Opening for writing empties the file first, so the database is replaced as a whole, and an
    // empty text leaves a file of length zero.
    auto bytes = [](std::string content) {
        return [content](const wxString& path) {
            wxFile f(path, wxFile::write);
            f.Write(content.data(), content.size());
        };
    };
    // The database's name taken by something that is no file.
    auto replaced = [](int (*make)(const char*)) {
        // The database has to be removed first, since mkdir and mkfifo fail on a name that exists.
        return [make](const wxString& path) {
            RemoveDatabaseFile(path);
            ASSERT_EQ(make(path.utf8_str()), 0);
        };
    };
    // Garbage over the first page of the notices: the schema still reads, the data does not.
    auto damage = [](const wxString& path) {
        int page = 0, pageSize = 0;
        {
            db::Connection c;
            c.Open(path);
            db::Transaction t(c);
            // 500 notes of 200 characters are 100,000 characters, more than the largest SQLite
            // page of 65,536 bytes, so the table is spread over several pages.
            for (int i = 0; i < 500; ++i)
                c.Execute("INSERT INTO Notices (UnitId, Tag, NoteText) VALUES (?, 'NOTE', ?)",
                          {i, wxString('x', 200)});
            t.Commit();
            // The page number is read after the commit and the connection closed before the bytes
            // are changed, so the engine neither holds the page nor writes it back over the
            // garbage.
            page = c.QueryValue("SELECT rootpage FROM sqlite_master WHERE name = 'Notices'").AsInt();
            pageSize = c.QueryValue("PRAGMA page_size").AsInt();
        }
        // Opened for reading and writing, because opening for writing alone would empty the file.
        wxFile f(path, wxFile::read_write);
        // Pages are numbered from 1. With pages of 4096 bytes, page 5 starts at 4 * 4096 = 16384
        // and the garbage at 16392. It is 4080 bytes long and ends 8 bytes before the next page,
        // so no other page is touched.
        f.Seek(static_cast<wxFileOffset>(page - 1) * pageSize + 8);
        const std::string garbage(static_cast<size_t>(pageSize) - 16, '\xAB');
        f.Write(garbage.data(), garbage.size());
    };
    const struct {
        const char* name;
        std::function<void(const wxString&)> make;  // turns a fresh family database into the case
        // Part of the text the message must contain. The path is checked for separately in the
        // loop.
        const char* message;
    } cases[] = {
        {"empty", bytes(""), "är inte en släktdatabas"},
        {"picture", bytes(std::string("\x89PNG\r\n\x1a\n") + std::string(3000, 'p')),
         "är inte en släktdatabas"},
        {"other tables", sql("DROP VIEW zzGedExport; DROP TABLE Units"), "är inte en släktdatabas"},
        {"trigger", sql("CREATE TRIGGER RaderaAllt AFTER INSERT ON Units BEGIN DELETE FROM Notices; END"),
         "triggern \"RaderaAllt\""},
        {"view", sql("CREATE VIEW Spion AS SELECT * FROM Units"), "vyn \"Spion\""},
        {"damaged", damage, "är skadad"},
        {"a column short", sql("ALTER TABLE Notices DROP COLUMN Place"),
         "Tabellen Notices saknar kolumnen Place"},
        // Ids the program reads as 32-bit numbers: a larger one would be read as another row's.
        {"unit past the range", sql("INSERT INTO Units (UnitId, Tag) VALUES (2147483648, 'INDI')"),
         "tabellen Units har id-värdet 2147483648 i kolumnen UnitId"},
        {"unit at the end of 64 bits",
         sql("INSERT INTO Units (UnitId, Tag) VALUES (9223372036854775807, 'INDI')"),
         "tabellen Units har id-värdet 9223372036854775807"},
        {"negative notice", sql("INSERT INTO Notices (NoticeId, UnitId, Tag) VALUES (-5, 1, 'NOTE')"),
         "tabellen Notices har id-värdet -5 i kolumnen NoticeId"},
        {"relation past the range",
         sql("INSERT INTO Units (UnitId, Tag) VALUES (2147483647, 'INDI'); INSERT INTO Relations (Tag, "
             "UnitIdA, "
             "UnitIdB) VALUES ('CHIL', 2147483647, 2147483648)"),
         "kolumnen UnitIdB"},
        {"member past the range", sql("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (1, 1e10)"),
         "tabellen ViewUnits har id-värdet 10000000000"},
        {"source past the range, behind a text",
         sql("INSERT INTO Units (Tag, SourceId) VALUES ('INDI', 3000000000), ('INDI', 'ingen')"),
         "kolumnen SourceId"},
        {"relation key below 1", sql("INSERT INTO Relations (RelationId, Tag) VALUES (0, 'CHIL')"),
         "tabellen Relations har id-värdet 0 i kolumnen RelationId"},
        {"folder", replaced([](const char* p) { return ::mkdir(p, 0755); }), "är en mapp"},
        // A pipe would keep the engine's open waiting for a writer.
        {"pipe", replaced([](const char* p) { return ::mkfifo(p, 0644); }), "ingen vanlig fil"},
    };
    for (const auto& c : cases) {
        const wxString path = NewDatabase(wxString(c.name) + ".plb");
        c.make(path);
        // The settings belong to one turn of the loop, and the application only borrows them. Its
        // pointer is therefore cleared at the end of the turn, before they are destroyed.
        XmlSettings settings(home.File("settings.xml"));
        app.m_pSettings = &settings;
        // Messages pile up over the cases, so the count is taken first and must grow by exactly
        // one.
        const size_t before = script->Messages().size();
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        {
            CListDoc doc;
            EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
            EXPECT_EQ(doc.GetConnection(), nullptr) << c.name;
        }
        ASSERT_EQ(script->Messages().size(), before + 1) << c.name;
        EXPECT_TRUE(script->Messages().back().text.Contains(path)) << c.name;
        // A database that did open leaves its path in this setting, as the test of the start-up
        // database shows. A refused one must leave no trace there.
        EXPECT_EQ(settings.GetString("properties", "ProviderOutParams"), "") << c.name;
        app.m_pSettings = nullptr;
    }
    EXPECT_TRUE(script->ModalNames().empty());
    EXPECT_TRUE(script->Unexpected().empty());

    // The view the GEDCOM export makes again over the persons it writes is the template's own.
    const wxString exported = NewDatabase("exported.plb");
    // The new view has another body than the template's and yields no rows, yet the database
    // opens, while the unknown view "Spion" was refused above.
    sql("DROP VIEW zzGedExport; CREATE VIEW zzGedExport AS SELECT FamilyId FROM WorkFamily WHERE 0")(
        exported);
    CListDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(exported));
}

// Ids at the ends of what the program reads, sources and groups of id 0 (which the join keeps), the person
// sets' working sets below 0, references to nothing and texts in id columns open as before.
TEST_F(ListDocTest, IdsWithinTheProgramsRangeOpen) {
    const wxString path = NewDatabase("Gränser.plb");
    {
        db::Connection c;
        c.Open(path);
        // The lowest id allowed depends on the column. Above, NoticeId -5 and RelationId 0 are
        // refused, while here ViewId -3, SourceId 0, GroupId 0 and a UnitIdB of -2147483648 pass.
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, SourceId, GroupId) VALUES (2147483647, 'INDI', 0, NULL), "
            "(1, 'INDI', -1, 'x'); INSERT INTO Views (ViewId, Description) VALUES (-1, 'v'); "
            "INSERT INTO ViewUnits (ViewId, UnitId) VALUES (-3, 2147483647), (0, 1); "
            "INSERT INTO Sources (SourceId, SourceNote) VALUES (0, 'noll'); "
            "INSERT INTO Groups (GroupId, Name) VALUES (0, 'noll'); "
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB) VALUES ('CHIL', 1, -2147483648)");
    }
    CListDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(script->Messages().empty());
}

// A WAL file beside a database in rollback-journal mode is another database's (the program never writes
// one): SQLite would apply its pages to this file. It is refused before the file is read, and both files stay
// as they were; a database in WAL mode opens with its own log.
TEST_F(ListDocTest, AnotherDatabasesWalBesideTheDatabaseIsRefusedBeforeItIsRead) {
    // A database left in WAL mode with its log, copied as a crash would leave them.
    const auto walModeCopy = [this](const wxString& name, const wxString& to) {
        const wxString path = NewDatabase(name);
        db::Connection c;
        c.Open(path);
        c.Execute("PRAGMA journal_mode = WAL");
        c.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (7, 'INDI', 'Främling')");
        // Both files are copied while the connection is open. Closing the last connection would
        // move the log's pages into the database and delete the log, and the copy would no longer
        // need it.
        EXPECT_TRUE(wxCopyFile(path + "-wal", to + "-wal"));
        EXPECT_TRUE(wxCopyFile(path, to));
    };
    const wxString path = NewDatabase("Egen.plb");
    walModeCopy("Annan.plb", home.File("annan-kopia.plb"));
    // The log now lies under the name SQLite looks for beside this database, which itself is not
    // in WAL mode.
    ASSERT_TRUE(wxCopyFile(home.File("annan-kopia.plb-wal"), path + "-wal"));
    const std::string database = testing_support::ReadFileBytes(path);
    const std::string wal = testing_support::ReadFileBytes(path + "-wal");
    // An empty log would have no pages to apply, and the refusal below would prove little.
    ASSERT_GT(wal.size(), 0u);
    script->ExpectMessage(ui::Answer::Ok, path + "-wal");
    {
        CListDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
    }
    EXPECT_TRUE(script->Unexpected().empty());
    // Reading the database with the other's log could already change either file, so both are
    // compared byte by byte with what they were before the attempt.
    EXPECT_TRUE(testing_support::ReadFileBytes(path) == database);
    EXPECT_TRUE(testing_support::ReadFileBytes(path + "-wal") == wal);

    // The copy in WAL mode has its unit only in its log.
    CListDoc walMode;
    ASSERT_TRUE(walMode.OnOpenDocument(home.File("annan-kopia.plb")));
    EXPECT_EQ(walMode.GetConnection()->QueryValue("SELECT Surname FROM Units WHERE UnitId = 7").AsString(),
              wxString::FromUTF8("Främling"));
}

TEST_F(ListDocTest, OpeningRemovesOnlyTheTemporaryFilesAKilledRunLeftInTheFolder) {
    const wxString path = NewDatabase("Släkt.plb");
    // The program's mark stands between the name of the database being written and the random
    // ending. The journal SQLite keeps beside such a file has to go with it.
    const wxString left = home.File(".Import.plb.pellorania-x1Y2z3.tmp"), journal = left + "-journal";
    // A person's own, named as the program named its temporary files before they carried its mark.
    const wxString own = home.File(".thesis.draft1.tmp"), ownJournal = own + "-journal";
    for (const wxString& file : {left, journal, own, ownJournal}) {
        // The unnamed file object closes at the end of the statement, so the times set below are
        // not overwritten by a later write.
        wxFile(file, wxFile::write).Write("a database the kill cut short");
        // The access and the modification time are both set 600 seconds back, so the files look
        // like those of a run that ended long ago and not of one at work now.
        const timeval times[2] = {{time(nullptr) - 600, 0}, {time(nullptr) - 600, 0}};
        ASSERT_EQ(::utimes(file.utf8_str(), times), 0);
    }
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(wxFileExists(left));
    EXPECT_FALSE(wxFileExists(journal));
    EXPECT_TRUE(wxFileExists(own));
    EXPECT_TRUE(wxFileExists(ownJournal));
    EXPECT_TRUE(wxFileExists(path));
}

TEST_F(ListDocTest, EveryViewAndTriggerOfTheTemplateIsKnown) {
    db::Connection c;
    // Opened read-only, as this is the template itself and not a copy in the temporary home.
    c.Open(testing_support::TemplateDatabasePath(), db::Connection::Mode::ReadOnly);
    db::Recordset rs = c.Query("SELECT type, name FROM sqlite_master WHERE type IN ('view', 'trigger')");
    // Counted so that a query that finds nothing cannot pass for a template whose objects are all
    // known.
    int objects = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++objects) {
        const wxString type = rs[0].AsString(), name = rs[1].AsString();
        // Type and name must both match, so a trigger that carries the name of a known view does
        // not count as known.
        const auto& known = KnownSchemaObjects();
        EXPECT_TRUE(std::any_of(known.begin(), known.end(),
                                [&](const SchemaObject& k) { return k.type == type && k.name == name; }))
            << type << " " << name;
    }
    EXPECT_GT(objects, 0);
    for (const wxString& table : FamilyDatabaseTables())
        EXPECT_TRUE(c.TableExists(table)) << table;
    rs.Close();
    // An empty answer means the check found nothing to object to. The program's own template must
    // pass the check that user files go through.
    EXPECT_EQ(CheckFamilyDatabase(c, "pelloran.new"), "");
}

TEST_F(ListDocTest, MissingWorkFamilyDescriptionClearsTheOption) {
    const wxString path = NewDatabase("old-layout.plb");
    {
        db::Connection c;
        c.Open(path);
        // A missing column is not always a reason to refuse. Without Notices.Place the database is
        // turned away, but without this one it opens and only loses option 1.
        c.Execute("ALTER TABLE WorkFamilyRelation DROP COLUMN Description");
    }
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.HasOption(1));
}

TEST_F(ListDocTest, ClosingTheStartUpDatabaseByHandForgetsIt) {
    const wxString path = NewDatabase("start.plb");
    // Closing by hand clears the stored path unless the button setting is "Y". While the
    // application itself is closing the path stays, whatever the button says, so the same database
    // can open at the next start.
    const struct {
        const char* button;
        int closing;
        bool kept;
    } cases[] = {{"", 0, false}, {"Y", 0, true}, {"", 1, true}};
    for (const auto& c : cases) {
        XmlSettings settings(home.File("settings.xml"));
        app.m_pSettings = &settings;
        // Set before the document is closed, because that is when it decides whether to forget the
        // path.
        app.m_bClosing = c.closing;
        settings.SetString("default", "pathname", path);
        settings.SetString("default", "pathnamebutton", c.button);
        CListDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.OnCloseDocument();
        EXPECT_EQ(settings.GetString("default", "pathname"), c.kept ? path : wxString())
            << c.button << c.closing;
        // The path of the last opened database is noted in all three cases, also when the start-up
        // path is cleared. It is the part after the last equals sign.
        EXPECT_EQ(settings.GetString("properties", "ProviderOutParams").AfterLast('='), path);
        app.m_pSettings = nullptr;
    }
    // The application outlives the loop and is torn down with the fixture, so it must not be left
    // in its closing state.
    app.m_bClosing = 0;
}

TEST_F(ListDocTest, PersonRowsAreFoundByIdOnly) {
    CListDoc doc;
    // The ids are out of order and far apart, so neither the order of adding nor a row's position
    // can pass for its id.
    for (int id : {3, 1, 2000000000}) {
        auto row = std::make_unique<CListPerson>();
        // The id has to be set before the row is handed over, since the document files the row
        // under it and owns it from then on.
        row->UnitId = id;
        doc.AddListPerson(std::move(row));
    }
    EXPECT_EQ(doc.m_nMaxUnitId, 2000000000);
    // Tries zero, negative ids, gaps between the rows, the neighbour of the largest id and both
    // ends of the range. The lowest int is written as a subtraction because 2147483648 does not
    // fit an int, and a list of mixed types would not compile.
    for (int id : {0, -1, 2, 4, 1999999999, 2147483647, -2147483647 - 1})
        EXPECT_EQ(doc.GetListPerson(id), nullptr) << id;
    ASSERT_NE(doc.GetListPerson(2000000000), nullptr);
    EXPECT_EQ(doc.GetListPerson(3)->UnitId, 3);

    auto again = std::make_unique<CListPerson>();
    again->UnitId = 3;
    again->Surname = "Ny";
    // A row with an id already present takes the old one's place: the surname is the new one, and
    // the order still holds three rows.
    doc.AddListPerson(std::move(again));
    EXPECT_EQ(doc.GetListPerson(3)->Surname, "Ny");
    EXPECT_EQ(doc.m_personsInOrder.size(), 3u);
    doc.ClearPersons();
    EXPECT_EQ(doc.GetListPerson(3), nullptr);
    EXPECT_TRUE(doc.m_personsInOrder.empty());
}

// A view that records what its document tells it.
class HeardView : public wxView {
public:
    // wxView declares this as pure virtual, so the class needs it to be created at all.
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override {
        // A null hint fails both casts and is not noted. The row count is read while the hint is
        // handled, so it also shows that the new rows are in place before the views hear of them.
        if (dynamic_cast<PersonRowsReplacedHint*>(hint))
            heard.push_back(
                wxString::Format("rows %zu", static_cast<CListDoc*>(GetDocument())->m_personsInOrder.size()));
        else if (auto* changed = dynamic_cast<PersonRowChangedHint*>(hint))
            heard.push_back(wxString::Format("row %d", changed->m_nUnitId));
    }
    std::vector<wxString> heard;
};

// A document on the stack must not delete itself when its last view goes.
class StackDoc : public CListDoc {
public:
    void OnChangedViewList() override {}
};

TEST_F(ListDocTest, ViewsHearOfEveryQueryAndChangedRow) {
    const wxString path = NewDatabase("hints.plb");
    {
        db::Connection c;
        c.Open(path);
        for (int id : {4, 9})
            c.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (?, 'INDI', 'Berg')", {id});
    }
    StackDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Without a view there is no list to fill.
    script->ExpectModal(wxID_OK, "146");
    EXPECT_FALSE(doc.RefreshPersonList(false));
    EXPECT_EQ(script->Messages().back().text, "List not available");

    // Declared after the document and so destroyed before it: the view takes itself off a document
    // that still exists.
    HeardView view;
    view.SetDocument(&doc);
    script->ExpectModal(wxID_OK, "146");
    EXPECT_TRUE(doc.RefreshPersonList(false));
    doc.UpdatePersonRow(9);
    // Two units match, 4 and 9, and the limit cuts the list to one. Querying directly uses the
    // criteria as they stand and shows no dialog.
    doc.m_criteria.m_strMaxRows = "1";
    doc.QueryPersons();
    EXPECT_EQ(view.heard, (std::vector<wxString>{"rows 2", "row 9", "rows 1"}));
    // Cancelling the criteria keeps the list as it was.
    script->ExpectModal(wxID_CANCEL, "146");
    EXPECT_FALSE(doc.RefreshPersonList(false));
    EXPECT_EQ(view.heard.size(), 3u);
}

TEST_F(ListDocTest, EmptyOwnerRowShowsTheOwnerDialog) {
    const wxString path = NewDatabase("empty-owner.plb", false);
    script->ExpectModal(wxID_CANCEL, "186");
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The dialog is shown once, and cancelling it does not stop the database from opening.
    EXPECT_EQ(script->ModalNames().size(), 1u);
    EXPECT_TRUE(script->Unexpected().empty());
    EXPECT_EQ(doc.m_strOwnerInfo, "");
}

TEST_F(ListDocTest, OwnerInformationIsCheckedAndStored) {
    const wxString path = NewDatabase("owner.plb", false);
    script->ExpectModal(wxID_CANCEL, "186");
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));

    CDatabaseInfo info(&doc);
    // The owner row exists but is empty, which counts as no owner information.
    EXPECT_FALSE(info.LoadOwnerInfo());
    info.m_strOwnerInfo = "Bara uppgifter";
    // One character over the limit of 20. The field found is named by its control, and exactly 20
    // characters pass below.
    info.m_strOwnerPostalCode = wxString('1', 21);
    const CDatabaseInfo::Field* tooLong = info.FindTooLong();
    ASSERT_NE(tooLong, nullptr);
    EXPECT_EQ(tooLong->controlId, 1164);
    info.m_strOwnerPostalCode = wxString('1', 20);
    info.m_strOwnerInfo = wxString('x', 5000);  // the information text has no limit
    EXPECT_EQ(info.FindTooLong(), nullptr);
    // The apostrophe would end a quoted text in SQL, so reading the name back unchanged shows that
    // it is stored as a value.
    info.m_strOwnerName = "O'Brien";
    ASSERT_TRUE(info.SaveOwnerInfo());

    CDatabaseInfo reread(&doc);
    EXPECT_TRUE(reread.LoadOwnerInfo());
    EXPECT_EQ(reread.m_strOwnerName, "O'Brien");
    EXPECT_EQ(reread.m_strOwnerInfo.length(), 5000u);

    reread.m_strOwnerName.clear();  // a cleared field is stored as null
    ASSERT_TRUE(reread.SaveOwnerInfo());
    EXPECT_TRUE(doc.GetConnection()->QueryValue("SELECT OwnerName FROM VemoVariables").IsNull());
    // The address was never filled in, so it is stored as null in the same way as the cleared
    // name.
    EXPECT_TRUE(doc.GetConnection()->QueryValue("SELECT OwnerAddress FROM VemoVariables").IsNull());
    // The save changes the row that is there. Two saves have not added another.
    EXPECT_EQ(doc.GetConnection()->QueryValue("SELECT count(*) FROM VemoVariables").AsInt(), 1);

    // Only the information text filled is enough for an owner row.
    reread.m_strOwnerPostalCode.clear();
    reread.m_strOwnerInfo = "x";
    reread.SaveOwnerInfo();
    EXPECT_TRUE(CDatabaseInfo(&doc).LoadOwnerInfo());

    // Without a row the save is a shown error, and no row is made.
    doc.GetConnection()->Execute("DELETE FROM VemoVariables");
    script->ExpectMessage(ui::Answer::Ok, "VemoVariables");
    EXPECT_FALSE(reread.SaveOwnerInfo());
    EXPECT_EQ(doc.GetConnection()->QueryValue("SELECT count(*) FROM VemoVariables").AsInt(), 0);
    EXPECT_FALSE(CDatabaseInfo(&doc).LoadOwnerInfo());
    // Without a document there is no connection to read from, and loading answers false instead of
    // failing.
    EXPECT_FALSE(CDatabaseInfo().LoadOwnerInfo());
}

}  // namespace
