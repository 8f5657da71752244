// The user reference ids of "Id": their text, the orders they are numbered in, the person set that limits
// both tools, and an id too long for its column, refused before anything is written.
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "family/RefnIds.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::Sqlite3;

TEST(RefnIds, TextIsThePrefixAndThePaddedNumber) {
    const struct {
        const char* prefix;
        int digits;
        long long number;
        const char* id;
    } cases[] = {
        {"P", 5, 1, "P00001"},    {"I", 4, 27, "I0027"},      {"I", 2, 27, "27"},
        {"I", 0, 27, "27"},       {"P", 10, 5, "0000000005"}, {"P", 9, 5, "P000000005"},
        {"%d-", 4, 3, "%d-0003"}, {"%s", 3, 7, "%s007"},      {"X", 3, 12345678901LL, "X12345678901"},
        {"Å", 3, 1, "Å001"},
    };
    for (const auto& c : cases) {
        RefnNumbering numbering;
        numbering.prefix = wxString::FromUTF8(c.prefix);
        numbering.digits = c.digits;
        EXPECT_EQ(RefnText(numbering, c.number), wxString::FromUTF8(c.id)) << c.prefix << " " << c.digits;
    }
}

class RefnIdsFile : public ::testing::Test {
protected:
    RefnIdsFile() : path(maintenance_test::MakeFamilyFile(home, "Släkt.plb")) { c.Open(path); }
    void Unit(int id, const char* surname, const char* given, const char* firstDate = nullptr,
              const char* refn = nullptr) {
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Surname, Givenname, FirstDate, UserREFN) VALUES "
            "(?, 'INDI', ?, ?, ?, ?)",
            {id, wxString::FromUTF8(surname), wxString::FromUTF8(given),
             firstDate ? db::Value(firstDate) : db::Value(), refn ? db::Value(refn) : db::Value()});
    }
    std::string Ids() {
        return Sqlite3(path, "SELECT UnitId || '=' || ifnull(UserREFN, '-') FROM Units ORDER BY UnitId");
    }

    testing_support::TempHome home;
    wxString path;
    db::Connection c;
};

TEST_F(RefnIdsFile, NumbersInNameOrderBirthOrderOrByUnitId) {
    Unit(3, "B", "Bo", "1900");
    Unit(5, "A", "Al", "18500101");
    Unit(9, "C", "Ca");
    Unit(11, "A", "Ab", nullptr, "HAR");
    RefnNumbering byName;
    byName.method = RefnNumbering::ByName;
    byName.digits = 5;
    byName.prefix = "P";
    byName.firstNumber = 0;  // below 1 counts 1
    EXPECT_EQ(CreateRefnIds(c, byName).written, 3);
    EXPECT_EQ(Ids(), "3=P00002\n5=P00001\n9=P00003\n11=HAR");

    EXPECT_EQ(RemoveRefnIds(c, 0), 4);
    EXPECT_EQ(Ids(), "3=-\n5=-\n9=-\n11=-");
    // Without a first date first (the database's order for nulls), then by date as text.
    RefnNumbering byBirth;
    byBirth.method = RefnNumbering::ByBirth;
    byBirth.firstNumber = 7;
    EXPECT_EQ(CreateRefnIds(c, byBirth).written, 4);
    EXPECT_EQ(Ids(), "3=10\n5=9\n9=8\n11=7");

    // The unit id is the number; the first number is ignored.
    c.Execute("UPDATE Units SET UserREFN = NULL");
    Unit(812, "D", "Do");
    RefnNumbering byUnit;
    byUnit.digits = 4;
    byUnit.firstNumber = 50;
    byUnit.prefix = "%d-";
    EXPECT_EQ(CreateRefnIds(c, byUnit).written, 5);
    EXPECT_EQ(Ids(), "3=%d-0003\n5=%d-0005\n9=%d-0009\n11=%d-0011\n812=%d-0812");
}

// The orders follow the database's own ORDER BY with the program's collation: letter case does not part two
// names (the next key decides), å, ä and ö come after z, a missing name or date comes first, and equal keys
// go by unit id.
TEST_F(RefnIdsFile, NameAndBirthOrdersAreTheDatabasesCollatedOrder) {
    c.SetCollationLanguage("SE");
    const struct {
        const char *surname, *given, *date;
    } units[] = {
        {"Öberg", "Anna", "1900"},  {"Zorn", "Erik", "18990101"}, {"ahl", "Bo", nullptr},
        {"Ahl", "bo", "1880"},      {"Åberg", "Eva", "1900"},     {nullptr, "Per", "1700"},
        {"Ahl", "Bo", "1880"},      {"Ahl", nullptr, nullptr},    {"Äng", "Åsa", ""},
        {"Ek", "Ärla", "19000101"}, {"Ek", "Arla", "19000101"},   {"", "Tom", "1800"},
        {"Ahl", "Bo", nullptr},     {"ÅBERG", "eva", "1899"},     {"Ahl", "Bö", "1880"},
    };
    int id = 1;
    for (const auto& u : units) {
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Surname, Givenname, FirstDate) VALUES (?, 'INDI', ?, ?, ?)",
            {id, u.surname ? db::Value(wxString::FromUTF8(u.surname)) : db::Value(),
             u.given ? db::Value(wxString::FromUTF8(u.given)) : db::Value(),
             u.date ? db::Value(u.date) : db::Value()});
        id += 3;
    }
    const struct {
        RefnNumbering::Method method;
        const char* order;
    } orders[] = {
        {RefnNumbering::ByBirth, "FirstDate, Surname COLLATE PELLORAN, Givenname COLLATE PELLORAN, UnitId"},
        {RefnNumbering::ByName, "Surname COLLATE PELLORAN, Givenname COLLATE PELLORAN, FirstDate, UnitId"},
    };
    for (const auto& order : orders) {
        c.Execute("UPDATE Units SET UserREFN = NULL");
        RefnNumbering numbering;
        numbering.method = order.method;
        EXPECT_EQ(CreateRefnIds(c, numbering).written, static_cast<int>(std::size(units)));
        std::string expected, numbered;
        for (db::Recordset rs = c.Query(wxString("SELECT UnitId FROM Units ORDER BY ") + order.order);
             !rs.IsEOF(); rs.MoveNext())
            expected += rs[0].AsString().utf8_string() + " ";
        for (db::Recordset rs = c.Query("SELECT UnitId FROM Units ORDER BY CAST(UserREFN AS INTEGER)");
             !rs.IsEOF(); rs.MoveNext())
            numbered += rs[0].AsString().utf8_string() + " ";
        EXPECT_EQ(numbered, expected) << order.order;
    }
    // The collation itself, spelt out once for the name order.
    EXPECT_EQ(
        Sqlite3(path,
                "SELECT group_concat(UnitId, ' ') FROM (SELECT UnitId FROM Units ORDER BY CAST(UserREFN AS "
                "INTEGER))"),
        "16 34 22 7 37 10 19 43 31 28 4 40 13 25 1");
}

TEST_F(RefnIdsFile, AViewLimitsBothToolsAndALongIdWritesNothing) {
    for (int id = 1; id <= 4; ++id)
        Unit(id, "S", "G");
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (2, 2), (2, 4), (3, 1)");
    RefnNumbering numbering;
    numbering.method = RefnNumbering::ByName;
    numbering.viewId = 2;
    EXPECT_EQ(CreateRefnIds(c, numbering).written, 2);
    EXPECT_EQ(Ids(), "1=-\n2=1\n3=-\n4=2");
    numbering.viewId = 0;
    // 1 and 2 are taken by the set's units: the others get the next free numbers.
    EXPECT_EQ(CreateRefnIds(c, numbering).written, 2);
    EXPECT_EQ(Ids(), "1=3\n2=1\n3=4\n4=2");
    EXPECT_EQ(CountRefnIds(c, 3), 1);
    EXPECT_EQ(CountRefnIds(c, 0), 4);
    EXPECT_EQ(RemoveRefnIds(c, 3), 1);
    EXPECT_EQ(Ids(), "1=-\n2=1\n3=4\n4=2");

    // 49 characters of prefix and 3 digits: 52 characters, refused before a single write.
    numbering.prefix = wxString('x', 49);
    numbering.digits = 3;
    const RefnResult result = CreateRefnIds(c, numbering);
    EXPECT_EQ(result.written, 0);
    ASSERT_TRUE(result.tooLong);
    EXPECT_EQ(*result.tooLong, wxString('x', 49) + "001");
    EXPECT_EQ(Ids(), "1=-\n2=1\n3=4\n4=2");
    EXPECT_FALSE(c.InTransaction());
    // 47 and 3 fit exactly.
    numbering.prefix = wxString('x', 47);
    EXPECT_EQ(CreateRefnIds(c, numbering).written, 1);
    EXPECT_EQ(Sqlite3(path, "SELECT length(UserREFN) FROM Units WHERE UnitId = 1"), "50");
}

TEST_F(RefnIdsFile, AnIdInUseIsNeverGivenAgain) {
    // Ids carried already, in another letter case too (the column compares without it).
    Unit(1, "A", "a");
    Unit(2, "B", "b", nullptr, "i0003");
    Unit(3, "C", "c");
    Unit(4, "D", "d", nullptr, "I0001");
    Unit(5, "E", "e");
    RefnNumbering byUnit;
    byUnit.digits = 4;
    byUnit.prefix = "I";
    RefnResult result = CreateRefnIds(c, byUnit);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(Ids(), "1=-\n2=i0003\n3=-\n4=I0001\n5=I0005");

    // A numbered order passes over the ids in use and numbers on.
    RefnNumbering byName;
    byName.method = RefnNumbering::ByName;
    byName.digits = 4;
    byName.prefix = "I";
    result = CreateRefnIds(c, byName);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(Ids(), "1=I0002\n2=i0003\n3=I0004\n4=I0001\n5=I0005");
    EXPECT_EQ(Sqlite3(path,
                      "SELECT count(*) FROM (SELECT UserREFN FROM Units GROUP BY UserREFN COLLATE NOCASE "
                      "HAVING count(*) > 1)"),
              "0");
}

}  // namespace
