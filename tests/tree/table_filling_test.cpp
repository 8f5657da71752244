// Family tables filled from a family database: from the numbered family work tables (the subject found by
// person or number, marriage order, children's own tables and spouses, the row cap) and from Relations.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/FamilyFixture.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TableFiller.h"
#include "tree/ZZTable.h"

namespace {

// The family of FamilyFixture.h tied to a tree.
class TableFilling : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        const wxString path = home.File("tables.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        database.m_pConnection = std::make_unique<db::Connection>();
        db::Connection& c = Db();
        c.Open(path);
        tree_test::FillBergFamily(c);
        doc.m_pDatabaseDoc = &database;
    }
    void TearDown() override { EXPECT_TRUE(script->Unexpected().empty()); }

    db::Connection& Db() { return *database.m_pConnection; }
    CTableFiller Filler() { return CTableFiller(Db()); }
    // "id:sex:table" of every row, spouse list then child list, a child's spouse marked with "+".
    static std::string Rows(const CZZTable& table) {
        std::string out;
        for (int i = 0; i < table.GetRowCount(); ++i) {
            const CZZTableItem* row = table.GetRow(i);
            out += (out.empty() ? "" : " ") + std::string(row->m_bChildSpouse ? "+" : "") +
                   std::to_string(row->UnitId) + ":" + row->Sex.utf8_string() + ":" +
                   std::to_string(row->m_nTableNumber);
        }
        return out;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
    CPelloraniaDoc doc;
    CZZTable table{&doc, "U", 0, 0};
};

}  // namespace

TEST_F(TableFilling, AWorkTableFindsItsSubjectAndListsSpousesChildrenAndChildrensSpouses) {
    // Found by person with the sex unknown: Karl's family.
    EXPECT_EQ(Filler().FillFromWorkFamily(table, 1, "U", 0, 7, "F", true), 4);
    EXPECT_EQ(table.m_strKind, "M");
    EXPECT_EQ(table.m_nTableNumber, 1);
    EXPECT_EQ(table.m_nSubjectId, 1);
    EXPECT_EQ(Rows(table), "1:M:1 2:F:1 3:F:0 +6:M:0 +5:M:0 4:M:2");
    const CZZTableItem& karl = *table.GetRow(0);
    EXPECT_EQ(karl.m_nParentTable, 7);
    EXPECT_EQ(karl.m_strParentKind, "F");
    // The birth wins over the christening, the burial stands for the death that is missing.
    EXPECT_EQ(karl.FirstTag, "BIRT");
    EXPECT_EQ(karl.FirstDate, "18200101");
    EXPECT_EQ(karl.FirstPlace, wxString::FromUTF8("Pernå"));
    EXPECT_EQ(karl.LastTag, "BURI");
    EXPECT_EQ(karl.Occupation, "Bonde");
    EXPECT_EQ(karl.m_nNoticeRows, 4);
    EXPECT_EQ(table.m_strGroupName, wxString::FromUTF8("Bönder"));
    ASSERT_EQ(table.m_viewNames.size(), 1u);
    EXPECT_EQ(table.m_viewNames[0], wxString::FromUTF8("Släkt"));
    const CZZTableItem& lisa = *table.GetRow(2);
    EXPECT_EQ(lisa.Surname, "Berg");
    EXPECT_EQ(lisa.m_nSpouseIndex, 0);
    EXPECT_EQ(lisa.m_nOtherParentId, 2);
    EXPECT_EQ(lisa.m_nParentTable, 1);
    EXPECT_EQ(lisa.m_strParentKind, "M");
    EXPECT_EQ(table.GetRow(3)->Surname, wxString::FromUTF8("Ås"));
    EXPECT_EQ(table.GetRow(3)->m_strParentKind, "M");

    // By table number; without the flag no children's spouses.
    CZZTable erik(&doc, "U", 0, 0);
    EXPECT_EQ(Filler().FillFromWorkFamily(erik, 0, "U", 2, 0, "U", false), 3);
    EXPECT_EQ(Rows(erik), "4:M:2 7:F:2 8:M:0");
}

TEST_F(TableFilling, ATableThatCannotBeFoundFillsNothing) {
    EXPECT_EQ(Filler().FillFromWorkFamily(table, 0, "U", 99, 0, "U", false), 0);
    // Lisa has no family of her own.
    EXPECT_EQ(Filler().FillFromWorkFamily(table, 3, "U", 0, 0, "U", false), 0);
}

TEST_F(TableFilling, AFamilyWithoutMotherAddsNoSpouseAndTheRowsStopAt256) {
    Db().Execute(
        "INSERT INTO WorkFamily (FamilyId, FatherId, MotherId, HusbandRow, TableNumber, SubjectId) VALUES "
        "(100, 20, NULL, 1, 5, 20), (101, 30, 31, 1, 6, 30)");
    Db().Execute(
        "INSERT INTO WorkFamilyRelation (FamilyId, ChildId, ChildSex, FatherRow, TableNumber) VALUES "
        "(100, 21, 'F', 1, 0)");
    EXPECT_EQ(Filler().FillFromWorkFamily(table, 20, "M", 5, 0, "U", true), 2);
    EXPECT_EQ(Rows(table), "20:M:5 21:F:0");
    EXPECT_EQ(table.GetRow(1)->m_nSpouseIndex, -1);

    db::Transaction inserts(Db());
    for (int child = 1; child <= 300; ++child)
        Db().Execute(
            "INSERT INTO WorkFamilyRelation (FamilyId, ChildId, ChildSex, FatherRow, TableNumber) VALUES "
            "(101, ?, 'M', ?, 0)",
            {1000 + child, child});
    inserts.Commit();
    CZZTable many(&doc, "M", 0, 0);
    EXPECT_EQ(Filler().FillFromWorkFamily(many, 30, "M", 6, 0, "U", false), 258);
    EXPECT_EQ(many.m_childRows.size(), 256u);
    EXPECT_EQ(many.m_childRows.back()->UnitId, 1256);
}

TEST_F(TableFilling, RelationsGiveSpousesChildrenWithoutNumbersAndEndedMarriages) {
    Db().Execute("UPDATE Relations SET EndType = 'DIV' WHERE Tag = 'MARR' AND UnitIdA = 1");
    EXPECT_EQ(Filler().FillFromRelations(table, 1, "M"), 4);
    EXPECT_EQ(Rows(table), "1:M:0 2:F:0 3:U:0 4:U:-1");
    EXPECT_EQ(table.m_nTableNumber, 0);
    EXPECT_EQ(table.GetRow(1)->m_bEnded, 1);
    EXPECT_EQ(table.GetRow(2)->m_nSpouseIndex, 0);
    EXPECT_EQ(table.GetRow(3)->m_nOtherParentId, 2);
    EXPECT_EQ(table.GetRow(3)->GivenName, "Erik");

    // A wife's table: her marriages in her own order, no children.
    CZZTable lisa(&doc, "F", 0, 0);
    EXPECT_EQ(Filler().FillFromRelations(lisa, 3, "F"), 3);
    EXPECT_EQ(Rows(lisa), "3:F:0 6:M:0 5:M:0");
}

// Arvid married Bella three times and Cilla once between: each child of the couple stands under the spouse
// row of the marriage its birth falls in, also where the couple's order (the partners' orders) and the
// dates' disagree, and under the first without a birth date or born before every marriage; Cilla's child
// under hers. Each row of the table is a child, its birth and the spouse row it stands under (from 0).
TEST_F(TableFilling, EachChildOfACoupleMarriedThriceStandsUnderTheMarriageOfItsBirth) {
    Db().Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (20, 'INDI', 'M', 'Arvid', 'Berg'), "
        "(21, 'INDI', 'F', 'Bella', 'Ek'), (22, 'INDI', 'F', 'Cilla', 'Ås')");
    // Arvid's orders: Bella 1960, Cilla 1965, Bella 1970, Bella again begun 1955 by the date given.
    const struct {
        int wife, husbandRow, wifeRow;
        const char* begun;
    } marriages[] = {{21, 1, 1, "1960"}, {22, 2, 1, "1965"}, {21, 3, 2, "1970"}, {21, 4, 3, "1955"}};
    for (const auto& m : marriages) {
        testing_support::InsertRelation(Db(), "MARR", 20, m.wife, m.husbandRow, m.wifeRow);
        Db().Execute("UPDATE Relations SET BeginFromDate = ? WHERE RelationId = ?",
                     {m.begun, Db().LastInsertId()});
    }
    const struct {
        int id;
        const char* born;  // "" for none
        int mother;
        int spouseRow;
    } children[] = {
        {30, "19720301", 21, 2},  // the third marriage in his order, begun 1970
        {31, "1962", 21, 0},      // the first
        {32, "1957", 21, 3},      // the last in his order, begun before the others
        {33, "", 21, 0},          // no birth: the first
        {34, "1950", 21, 0},      // born before every marriage
        {35, "1966", 22, 1},      // Cilla's
        {36, "19700101", 21, 2},  // born the day a marriage began
    };
    int order = 0;
    for (const auto& c : children) {
        Db().Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, FirstDate) VALUES (?, 'INDI', "
            "'M', 'Barn', 'Berg', ?)",
            {c.id, *c.born ? db::Value(c.born) : db::Value()});
        ++order;
        testing_support::InsertRelation(Db(), "CHIL", c.id, 20, 1, order);
        testing_support::InsertRelation(Db(), "CHIL", c.id, c.mother, 2, order);
    }
    CZZTable arvid(&doc, "M", 0, 0);
    Filler().FillFromRelations(arvid, 20, "M");
    EXPECT_EQ(Rows(arvid).substr(0, Rows(arvid).find(" 3")), "20:M:0 21:F:0 22:F:0 21:F:0 21:F:0");
    ASSERT_EQ(arvid.m_childRows.size(), std::size(children));
    for (size_t k = 0; k < std::size(children); ++k) {
        EXPECT_EQ(arvid.m_childRows[k]->UnitId, children[k].id);
        EXPECT_EQ(arvid.m_childRows[k]->m_nSpouseIndex, children[k].spouseRow) << children[k].id;
    }
}
