/*
 * Checks the list of field names and values that is built up in memory and then written to a
 * database table. AddNew inserts the list as a new row and returns its key, while Update writes it
 * to the row with a given key. Writing does not empty the list, so it can be inserted again, and
 * Clear must come before an unrelated set of fields. The last test runs against a database
 * expanded from the template in a temporary home.
 */
#include <gtest/gtest.h>

#include "core/PathArray.h"
#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

TEST(CPathArray, EmptyTextIsNullAndLongTextIsCut) {
    struct Case {
        const wchar_t* value;
        int maxLength;
        const wchar_t* stored;  // nullptr = null
    };
    // A limit of 0 or below means no cut, and spaces are kept. The limit counts characters, not
    // UTF-8 bytes: "Åsa Öberg" cut at 2 gives "Ås".
    const Case cases[] = {
        {L"", 10, nullptr},  {L"", 0, nullptr},         {L"abcdef", 3, L"abc"},
        {L"abc", 3, L"abc"}, {L"abcdef", 0, L"abcdef"}, {L"abcdef", -1, L"abcdef"},
        {L" a ", 0, L" a "}, {L"Åsa Öberg", 2, L"Ås"},
    };
    for (const Case& c : cases) {
        CPathArray list;
        list.AddStringLimited("Surname", c.value, c.maxLength);
        // An empty text still adds its field, with a null value, so that writing the list can
        // blank a column.
        ASSERT_EQ(list.GetCount(), 1);
        const db::Value& v = list.GetValues()[0];
        if (!c.stored)
            EXPECT_TRUE(v.IsNull()) << c.value;
        else
            EXPECT_EQ(v, db::Value(wxString(c.stored))) << c.value << " " << c.maxLength;
    }
}

TEST(CPathArray, CountsFieldsAndFindsNamesExactly) {
    CPathArray list;
    EXPECT_EQ(list.GetCount(), 0);
    list.AddString("Tag", "INDI");
    list.AddInt("GroupId", 0);
    list.AddVariant("FirstDate", db::Value("1900"));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNames().size(), 3u);
    EXPECT_EQ(list.GetValues().size(), 3u);
    EXPECT_EQ(list.GetValues()[1], db::Value(0));  // 0 stays 0, not null
    EXPECT_TRUE(list.HasField("Tag"));
    EXPECT_FALSE(list.HasField("tag"));
    EXPECT_FALSE(list.HasField("Surname"));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasField("Tag"));
}

TEST(CPathArray, WritesRowsAndReadsTheNewKeyBack) {
    // Declared first and so destroyed last, after the connection to the file inside it.
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File("family.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection conn;
    conn.Open(path);

    CPathArray list;
    list.AddString("Tag", "INDI");
    list.AddString("Sex", "M");
    // The apostrophe would end a quoted SQL literal early if the value were pasted into the
    // statement.
    list.AddStringLimited("Surname", "O'Brien", 50);
    list.AddStringLimited("Givenname", "", 255);
    const long long first = list.AddNew(conn, "Units");
    // The same list again, without Clear: the second row gets the same surname, which later shows
    // that Update left it alone.
    const long long second = list.AddNew(conn, "Units");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);

    db::Recordset rs = conn.Query("select Surname, Givenname is null, CreateDate from Units where UnitId = ?",
                                  {db::Value(first)});
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field(0).AsString(), "O'Brien");
    // The database evaluates "is null" itself, so an empty string stored as text would give 0
    // here.
    EXPECT_EQ(rs.Field(1).AsInt(), 1);
    EXPECT_FALSE(rs.Field(2).IsNull());  // the table's default fills what the list leaves out
    rs.Close();

    // Without this the old Tag, Sex and Surname would still be in the list and go into the update.
    list.Clear();
    list.AddString("Givenname", "Karl (Johan*) Erik");
    list.AddString("Surname", "");
    EXPECT_EQ(list.Update(conn, "Units", "UnitId", db::Value(first)), 1);
    EXPECT_EQ(conn.QueryValue("select Givenname from Units where UnitId = ?", {db::Value(first)}).AsString(),
              "Karl (Johan*) Erik");
    // AddString turns an empty text into null too, so updating with "" erases the stored surname.
    EXPECT_TRUE(conn.QueryValue("select Surname from Units where UnitId = ?", {db::Value(first)}).IsNull());
    EXPECT_EQ(conn.QueryValue("select Surname from Units where UnitId = ?", {db::Value(second)}).AsString(),
              "O'Brien");
}
