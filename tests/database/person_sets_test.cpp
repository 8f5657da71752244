/*
 * Checks how a person's relatives are gathered into a set and how the sets themselves are managed,
 * against a database file on disk. The fixture writes a small family and one set through a
 * connection of its own, closes it, and then opens the file as a document. The page and the
 * manager both work through that document, and the tests compare their return values with what the
 * tables hold afterwards. Sets live in Views and their members in ViewUnits.
 */
#include <gtest/gtest.h>
#include <set>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ViewInsert.h"
#include "database/ViewManager.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class PersonSetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("family.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        for (int id : {10, 11, 12, 13, 20, 21, 30, 31, 40})
            c.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (?, 'INDI', 'Berg')", {id});
        // 10 and 11 are children of 20 and 21, 12 of 20 only, 13 adopted by both; 30 is 10's own child and
        // 31 adopted; 40 is a parent of 20.
        const struct {
            int child, parent;
            const char* description;
        } links[] = {{10, 20, nullptr},   {10, 21, nullptr},   {11, 20, nullptr},   {11, 21, nullptr},
                     {12, 20, nullptr},   {13, 20, "adopted"}, {13, 21, "adopted"}, {30, 10, nullptr},
                     {31, 10, "adopted"}, {20, 40, nullptr}};
        // A missing description is stored as NULL, which marks an own child here; the text
        // "adopted" marks the others.
        for (const auto& l : links)
            c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB, Description) VALUES ('CHIL', ?, ?, ?)",
                      {l.child, l.parent, l.description ? db::Value(l.description) : db::Value()});
        // This set is present before each test, so the counts of sets below include it.
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Släkten')");
        // The connection is still in scope, so it is closed by hand before the document opens the
        // file.
        c.Close();
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    // Collects into a std::set, so the order of the rows does not matter and a person stored twice
    // would show only once.
    std::set<int> Members(int viewId) {
        std::set<int> ids;
        for (db::Recordset rs =
                 doc.GetConnection()->Query("SELECT UnitId FROM ViewUnits WHERE ViewId = ?", {viewId});
             !rs.IsEOF(); rs.MoveNext())
            ids.insert(VariantToInt(rs[0]));
        return ids;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
};

TEST_F(PersonSetsTest, RelativesOfEachKind) {
    // For kind 3 the path from 10 goes up to 20 and 21, then to 40, the only grandparent, and down
    // to 40's own child 20. Kind 7 finds nobody, because 30 and 31 have no children; its empty
    // result also shows that the members from kind 6 were cleared.
    const struct {
        int kind;
        std::set<int> expected;
    } cases[] = {
        {0, {10, 11, 12}},  // siblings: own children of the parents, the person too, no adopted child
        {3, {20}},          // parents' siblings: own children of the grandparents
        {6, {30, 31}},      // children, adopted ones too
        {7, {}},            // grandchildren
        {8, {20, 21}},      // parents
        {9, {40}},          // grandparents
    };
    CViewInsert page;
    page.m_pDatabase = &doc;
    page.m_nPersonId = 10;
    page.m_nViewId = 7;
    // Empties the set before each adding, so every case stands alone. Without it, 10, 11 and 12
    // from the first case would still be there in the second.
    page.m_bEmptyFirst = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(page.AddRelatives(c.kind), CViewInsert::RESULT_RELATIVES_ADDED) << c.kind;
        EXPECT_EQ(Members(7), c.expected) << c.kind;
    }
    // The loop left the grandparent 40 in the set. Adding the siblings replaces it, and removing
    // the same kind must then leave nothing.
    page.AddRelatives(0);
    EXPECT_EQ(page.RemoveRelatives(0), CViewInsert::RESULT_REMOVE_SELECTED);
    EXPECT_TRUE(Members(7).empty());

    EXPECT_EQ(page.AddRelatives(-1), CViewInsert::RESULT_ADD_SELECTED);  // no kind: the caller adds its rows
    EXPECT_EQ(page.AddPersonToView(40), 1);
    EXPECT_EQ(Members(7), (std::set<int>{40}));
    EXPECT_EQ(page.RemovePersonFromView(40), 1);
    EXPECT_TRUE(Members(7).empty());

    // With no set chosen, adding relatives shows a message and returns -1, and adding one person
    // returns 0.
    page.m_nViewId = -1;
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Var god välj vyn dit släktingarna skall samlas"));
    EXPECT_EQ(page.AddRelatives(0), -1);
    EXPECT_EQ(page.AddPersonToView(40), 0);
}

TEST_F(PersonSetsTest, SetsAreCreatedRenamedEmptiedAndDeleted) {
    CViewManager manager;
    manager.m_pDatabase = &doc;
    // The apostrophe would end an SQL text early if the name were pasted into a statement
    // unescaped.
    EXPECT_TRUE(manager.AddOrRename("O'Hara", ""));
    EXPECT_FALSE(manager.AddOrRename("O'Hara", "info"));  // the name is taken
    EXPECT_FALSE(manager.AddOrRename("", ""));
    auto views = manager.LoadViews();
    // The set from SetUp and the new one. The new one comes first although it was added later, so
    // the list is not in order of creation.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].description, "O'Hara");

    manager.m_nViewId = views[0].viewId;
    // Turns the same call from adding into renaming, which acts on the set in m_nViewId.
    manager.m_bAddMode = 0;
    EXPECT_TRUE(manager.AddOrRename("Ekar", "mina"));
    EXPECT_EQ(VariantToString(
                  doc.GetConnection()->QueryValue("SELECT Author FROM Views WHERE Description = 'Ekar'")),
              "mina");
    // Renaming with an empty second text replaces the stored "mina" with NULL, not with an empty
    // string.
    EXPECT_TRUE(manager.AddOrRename("Ekar2", ""));
    EXPECT_TRUE(
        doc.GetConnection()->QueryValue("SELECT Author FROM Views WHERE Description = 'Ekar2'").IsNull());

    // A member row of a deleted unit counts no person but still keeps the set from being deleted.
    doc.GetConnection()->Execute("INSERT INTO ViewUnits (UnitId, ViewId) VALUES (999, ?)",
                                 {manager.m_nViewId});
    EXPECT_EQ(manager.CountPersons(), 0);
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Vyn är inte tom. Den måste tömmas förrän den kan avlägsnas"));
    EXPECT_FALSE(manager.DeleteView());
    // Emptying must remove the row of unit 999 too, or the deletion after it would be refused
    // again.
    manager.EmptyView();
    EXPECT_TRUE(manager.DeleteView());
    EXPECT_EQ(manager.LoadViews().size(), 1u);
}

}  // namespace
