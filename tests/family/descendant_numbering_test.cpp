// Descendant-table numbers over freshly built family tables: pre-order numbers, line modes, the generation
// limit, families reached twice (cousin marriages) and cancel.
#include <gtest/gtest.h>
#include <map>
#include <mutex>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/RepoThread.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// G marries W1 (son a) and W2 (daughter b); a and A1 have a1; b and B1 have b1; a1 and b1 (cousins) have z.
class DescendantNumberingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("numbers.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
        for (const char* p : {"G:M", "W1:F", "W2:F", "a:M", "b:F", "A1:F", "B1:M", "a1:M", "b1:F", "z:U"}) {
            const wxString s(p);
            db::ColumnValues v;
            v.Set("Tag", "INDI");
            v.Set("Sex", s.AfterFirst(':'));
            id[s.BeforeFirst(':').utf8_string()] = static_cast<int>(Db().InsertRow("Units", v));
        }
        Marry("G", "W1", 1, 1), Marry("G", "W2", 2, 1), Marry("a", "A1", 1, 1), Marry("B1", "b", 1, 1);
        Marry("a1", "b1", 1, 1);
        Parents("a", "G", "W1", 1), Parents("b", "G", "W2", 2), Parents("a1", "a", "A1", 1);
        Parents("b1", "B1", "b", 1), Parents("z", "a1", "b1", 1);
        FamilyTables(c).Build(true, 0, nullptr);
    }

    db::Connection& Db() { return c; }
    int Number(const char* person, const char* sex, int lastTable, int lastGeneration, int lineMode,
               JobProgress* job = nullptr) {
        return DescendantTables(c).Number(id[person], sex, lastTable, 1, lastGeneration, lineMode, job);
    }
    void Marry(const char* h, const char* w, int rowA, int rowB) {
        Db().Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
            "('MARR', ?, ?, ?, ?)",
            {id[h], id[w], rowA, rowB});
    }
    void Parents(const char* child, const char* father, const char* mother, int row) {
        for (const char* parent : {father, mother})
            Db().Execute(
                "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
                "('CHIL', ?, ?, 1, ?)",
                {id[child], id[parent], row});
    }
    // "table/generation/subject" of the family of a couple, "-" for a null number.
    std::string Table(const char* father, const char* mother) {
        db::Recordset rs = Db().Query(
            "SELECT TableNumber, Generation, SubjectId FROM WorkFamily WHERE FatherId = ? AND MotherId = ?",
            {id[father], id[mother]});
        if (rs.IsEOF() || rs[0].IsNull())
            return "-";
        std::string subject = "?";
        for (const auto& [name, unit] : id)
            if (unit == rs[2].AsInt())
                subject = name;
        return std::to_string(rs[0].AsInt()) + "/" + std::to_string(rs[1].AsInt()) + "/" + subject;
    }
    // The table a person's own child row points to.
    std::string ChildTable(const char* child) {
        const db::Value v =
            Db().QueryValue("SELECT TableNumber FROM WorkFamilyRelation WHERE ChildId = ?", {id[child]});
        return v.IsNull() ? "-" : std::to_string(v.AsInt());
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    db::Connection c;
    std::map<std::string, int> id;
};

TEST_F(DescendantNumberingTest, AllLinesInPreOrderWithACousinMarriageNumberedOnce) {
    EXPECT_EQ(Number("G", "M", 10, 99, 0), 14);
    // Both marriages of the main person share its table.
    EXPECT_EQ(Table("G", "W1"), "11/1/G");
    EXPECT_EQ(Table("G", "W2"), "11/1/G");
    EXPECT_EQ(Table("a", "A1"), "12/2/a");
    EXPECT_EQ(Table("a1", "b1"), "13/3/a1");
    EXPECT_EQ(Table("B1", "b"), "14/2/b");
    EXPECT_EQ(ChildTable("a"), "12");
    EXPECT_EQ(ChildTable("a1"), "13");
    EXPECT_EQ(ChildTable("b"), "14");
    // b1's only family was numbered from a1: b1 takes no number of its own.
    EXPECT_EQ(ChildTable("b1"), "-");
    EXPECT_EQ(ChildTable("z"), "-");
    // A second walk finds everything numbered and gives nothing.
    EXPECT_EQ(Number("G", "M", 14, 99, 0), 14);
    EXPECT_TRUE(script->Messages().empty());
}

// Rebuilding the family tables (the GEDCOM export does it, and so does any use of tables marked stale) keeps
// the numbers of the families that are built again, and names the tables whose families are gone.
TEST_F(DescendantNumberingTest, ARebuildKeepsTheNumbersOfTheFamiliesStillThere) {
    ASSERT_EQ(Number("G", "M", 10, 99, 0), 14);
    const auto all = [this] {
        return Table("G", "W1") + " " + Table("G", "W2") + " " + Table("a", "A1") + " " + Table("a1", "b1") +
               " " + Table("B1", "b") + " | " + ChildTable("a") + " " + ChildTable("a1") + " " +
               ChildTable("b") + " " + ChildTable("z");
    };
    const std::string numbered = all();
    FamilyTables again(c);
    again.Build(true, 0, nullptr);
    EXPECT_EQ(all(), numbered);
    EXPECT_TRUE(again.LostTables().empty());
    EXPECT_FALSE(Db().QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull());

    // a and A1's marriage order changes: their family is another one now, without a table. a's row, which
    // pointed to table 12, points nowhere rather than to a table that is not there, and a1's row stands in
    // the unnumbered family.
    Db().Execute("UPDATE Relations SET RelationRowA = 2 WHERE Tag = 'MARR' AND UnitIdA = ?", {id["a"]});
    FamilyTables changed(c);
    changed.Build(true, 0, nullptr);
    EXPECT_EQ(changed.LostTables(), std::vector<int>{12});
    EXPECT_EQ(all(), "11/1/G 11/1/G - 13/3/a1 14/2/b | - - 14 -");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(DescendantNumberingTest, LineModesAndGenerationLimit) {
    // Male line from a woman: nothing at all.
    EXPECT_EQ(Number("W1", "F", 0, 99, 1), 0);
    EXPECT_EQ(Db().QueryValue("SELECT COUNT(*) FROM WorkFamily WHERE TableNumber IS NOT NULL").AsInt(), 0);
    // Male line from G: the daughter b and her line are left out.
    EXPECT_EQ(Number("G", "M", 0, 99, 1), 3);
    EXPECT_EQ(Table("a1", "b1"), "3/3/a1");
    EXPECT_EQ(Table("B1", "b"), "-");
}

TEST_F(DescendantNumberingTest, GenerationLimitStopsTheWalk) {
    EXPECT_EQ(Number("G", "M", 0, 2, 0), 3);
    EXPECT_EQ(Table("a", "A1"), "2/2/a");
    EXPECT_EQ(Table("a1", "b1"), "-");
    EXPECT_EQ(Table("B1", "b"), "3/2/b");
}

TEST_F(DescendantNumberingTest, CancelRequestEndsTheWalk) {
    std::mutex lock;
    RepoThread job;
    job.m_pLock = &lock;
    job.m_nStatus = RepoThread::kCancelRequest;
    EXPECT_EQ(Number("G", "M", 0, 99, 0, &job), -1);
    EXPECT_EQ(job.m_nStatus, RepoThread::kCancelRequest);
    EXPECT_EQ(Table("G", "W1"), "-");

    // The position shown is the table about to be made.
    job.m_nStatus = 0;
    EXPECT_EQ(Number("a", "M", 6, 1, 0, &job), 7);
    EXPECT_EQ(job.m_nStatus, 7);
}

}  // namespace
