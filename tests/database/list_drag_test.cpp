#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class ListDragTest : public ::testing::Test {
protected:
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
        doc.QueryPersons();
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc source, target;
};

TEST_F(ListDragTest, HandOverThroughTheApplication) {
    Open(source, "a.plb");
    Open(target, "b.plb");
    const std::vector<CListPerson*> rows = source.m_personsInOrder;
    ASSERT_EQ(rows.size(), 3u);

    bool sameRefused = false, otherRefused = false;
    RunListDrag(source, rows, 1, [&] {
        EXPECT_EQ(app.m_pDragSourceDoc, &source);
        EXPECT_EQ(app.m_nDragKind, 1);
        sameRefused = !DropOnList(source);
        EXPECT_TRUE(script->Messages().empty());
        // Nothing can copy them yet: the drop says so and asks nothing.
        script->ExpectMessage(ui::Answer::Ok, "kan inte kopieras");
        otherRefused = !DropOnList(target);
    });
    EXPECT_TRUE(sameRefused);
    EXPECT_TRUE(otherRefused);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].buttons, ui::Buttons::Ok);
    EXPECT_TRUE(script->Unexpected().empty());
    EXPECT_EQ(app.m_pDragSourceDoc, nullptr);
    for (CListDoc* doc : {&source, &target})
        EXPECT_EQ(VariantToInt(doc->GetConnection()->QueryValue("SELECT count(*) FROM ViewUnits")), 0);

    EXPECT_THROW(RunListDrag(source, rows, 0, [] { throw std::runtime_error("drag"); }), std::runtime_error);
    EXPECT_EQ(app.m_pDragSourceDoc, nullptr);
    EXPECT_FALSE(DropOnList(target));  // no drag in progress
}

}  // namespace
