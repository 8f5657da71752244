// Deleting the persons selected in a person list: questions, refusals for open and lent persons, and what
// stays in the database and the list when a person is passed over or a statement fails.
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/PersonDeletion.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

using ui::Answer;

// The list window's part: the document's rows in list order, each selected or not.
class FakeSelection : public PersonListSelection {
public:
    // Begins the search at item + 1, so passing -1 starts at row 0. It returns -1 when no selected
    // row follows, and reads the flags afresh on each call, so a row deselected in the meantime is
    // not found.
    long NextSelected(long item) const override {
        for (size_t i = static_cast<size_t>(item + 1); i < selected.size(); ++i)
            if (selected[i])
                return static_cast<long>(i);
        return -1;
    }
    CListPerson* RowAt(long item) const override { return rows[static_cast<size_t>(item)]; }
    void Deselect(long item) override { selected[static_cast<size_t>(item)] = false; }
    // Positions must come in ascending order. Erasing from the back keeps the ones still to do
    // valid: for {0, 2}, row 2 goes first and row 0 has not moved. Going forwards, erasing 0 would
    // shift the old row 2 to position 1. The row and its flag go together to keep both vectors in
    // step.
    void RemoveItems(const std::vector<long>& items) override {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            rows.erase(rows.begin() + *it);
            selected.erase(selected.begin() + *it);
        }
    }
    // The unit ids of the rows still listed and selected.
    std::vector<int> SelectedUnits() const {
        std::vector<int> ids;
        for (size_t i = 0; i < rows.size(); ++i)
            if (selected[i])
                ids.push_back(rows[i]->UnitId);
        // Gives unit ids rather than positions, since positions change once rows are removed.
        return ids;
    }

    // Plain pointers to persons handed over to the document, so the list must not read a row after
    // the document has dropped that person.
    std::vector<CListPerson*> rows;
    // Runs parallel to rows: the flag at an index belongs to the row at the same index.
    std::vector<bool> selected;
};

// Five persons of the Berg family: Anna (1) married to Bo (2), their children Carl (3) and Doris (4), and
// Erik (5), alone. Each has two notices.
class PersonDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        const wxString path = home.File("Berg.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            // The inner block ends this connection before the document opens the same file.
            db::Connection c;
            c.Open(path);
            // A date is set here so that the tests can tell a run that clears it from one that
            // leaves it alone.
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', WorkFamilyDate = '2024-01-01 10:00:00'");
            const char* given[] = {"Anna", "Bo", "Carl", "Doris", "Erik"};
            for (int id = 1; id <= 5; ++id) {
                c.Execute("INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (?, 'INDI', 'Berg', ?)",
                          {id, wxString(given[id - 1])});
                for (int row = 1; row <= 2; ++row)
                    c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag) VALUES (?, ?, 'NOTE')",
                              {id, row});
            }
            testing_support::InsertRelation(c, "MARR", 1, 2, 1, 1);
            // A child stands on the A side and a parent on the B side. Carl and Doris thus have
            // two relations each, while Anna and Bo have three: the marriage and two children. The
            // last argument, child - 2, is 1 for Carl and 2 for Doris.
            for (int child : {3, 4}) {
                testing_support::InsertRelation(c, "CHIL", child, 1, 1, child - 2);
                testing_support::InsertRelation(c, "CHIL", child, 2, 2, child - 2);
            }
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
        // Adding the persons in id order puts unit id n at index n - 1, which Select depends on.
        for (int id = 1; id <= 5; ++id)
            list.rows.push_back(doc.AddListPerson(
                std::make_unique<CListPerson>(UnitReads(*doc.GetConnection()).ListRow(id).value())));
        list.selected.assign(5, false);
    }
    void TearDown() override { doc.OnCloseDocument(); }

    db::Connection& Db() { return *doc.GetConnection(); }
    // Turns a unit id into a row position by subtracting 1, which holds only until a row is
    // removed, so call it before Run.
    void Select(std::initializer_list<int> unitIds) {
        for (int id : unitIds)
            list.selected[static_cast<size_t>(id - 1)] = true;
    }
    // Makes a fresh deletion for each call and returns its result, the number of persons deleted.
    // Unless a test passes its own function, no person counts as open in an editor.
    int Run(std::function<bool(int)> editorOpen = [](int) { return false; }) {
        PersonDeletion deletion(doc, list);
        deletion.m_isEditorOpen = std::move(editorOpen);
        return deletion.Run();
    }
    // What the database holds of a unit: its row, notices and relations.
    int Stored(int unitId) {
        // Counts cannot be negative, so a sum of 0 proves that all three tables are free of the
        // unit. Both sides of Relations are searched, since a child is on side A and a parent on
        // side B.
        return Db().QueryValue("SELECT count(*) FROM Units WHERE UnitId = ?", {unitId}).AsInt() +
               Db().QueryValue("SELECT count(*) FROM Notices WHERE UnitId = ?", {unitId}).AsInt() +
               Db().QueryValue("SELECT count(*) FROM Relations WHERE UnitIdA = ? OR UnitIdB = ?",
                               {unitId, unitId})
                   .AsInt();
    }
    // Reads the document's own order, not the fake list, so the tests can check that both were
    // updated.
    std::vector<int> Listed() const {
        std::vector<int> ids;
        for (const CListPerson* row : doc.m_personsInOrder)
            ids.push_back(row->UnitId);
        return ids;
    }

    // Members are destroyed in reverse order, so the document goes before the temporary home that
    // holds its file.
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
    FakeSelection list;
};

TEST_F(PersonDeletionTest, NoSelectionAsksNothing) {
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(script->Messages().empty());
    EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(PersonDeletionTest, AnOpenEditorEndsTheCommandWithTheRestSelected) {
    // Carl is deleted, Doris is refused because her editor is open, and Erik is not asked about:
    // only two messages are scripted for three selected persons.
    Select({3, 4, 5});
    script->ExpectMessage(Answer::Yes, wxString::FromUTF8("Vill du avlägsna Carl Berg från databasen?"));
    script->ExpectMessage(Answer::Ok, "Personblocket för Doris Berg är öppet. Personen kan inte tas bort.");
    EXPECT_EQ(Run([](int id) { return id == 4; }), 1);
    // Enter answers No: Ja deletes, Avbryt ends the series.
    EXPECT_TRUE(script->Messages().front().noByDefault);
    EXPECT_EQ(script->Messages().front().buttons, ui::Buttons::YesNoCancel);
    // Messages that did not fit the script are reported with their text, which says more than a
    // wrong count would.
    for (const wxString& u : script->Unexpected())
        ADD_FAILURE() << u;
    EXPECT_EQ(Stored(3), 0);
    EXPECT_EQ(Stored(4), 5);  // row, two notices, two CHIL relations
    EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(doc.GetListPerson(3), nullptr);
    EXPECT_EQ(list.SelectedUnits(), (std::vector<int>{4, 5}));
    // SetUp stored a date here; deleting even one person must clear it.
    EXPECT_TRUE(Db().QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull());
}

TEST_F(PersonDeletionTest, LentOrMissingPersonsArePassedOver) {
    // Each change blocks Anna alone, through a lent relative, her own loan, her missing row or a
    // failing check. Erik has no relatives, so in the first four cases he still gets the ordinary
    // question.
    const struct {
        const char* change;  // what makes person 1 impossible to delete
        bool withError;      // the lending check fails with a database error first
    } cases[] = {
        {"UPDATE Units SET CheckOutId = 7 WHERE UnitId = 2", false},  // spouse, on the B side
        {"UPDATE Units SET CheckOutId = 7 WHERE UnitId = 3", false},  // child, on the A side
        {"UPDATE Units SET CheckOutId = 7 WHERE UnitId = 1", false},
        {"DELETE FROM Units WHERE UnitId = 1", false},
        {"ALTER TABLE Units RENAME COLUMN CheckOutId TO Utlånad", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // No commit follows, so the change is taken back at the end of the pass and the next case
        // starts from the same database.
        db::Transaction undo(Db());
        Db().Execute(wxString::FromUTF8(c.change));
        list.selected.assign(5, false);
        Select({1, 5});
        // The script keeps the messages of earlier passes, so only the difference belongs to this
        // case.
        const size_t before = script->Messages().size();
        if (c.withError)
            script->ExpectMessage(Answer::Ok);
        script->ExpectMessage(Answer::Ok, "Anna Berg eller åtminstone en av dennes släktingar är utlånad");
        // A failed check of Erik counts as lent too.
        if (c.withError)
            script->ExpectMessage(Answer::Ok);
        script->ExpectMessage(c.withError ? Answer::Ok : Answer::No, "Erik Berg");
        EXPECT_EQ(Run(), 0);
        // With the error, both persons give an error and a refusal, 2 x 2 = 4. Otherwise there is
        // one refusal for Anna and one question about Erik, 2 in all.
        EXPECT_EQ(script->Messages().size() - before, c.withError ? 4u : 2u);
        // Being passed over and being answered No both deselect the person, unlike the open
        // editor, which leaves the selection standing.
        EXPECT_TRUE(list.SelectedUnits().empty());
        EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 3, 4, 5}));
    }
    for (const wxString& u : script->Unexpected())
        ADD_FAILURE() << u;
}

TEST_F(PersonDeletionTest, TheSwitchDeletesEveryFreePersonUnasked) {
    app.m_bDeleteWithoutAsking = 1;
    // Erik is the one to lend out because he has no relations: lending any of the others would
    // block their relatives too.
    Db().Execute("UPDATE Units SET CheckOutId = 7 WHERE UnitId = 5");
    Select({1, 2, 3, 4, 5});
    script->ExpectMessage(Answer::Ok, "Erik Berg eller");
    EXPECT_EQ(Run(), 4);
    EXPECT_EQ(script->Messages().size(), 1u);
    // Each relation joins two of the four deleted persons, so none may remain, while the two
    // notices left are Erik's.
    EXPECT_EQ(Db().QueryValue("SELECT count(*) FROM Relations").AsInt(), 0);
    EXPECT_EQ(Db().QueryValue("SELECT count(*) FROM Notices").AsInt(), 2);
    EXPECT_EQ(Listed(), (std::vector<int>{5}));
    EXPECT_EQ(list.rows.size(), 1u);
}

TEST_F(PersonDeletionTest, NoForEveryoneDeletesNothing) {
    Select({1, 3, 5});
    // One No for each of the three selected persons; the answer goes on to the next person and
    // does not end the series.
    for (int i = 0; i < 3; ++i)
        script->ExpectMessage(Answer::No);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Db().QueryValue("SELECT count(*) FROM Units").AsInt(), 5);
    EXPECT_TRUE(list.SelectedUnits().empty());
    // With nothing deleted, the date from SetUp must survive.
    EXPECT_FALSE(Db().QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull());
}

TEST_F(PersonDeletionTest, AFailingStatementKeepsThePersonWholeAndSelected) {
    // The notices of Doris cannot be deleted: her relations were deleted before, and come back.
    Db().Execute(
        "CREATE TEMP TRIGGER keep_doris BEFORE DELETE ON main.Notices WHEN old.UnitId = 4 "
        "BEGIN SELECT RAISE(ABORT, 'stopp'); END");
    // Carl comes first to show that a deletion finished before the failure stands. Erik comes last
    // to show that the failure ends the run: no question about him is scripted and he stays
    // selected.
    Select({3, 4, 5});
    script->ExpectMessage(Answer::Yes, "Carl Berg");
    script->ExpectMessage(Answer::Yes, "Doris Berg");
    script->ExpectMessage(Answer::Ok, "stopp");
    EXPECT_EQ(Run(), 1);
    for (const wxString& u : script->Unexpected())
        ADD_FAILURE() << u;
    // An answer left over would mean that an expected message, such as the database error, was
    // never shown.
    EXPECT_EQ(script->PendingAnswers(), 0u);
    EXPECT_EQ(Stored(3), 0);
    // One row, two notices and two relations. Had her deleted relations not been restored, the sum
    // would be 3.
    EXPECT_EQ(Stored(4), 5);
    EXPECT_EQ(list.SelectedUnits(), (std::vector<int>{4, 5}));
    EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 4, 5}));
}

}  // namespace
