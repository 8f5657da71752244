// Persons dragged out of a person list: the hand-over through the application, and the drop on the list of
// another database, which copies only through the database join.
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "person/PersonDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// The two documents are declared last and so destroyed first, while the application, the script
// and the folder with their files still exist.
class ListDragTest : public ::testing::Test {
protected:
    ListDragTest() { RegisterProgramStrings(); }

    void Open(CListDoc& doc, const wxString& name) {
        const wxString path = home.File(name);
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            for (int id : {3, 5, 8})
                c.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (?, 'INDI', 'Berg')", {id});
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
        // Fills the list directly, without the criteria dialog, so nothing has to be scripted.
        // Each database lists units 3, 5 and 8.
        doc.QueryPersons();
    }
    // The person sets and units of a database, to see that nothing was written.
    static wxString Contents(CListDoc& doc) {
        // Gives the sorted set and unit pairs, a slash and the number of units: "-1:3,-1:8/3" is a
        // set -1 of units 3 and 8 in a database of three. Without pairs group_concat gives null,
        // which would turn the whole text into null, so it is replaced by an empty text.
        return doc.GetConnection()
            ->QueryValue(
                "SELECT (SELECT ifnull(group_concat(ViewId || ':' || UnitId), '') FROM (SELECT * "
                "FROM ViewUnits ORDER BY ViewId, UnitId)) || '/' || (SELECT count(*) FROM Units)")
            .AsString();
    }
    // Runs before the members are destroyed, so the script can still be asked whether its expected
    // answers were used.
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    PlugInsScope plugged;
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc source, target;
};

TEST_F(ListDragTest, TheSourceIsNamedOnlyWhileTheDragRuns) {
    Open(source, "a.plb");
    const std::vector<CListPerson*> rows = source.m_personsInOrder;
    ASSERT_EQ(rows.size(), 3u);
    // The function passed in takes the place of the drag itself, so its checks see the application
    // as a drop target would see it during a drag.
    RunListDrag(source, rows, 1, [&] {
        EXPECT_EQ(app.m_pDragSourceDoc, &source);
        EXPECT_EQ(app.m_nDragKind, 1);
        EXPECT_EQ(source.m_dragPersons, rows);
    });
    EXPECT_EQ(app.m_pDragSourceDoc, nullptr);
    // The exception must reach the caller, and the source must be cleared on that way out too.
    // Otherwise the application would go on naming a document that may be closed later.
    EXPECT_THROW(RunListDrag(source, rows, 0, [] { throw std::runtime_error("drag"); }), std::runtime_error);
    EXPECT_EQ(app.m_pDragSourceDoc, nullptr);
}

TEST_F(ListDragTest, WithoutTheJoinNothingIsAskedOrWritten) {
    Open(source, "a.plb");
    Open(target, "b.plb");
    // Set by hand, as no drag runs here and the drop reads the persons from the source.
    source.m_dragPersons = source.m_personsInOrder;
    const wxString sourceBefore = Contents(source), targetBefore = Contents(target);

    // The same database, a person document and no drag at all offer no persons.
    CPersonDoc editor;
    // The casts give the three pointers one type, without which the list could not be looped over.
    for (wxDocument* from : {static_cast<wxDocument*>(&target), static_cast<wxDocument*>(&editor),
                             static_cast<wxDocument*>(nullptr)}) {
        EXPECT_FALSE(AcceptsListDrop(target, from));
        EXPECT_FALSE(DropOnList(target, from));
    }
    // The list accepts the drop although no join is registered. Only the drop itself finds that
    // out, tells the user and returns false.
    EXPECT_TRUE(AcceptsListDrop(target, &source));
    script->ExpectMessage(ui::Answer::Ok, "sammanslagningen av databaser");
    EXPECT_FALSE(DropOnList(target, &source));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].buttons, ui::Buttons::Ok);
    // The source is compared too, because a drop that can go on writes the persons into its set
    // -1. Here that must not have happened.
    EXPECT_EQ(Contents(source), sourceBefore);
    EXPECT_EQ(Contents(target), targetBefore);
}

TEST_F(ListDragTest, TheJoinCopiesWhatTheUserAgreedTo) {
    Open(source, "a.plb");
    Open(target, "b.plb");
    source.m_dragPersons = source.m_personsInOrder;
    const wxString targetBefore = Contents(target);
    struct Call {
        DatabaseDocument *target, *source;
        int view;
    };
    struct NotingJoin : DatabaseJoin {
        std::vector<Call> calls;
        void RunJoinDialog(DatabaseDocument&) override {}
        void JoinPersons(DatabaseDocument& to, DatabaseDocument& from, int view) override {
            // The receiving database comes first and the giving one second. Swapped, the persons
            // would be copied the wrong way.
            calls.push_back({&to, &from, view});
        }
    };
    auto join = std::make_shared<NotingJoin>();
    GetPlugIns().databaseJoin = join;
    const std::vector<Call>& calls = join->calls;

    script->ExpectMessage(ui::Answer::No);
    EXPECT_FALSE(DropOnList(target, &source));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(
        script->Messages()[0].text,
        wxString::Format(wxString::FromUTF8("Vill du kopiera 3 personer från databasen %s till databasen %s"),
                         source.GetDatabasePath(), target.GetDatabasePath()));
    EXPECT_EQ(script->Messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Contents(target), targetBefore);
    // The set of dragged persons is written to the source even though the answer was No. The
    // answer only decides whether the join runs.
    EXPECT_EQ(Contents(source), "-1:3,-1:5,-1:8/3");

    // Set -1 holds the persons of the last drop only.
    source.m_dragPersons = {source.GetListPerson(8), source.GetListPerson(3)};
    script->ExpectMessage(ui::Answer::Yes, "Vill du kopiera 2 personer");
    EXPECT_TRUE(DropOnList(target, &source));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, static_cast<DatabaseDocument*>(&target));
    EXPECT_EQ(calls[0].source, static_cast<DatabaseDocument*>(&source));
    // The join is not handed the persons themselves but the number of the set in the source that
    // holds them.
    EXPECT_EQ(calls[0].view, -1);
    // Unit 5 from the refused drop is gone, so the set was emptied before it was filled again. The
    // units come out sorted although 8 was dragged first.
    EXPECT_EQ(Contents(source), "-1:3,-1:8/3");
}

}  // namespace
