/*
 * Pins down the helpers that the GEDCOM import shares: strict number parsing, joining of words,
 * splitting of address lines into fields, and find-or-add of sources and groups. The first three
 * are checked as plain functions on literal input, the address splitter through a table whose rows
 * hold the input lines and each expected output. The find-or-add tests use a fixture that expands
 * the template into a new database for each test, so ids and rows from one test can't affect
 * another.
 */
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "family/ImportWrites.h"
#include "gedcom/ImportShared.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

// Empty text counts as 0, while a sign, a blank or a letter anywhere gives -1, so a caller can
// tell bad text from a number but not empty text from "0".
TEST(ImportShared, ParseDigitsIsStrict) {
    EXPECT_EQ(ParseDigits(""), 0);
    EXPECT_EQ(ParseDigits("0123"), 123);
    EXPECT_EQ(ParseDigits("12a"), -1);
    EXPECT_EQ(ParseDigits("-5"), -1);
    EXPECT_EQ(ParseDigits(" 5"), -1);
    // Fourteen digits don't fit in 32 bits; the result must still be large, not wrapped to a
    // negative or small number.
    EXPECT_GT(ParseDigits("99999999999999"), 9998);
}

// The second argument comes first in the result. A blank is put between the two only when both
// have text and the front one doesn't already end in one.
TEST(ImportShared, JoinWithBlank) {
    EXPECT_EQ(JoinWithBlank("b", "a"), "a b");
    EXPECT_EQ(JoinWithBlank("b", "a "), "a b");
    EXPECT_EQ(JoinWithBlank("b", ""), "b");
    EXPECT_EQ(JoinWithBlank("", "a"), "a");
}

struct AddressCase {
    std::vector<const char*> lines;
    int result;
    const char* address;
    const char* postalCode;
    const char* postOffice;
    const char* country;
    const char* web;
    // Zero-based indexes into `lines`: {3} is "extra" in its row, and {1} is the first of two web
    // addresses, where the later one is kept.
    std::vector<size_t> dropped = {};  // the lines no output took
};

TEST(ImportShared, SplitAddressLinesTable) {
    const AddressCase cases[] = {
        {{}, 0, "", "", "", "", ""},
        {{""}, 0, "", "", "", "", ""},
        {{"Storgatan 5, Byn"}, 1, "Storgatan 5, Byn", "", "", "", ""},
        {{"Byn"}, 1, "", "", "Byn", "", ""},
        {{"123 Main St"}, 1, "123 Main St", "", "", "", ""},  // a street, for its number
        {{"http://x.se"}, 1, "", "", "", "", "http://x.se"},
        {{"Anna Berg", "Storgatan", "123 45 Byn", "Sverige"},
         3,
         "Anna Berg\r\nStorgatan\r\n123 45 Byn\r\nSverige",
         "",
         "",
         "",
         ""},
        {{"Anna Berg", "Storgatan 5", "123 45 Byn", "Sverige"},
         3,
         "Anna Berg\r\nStorgatan 5",
         "123",
         "45 Byn",
         "Sverige",
         ""},
        {{"Anna Berg", "Storgatan 5", "12345 Byn", "Sverige"},
         3,
         "Anna Berg\r\nStorgatan 5",
         "12345",
         "Byn",
         "Sverige",
         ""},
        {{"A", "Box 12", "34 B"}, 2, "A\r\nBox 12", "34", "B", "", ""},
        {{"Anna Berg", "Storgatan", "12345 Byn", "extra", "Sverige"},
         3,
         "Anna Berg\r\nStorgatan",
         "12345",
         "Byn",
         "Sverige",
         "",
         {3}},
        {{"Anna Berg", "http://a.se", "http://b.se", "12345 Byn"},
         3,
         "Anna Berg",
         "12345",
         "Byn",
         "",
         "http://b.se",
         {1}},
        {{"Anna Berg", "mailto:a@b.se", "12345 Byn", "Sverige"},
         3,
         "Anna Berg",
         "12345",
         "Byn",
         "Sverige",
         "mailto:a@b.se"},
        // The owner's address as the GEDCOM writer puts it: the e-mail line after the country keeps both.
        {{"Storgatan 5", "12345 Byn", "Sverige", "anna@example.se"},
         3,
         "Storgatan 5",
         "12345",
         "Byn",
         "Sverige",
         "anna@example.se"},
        {{"Byn", "anna@example.se"}, 1, "Byn", "", "", "", "anna@example.se"},
        {{"Anna @ home", "x"}, 1, "Anna @ home\r\nx", "", "", "", ""},
    };
    for (const AddressCase& c : cases) {
        std::vector<wxString> lines;
        for (const char* l : c.lines)
            lines.push_back(l);
        // The row with no lines has no `lines[0]` to name it by.
        SCOPED_TRACE(lines.empty() ? wxString("(none)") : lines[0]);
        // Fresh for each row, so a field left unset can't pass on the previous row's value.
        wxString address, code, office, country, web;
        std::vector<size_t> dropped;
        EXPECT_EQ(SplitAddressLines(lines, address, code, office, country, web, &dropped), c.result);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(code, c.postalCode);
        EXPECT_EQ(office, c.postOffice);
        EXPECT_EQ(country, c.country);
        EXPECT_EQ(web, c.web);
    }
}

class ImportSharedDb : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.File("test.plb");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a missing
        // database.
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        conn.Open(path);
    }
    testing_support::TempHome home;
    wxString path;
    // Declared after `home`, so it is destroyed before it.
    db::Connection conn;
};

TEST_F(ImportSharedDb, SourcesShortNotesFoundAgainLongOnesAlwaysNew) {
    long first = FindOrAddSource(conn, "Kyrkbok");
    EXPECT_GT(first, 0);
    // The match ignores case.
    EXPECT_EQ(FindOrAddSource(conn, "KYRKBOK"), first);
    // A wildcard in the note must not match another row.
    long percent = FindOrAddSource(conn, "Kyrk%");
    EXPECT_NE(percent, first);

    wxString longNote(wxUniChar('x'), 41);
    long a = FindOrAddSource(conn, longNote);
    long b = FindOrAddSource(conn, longNote);
    EXPECT_NE(a, b);
    // Short, yet added anew each time because of its apostrophe; group names with one are found
    // again.
    long quoted = FindOrAddSource(conn, "Anna's bok");
    EXPECT_NE(FindOrAddSource(conn, "Anna's bok"), quoted);
}

TEST_F(ImportSharedDb, GroupsFoundByNameWithApostrophe) {
    long id = FindOrAddGroup(conn, "O'Brien");
    EXPECT_GT(id, 0);
    EXPECT_EQ(FindOrAddGroup(conn, "O'Brien"), id);
    // Reads the name back to show that the apostrophe is stored once, not doubled.
    EXPECT_EQ(conn.QueryValue("SELECT Name FROM Groups WHERE GroupId = ?", {id}).AsString(), "O'Brien");
}

}  // namespace
