// The name record of reports: the table a person stands in and a person found by REFN.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "reports/RepoName.h"
#include "tests/reports/ReportFixture.h"

namespace {

// Checks how a RepoName is filled from the database and what its setters keep or clear. AddFamily
// and AddChild put rows into the work tables of families, from which LoadByUnitId takes the table
// number, while name and sex come from the person's unit. LoadByRefn finds the unit by its
// reference text instead. The rows must be in place before a load.
class RepoNameTest : public testing_support::ReportFixture {
protected:
    void AddFamily(int familyId, int father, int mother, int table, int subject) {
        db.Execute(
            "INSERT INTO WorkFamily (FamilyId, FatherId, MotherId, TableNumber, SubjectId) VALUES (?, ?, ?, "
            "?, ?)",
            {familyId, father, mother, table, subject});
    }
    void AddChild(int familyId, int child, int table) {
        db.Execute("INSERT INTO WorkFamilyRelation (FamilyId, ChildId, TableNumber) VALUES (?, ?, ?)",
                   {familyId, child, table});
    }
};

TEST_F(RepoNameTest, TableOfThePersonByPreference) {
    // Unit 1 is the main person of table 7 and a child in a family numbered 3; 2 only a child, whose own
    // table is 5; 3 only a parent, in two families; 4 in no family; 9 has no Units row.
    for (const char* given : {"Ett", "Två", "Tre", "Fyra"})
        AddPerson("M", given);
    AddFamily(1, 20, 21, 3, 20);
    AddChild(1, 1, 7);
    AddChild(1, 2, 5);
    AddFamily(2, 1, 22, 7, 1);
    AddFamily(3, 3, 23, 11, 23);
    AddFamily(4, 3, 24, 12, 24);
    // The zero gives this child no table of its own, so the search has to go on to family 5, where
    // unit 9 is a parent, and ends at 13.
    AddChild(4, 9, 0);
    AddFamily(5, 9, 25, 13, 25);
    const struct {
        int unitId, table;
        const char* surname;
    } cases[] = {{1, 7, "Berg"}, {2, 5, "Berg"}, {3, 12, "Berg"}, {4, 0, "Berg"}, {9, 13, "kvar"}};
    // Unit 2 gets 5 from its own child row, not the family's 3. Unit 3 is a parent in tables 11
    // and 12 and gets 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitId);
        RepoName name;
        // Filled in beforehand to show what a load replaces: unit 9 has no row to read, so "kvar"
        // stays, yet its table number is still found.
        name.SetNameParts("", "", "kvar", "");
        name.SetNamePartsAndDates("", "", "kvar", "", "1850", "1921");
        name.LoadByUnitId(db, c.unitId);
        EXPECT_EQ(name.GetTableNumber(), c.table);
        EXPECT_EQ(name.GetSurname(), c.surname);
        EXPECT_EQ(name.GetSex(), c.unitId == 9 ? "U" : "M");
        EXPECT_EQ(name.GetFirstDate(), "1850");  // the dates are the builder's
    }
}

TEST_F(RepoNameTest, FoundByRefnBlindToCase) {
    const int obrien = AddPerson("F", "Mary", "O'Brien");
    db.Execute("UPDATE Units SET UserREFN = ? WHERE UnitId = ?", {wxString("O'Brien-1"), obrien});
    const int aabo = AddPerson("M", "Erik", "Åbo");
    db.Execute("UPDATE Units SET UserREFN = ? WHERE UnitId = ?", {wxString::FromUTF8("Åbo-2"), aabo});
    const struct {
        const char* refn;
        const char* surname;
        const char* sex;
    } cases[] = {{"O'Brien-1", "O'Brien", "F"},
                 {"o'brien-1", "O'Brien", "F"},
                 {"åbo-2", "Åbo", "M"},
                 {"X-99", "", "U"},
                 {"' OR 1=1 --", "", "U"}};
    // The quotes in these texts must reach the query as plain data: O'Brien-1 finds its person and
    // the last row finds nobody. Case is ignored for Å as well as for ASCII letters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refn);
        RepoName name;
        name.LoadByRefn(db, wxString::FromUTF8(c.refn));
        EXPECT_EQ(name.GetSurname(), wxString::FromUTF8(c.surname));
        EXPECT_EQ(name.GetSex(), c.sex);
        EXPECT_EQ(name.GetTableNumber(), 0);
    }
    // A reference that matches nobody leaves the name empty without a message to the user.
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RepoNameTest, SettingPartsResetsWhatCopyingKeeps) {
    RepoName name, other;
    name.SetNamePartsAndDates("Anna", "von", "Berg", "d.y.", "1850", "1921");
    other.SetNameParts("Eva", "", "Ek", "");
    // Empty parts are copied too, so "von" gives way to nothing, while the dates stay;
    // SetNameParts below clears them.
    name.CopyNameParts(other);
    EXPECT_EQ(name.GetGivenName(), "Eva");
    EXPECT_EQ(name.GetPrefix(), "");
    EXPECT_EQ(name.GetFirstDate(), "1850");
    name.SetNameParts("Eva", "", "Ek", "");
    EXPECT_EQ(name.GetFirstDate(), "");
    EXPECT_EQ(name.GetSex(), "U");
}

}  // namespace
