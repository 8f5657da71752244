// "Referenser" without its window: the search by the beginning of a note, the row limit while typing and
// "Hämta", the source shown and its uses, adding without duplicates, updating, deleting a source in use, and
// what goes back to the field.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/SourceMgr.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// The tests drive the dialog object directly: they fill its public fields, call its handlers and
// read the fields back. Two databases are opened as separate documents because the source chosen
// last is remembered per document, which only a second, untouched document can show.
class SourceManagerTest : public ::testing::Test {
protected:
    // Each file is expanded and its owner columns written through a connection of its own, closed
    // before the document opens the same path. A failed assertion here ends the setup, and gtest
    // then skips the test body, so no test runs on a half-opened document.
    void SetUp() override {
        RegisterProgramStrings();
        for (CListDoc* database : {&doc, &other}) {
            const wxString path = home.File(database == &doc ? "family.plb" : "other.plb");
            ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            c.Close();
            ASSERT_TRUE(database->OnOpenDocument(path));
        }
    }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }
    // The row goes straight into the table, past the duplicate check of OnAddSource, so a test can
    // set up two equal notes. The creation time is fixed so that its displayed form can be
    // compared. Without a database argument the row goes into doc.
    int AddSource(const wxString& note, CListDoc* database = nullptr) {
        db::Connection* c = (database ? database : &doc)->GetConnection();
        c->Execute("INSERT INTO Sources (SourceNote, CreateDate) VALUES (?, '2002-03-04 05:06:07')", {note});
        return static_cast<int>(c->LastInsertId());
    }
    // The three fields must be set before Load, which reads them. A sourceId of 0 stands for a
    // field without a source, and an empty search lists every source up to the row limit. The
    // result keeps a pointer to the document, so it must not outlive the fixture.
    CSourceMgr Opened(CListDoc& database, int sourceId, const wxString& search = wxString()) {
        CSourceMgr sources;
        sources.m_pDatabase = &database;
        sources.m_nSourceId = sourceId;
        sources.m_strSearch = search;
        sources.Load();
        return sources;
    }
    // Counts in doc only; nothing here reads the tables of other.
    int Count(const wxString& sql, const db::Params& params = {}) {
        return doc.GetConnection()->QueryValue(sql, params).AsInt();
    }

    // Members are destroyed in reverse order, so the documents go first, while the script, the
    // application object and the folder holding their files still exist. Keep home first and the
    // documents last.
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc, other;
};

TEST_F(SourceManagerTest, SearchByTheBeginningOfTheNote) {
    // The second line of this note must not appear in the row, which shows the first line only.
    const int brien = AddSource("O'Brien kyrkbok\nandra raden");
    AddSource("o'brien och andra");
    AddSource("Obrien");
    AddSource(wxString::FromUTF8("Ärlinghem"));
    // This note and "1000 rader" are a pair: if the percent sign in the search "100%" acted as a
    // wildcard, both would be found. In the same way "a_b" and "axb" show whether an underscore is
    // taken literally.
    AddSource(wxString::FromUTF8("100% säker"));
    AddSource("1000 rader");
    AddSource("a_b");
    AddSource("axb");
    // The first line is 54 characters long, so the search for 45 letters still matches the whole
    // note although the row shows only 40 of them.
    AddSource(wxString(45, 'L') + wxString::FromUTF8(" lång rad"));
    const struct {
        wxString search;
        std::vector<wxString> rows;
    } cases[] = {
        {"O'Brien", {"O'Brien kyrkbok", "o'brien och andra"}},
        {"o'brien K\nmer text", {"O'Brien kyrkbok"}},  // the search text ends at its first line end
        {"100%", {wxString::FromUTF8("100% säker")}},
        {"a_", {"a_b"}},
        {wxString::FromUTF8("ärl"), {wxString::FromUTF8("Ärlinghem")}},
        {wxString(45, 'L'), {wxString(40, 'L')}},  // a first line longer than 40 shows 40 characters
        {"x", {}},
    };
    for (const auto& c : cases) {
        CSourceMgr sources = Opened(doc, 0, c.search);
        EXPECT_EQ(sources.m_rows.Texts(), c.rows) << c.search;
        // "Hämta" is offered only while the search text is empty; each of these cases has one,
        // even the case that finds nothing.
        EXPECT_FALSE(sources.m_bFetchEnabled) << c.search;
    }
    // The prefix is cut at 80 characters and at the first line end, whether it starts with a
    // carriage return or a line feed. A line end at the very start is kept, since cutting there
    // would leave the empty prefix, which lists every source.
    EXPECT_EQ(CSourceMgr::SearchPrefix(wxString(100, 'a')).length(), 80u);
    EXPECT_EQ(CSourceMgr::SearchPrefix("ab\r\ncd"), "ab");
    EXPECT_EQ(CSourceMgr::SearchPrefix("\nab"), "\nab");

    // Every source, in the order of the lines shown; the current one selected even as the first row.
    CSourceMgr all = Opened(doc, 0);
    EXPECT_TRUE(all.m_bFetchEnabled);
    EXPECT_EQ(all.m_rows.size(), 9u);
    EXPECT_EQ(all.m_rows[all.m_rows.size() - 1].text, wxString::FromUTF8("Ärlinghem"));
    // Row 0 is a valid selection, so code that treats the index as true or false would lose it.
    const int first = all.m_rows.IdAt(0);
    EXPECT_EQ(Opened(doc, first).m_nSelection, 0);
    // Two notes begin with "O'B", so the selected row is checked by its id and not by its
    // position.
    const CSourceMgr shown = Opened(doc, brien, "O'B");
    EXPECT_EQ(shown.m_rows.IdAt(shown.m_nSelection), brien);
}

TEST_F(SourceManagerTest, TypingListsAtMost502AndHamtaListsEverySource) {
    db::Connection& c = *doc.GetConnection();
    {
        // One transaction around the 504 inserts spares SQLite a commit for each row.
        db::Transaction tx(c);
        for (int i = 0; i < 503; ++i)
            c.Execute("INSERT INTO Sources (SourceNote) VALUES (?)", {wxString::Format("Kyrkbok %03d", i)});
        // This note does not begin with "Kyrk", which makes the full list one row longer than the
        // search result: 504 against 503.
        c.Execute("INSERT INTO Sources (SourceNote) VALUES ('Annat')");
        tx.Commit();
    }
    CSourceMgr sources = Opened(doc, 0, "Kyrk");
    // 503 notes match, one more than the limit, so the list holds 502 of them, numbers 000 to 501,
    // and the "..." row: 503 rows in all.
    ASSERT_EQ(sources.m_rows.size(), 503u);
    EXPECT_EQ(sources.m_rows.Texts().front(), "...");  // in its alphabetical place
    // The "..." row carries id 0, the same value that means no source, so FindId(0) tells whether
    // a list was cut short.
    EXPECT_EQ(sources.m_rows.IdAt(0), 0);
    EXPECT_EQ(sources.m_rows.Texts().back(), "Kyrkbok 501");
    EXPECT_FALSE(sources.m_bFetchEnabled);
    // A click on "..." chooses no source.
    sources.OnSelectSource(0);
    EXPECT_EQ(sources.m_nSourceId, 0);

    sources.OnSearchChange("");
    EXPECT_TRUE(sources.m_bFetchEnabled);
    // Emptying the search text enables "Hämta" but does not lift the limit: of 504 sources 502 are
    // listed, plus "...".
    EXPECT_EQ(sources.m_rows.size(), 503u);
    sources.OnFetch();
    EXPECT_EQ(sources.m_rows.size(), 504u);
    EXPECT_EQ(sources.m_rows.FindId(0), -1);
    // Without a limit also while typing, as long as the dialog stays open.
    sources.OnSearchChange("Kyrk");
    // The size alone proves nothing here, because the limited list also had 503 rows (502 and
    // "..."). Only the missing id 0 on the next line shows that these are all 503 notes.
    EXPECT_EQ(sources.m_rows.size(), 503u);
    EXPECT_EQ(sources.m_rows.FindId(0), -1);
}

TEST_F(SourceManagerTest, ShownSourceUsesAndWhatGoesBack) {
    const int source = AddSource(wxString::FromUTF8("Husförhör 1850"));
    db::Connection& c = *doc.GetConnection();
    c.Execute("INSERT INTO Units (Tag, SourceId) VALUES ('INDI', ?)", {source});
    c.Execute("INSERT INTO Notices (UnitId, Tag, SourceId) VALUES (1, 'BIRT', ?), (1, 'DEAT', ?)",
              {source, source});
    CSourceMgr sources = Opened(doc, source);
    EXPECT_EQ(sources.m_strText, wxString::FromUTF8("Husförhör 1850"));
    // Uses are counted by citing row, not by person: the birth and the death of the same unit make
    // two notices.
    EXPECT_EQ(sources.m_strUsage, wxString::FromUTF8("Användning: personer 1, notiser 2, släktskap 0"));
    // The stored 2002-03-04 is shown with the day first.
    EXPECT_EQ(sources.m_strCreated, "04.03.2002 05:06:07");

    // OK after editing without "Uppdatera": the edited text goes back, the database keeps the note.
    sources.m_strText = wxString::FromUTF8("Husförhör 1851");
    // OnOK takes the id and the edited text for the field and records the id in the document,
    // which the reopening further down depends on.
    sources.OnOK();
    EXPECT_EQ(sources.m_nSourceId, source);
    EXPECT_EQ(sources.m_strSourceText, wxString::FromUTF8("Husförhör 1851"));
    EXPECT_EQ(
        Count("SELECT count(*) FROM Sources WHERE SourceNote = ?", {wxString::FromUTF8("Husförhör 1850")}),
        1);
    EXPECT_EQ(doc.m_nLastSourceId, source);

    // "Uppdatera" stores it.
    sources.m_strText = wxString::FromUTF8("Husförhör 1852");
    sources.OnUpdateSource();
    EXPECT_EQ(
        Count("SELECT count(*) FROM Sources WHERE SourceNote = ?", {wxString::FromUTF8("Husförhör 1852")}),
        1);

    // A field without a source opens on the one chosen last in this database; the other has none.
    const CSourceMgr again = Opened(doc, 0);
    EXPECT_EQ(again.m_nSourceId, source);
    EXPECT_EQ(again.m_rows.IdAt(again.m_nSelection), source);
    // The text is read from the database again, so it is the updated note and not the 1851 text
    // that OnOK handed over.
    EXPECT_EQ(again.m_strText, wxString::FromUTF8("Husförhör 1852"));
    const CSourceMgr elsewhere = Opened(other, 0);
    EXPECT_EQ(elsewhere.m_nSourceId, 0);
    EXPECT_TRUE(elsewhere.m_strText.empty());

    // "Avlägsna" under "Huvudperson": no source, the database untouched.
    CSourceMgr cleared = Opened(doc, source);
    cleared.OnClearSource();
    EXPECT_EQ(cleared.m_nSourceId, 0);
    EXPECT_TRUE(cleared.m_strSourceText.empty());
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 1);
}

TEST_F(SourceManagerTest, AddingNeverMakesASecondEqualNote) {
    const int older = AddSource("Kyrkbok A");
    AddSource("Kyrkbok A");  // an old duplicate
    CSourceMgr sources = Opened(doc, 0);
    sources.m_strText = "Kyrkbok A";
    // Two rows already hold this note. The one with the lower id is taken and nothing is inserted,
    // so the count stays at 2.
    sources.OnAddSource();
    EXPECT_EQ(sources.m_nSourceId, older);
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 2);
    // The note becomes the search text: its row is listed and selected.
    EXPECT_EQ(sources.m_strSearch, "Kyrkbok A");
    EXPECT_EQ(sources.m_rows.IdAt(sources.m_nSelection), older);

    sources.m_strText = "Kyrkbok A, sidan 4";
    sources.OnAddSource();
    // The duplicate added above has the id older + 1, so a larger id can only be a new row. The
    // note merely begins like an existing one; equality is judged on the whole text.
    EXPECT_GT(sources.m_nSourceId, older + 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 3);
    EXPECT_EQ(sources.m_strText, "Kyrkbok A, sidan 4");

    sources.m_strText = "O'Brien 100%";
    sources.OnAddSource();
    EXPECT_EQ(Count("SELECT count(*) FROM Sources WHERE SourceNote = ?", {"O'Brien 100%"}), 1);
    // The added note is now the search text, so its apostrophe and percent sign must be matched
    // literally for its row to be listed.
    EXPECT_EQ(sources.m_rows.Texts(), std::vector<wxString>{"O'Brien 100%"});
}

TEST_F(SourceManagerTest, DeletingASourceInUseClearsItEverywhere) {
    const int source = AddSource("Bouppteckning");
    db::Connection& c = *doc.GetConnection();
    // One unit, one notice and one relation cite the source, which makes the 3 in the question.
    // The unit's SourceText is its own wording and must survive the deletion.
    c.Execute("INSERT INTO Units (Tag, SourceId, SourceText) VALUES ('INDI', ?, 's. 3')", {source});
    c.Execute("INSERT INTO Notices (UnitId, Tag, SourceId) VALUES (1, 'BIRT', ?)", {source});
    c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB, SourceId) VALUES ('MARR', 1, 2, ?)", {source});

    CSourceMgr sources = Opened(doc, source);
    // The answer has to be queued before the call, because OnDeleteSource asks its question while
    // it runs.
    script->ExpectMessage(ui::Answer::No, "i bruk 3 ");
    EXPECT_FALSE(sources.OnDeleteSource());
    EXPECT_TRUE(script->Messages().back().noByDefault);  // Enter keeps the source
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 1);

    script->ExpectMessage(ui::Answer::Yes, "3");
    // After Yes the source row is gone, the citing rows stay with a null SourceId, and the
    // dialog's own id and text are emptied.
    EXPECT_TRUE(sources.OnDeleteSource());
    EXPECT_EQ(sources.m_nSourceId, 0);
    EXPECT_TRUE(sources.m_strSourceText.empty());
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 0);
    for (const char* table : {"Units", "Notices", "Relations"})
        EXPECT_EQ(Count(wxString::Format("SELECT count(*) FROM %s WHERE SourceId IS NOT NULL", table)), 0)
            << table;
    EXPECT_EQ(Count("SELECT count(*) FROM Units WHERE SourceText = 's. 3'"), 1);
    // An id left here would make the next field without a source open on a row that no longer
    // exists.
    EXPECT_EQ(doc.m_nLastSourceId, 0);

    // Unused: no question.
    CSourceMgr unused = Opened(doc, AddSource(wxString::FromUTF8("Oanvänd")));
    // No answer is queued, and the deletion returns true at once.
    EXPECT_TRUE(unused.OnDeleteSource());
    EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 0);
}

}  // namespace
