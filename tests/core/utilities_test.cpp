/*
 * Checks the general helpers for numerals, quoting, text splitting, character conversion and
 * database errors, mostly through tables of input and expected output. The tests of the text
 * helpers need no set-up. Those that show or log errors create a temporary home, an application
 * object and a scripted user interface first, because the log is read back from the application's
 * data folder and the messages from the script. SetLogging has to be called before an error is
 * shown if the test expects to find it in the log.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(Utilities, ToRoman) {
    // The range ends at 4000, the largest number shown as a numeral, and zero gives an empty
    // string. 1994 is built as M, CM, XC and IV.
    const struct {
        int n;
        const char* roman;
    } cases[] = {{0, ""},        {4, "IV"},         {9, "IX"},
                 {14, "XIV"},    {40, "XL"},        {90, "XC"},
                 {400, "CD"},    {1994, "MCMXCIV"}, {3888, "MMMDCCCLXXXVIII"},
                 {4000, "MMMM"}, {4001, "Overflow"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToRoman(c.n), c.roman) << c.n;
}

TEST(Utilities, CountryCodeAndApostrophes) {
    EXPECT_EQ(GetCountryCode(1), "SV");
    EXPECT_EQ(GetCountryCode(2), "GB");
    EXPECT_EQ(GetCountryCode(3), "US");
    // Numbers outside 1 to 3 fall back to FI, below as well as above the range.
    EXPECT_EQ(GetCountryCode(0), "FI");
    EXPECT_EQ(GetCountryCode(4), "FI");
    EXPECT_EQ(EscapeSqlQuotes("O'Brien"), "O''Brien");
    // Each apostrophe is doubled, also those that already stand in a pair. A text passed through
    // twice would therefore be changed twice, so a value has to be escaped once.
    EXPECT_EQ(EscapeSqlQuotes("''"), "''''");
    EXPECT_EQ(DoubleApostrophes("d'Artagnan's"), "d''Artagnan''s");
}

TEST(Utilities, GetFirstLine) {
    const wxString hundred(wxUniChar('x'), 100);
    const wxString forty(wxUniChar('y'), 40);
    // The result ends at the first line feed or after 40 characters, whichever comes first. A
    // carriage return just before the line feed is dropped with it, so both spellings of a line
    // end give the five letters of "Källa". Text that starts with a line feed is cut by length
    // alone: the line feed and 39 letters.
    const struct {
        wxString text, expected;
    } cases[] = {
        {hundred, hundred.Left(40)},
        {"\n" + hundred, ("\n" + hundred).Left(40)},  // a line feed at position 0 is no first line
        {"Källa\r\nrad två", "Källa"},
        {"Källa\nrad två", "Källa"},  // line feed alone: the last letter stays
        {forty + "\nrest", forty},
        {forty + "z\nrest", forty},  // line feed at 41: the first 40 characters
        {"kort", "kort"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFirstLine(c.text), c.expected) << c.text;
}

TEST(Utilities, DragObjectInfoReadsOnlyWholeBlocks) {
    unsigned char block[40] = {};
    const int32_t values[4] = {2540, -1270, 100, 200};
    // Four 32-bit values from byte 24 on fill the block exactly, since 24 + 16 = 40. The first two
    // are the size and the last two the offset.
    std::memcpy(block + 24, values, sizeof values);

    wxSize size(9, 9), offset(9, 9);
    EXPECT_TRUE(GetDragObjectInfo(block, sizeof block, &size, &offset));
    EXPECT_EQ(size, wxSize(2540, -1270));
    EXPECT_EQ(offset, wxSize(100, 200));
    // The offset may be left out by passing a null pointer.
    EXPECT_TRUE(GetDragObjectInfo(block, sizeof block, &size, nullptr));

    // Set to 9 again so that the zeros below must come from the failing call: one byte too few
    // clears both results instead of leaving old values there.
    size = offset = wxSize(9, 9);
    EXPECT_FALSE(GetDragObjectInfo(block, 39, &size, &offset));
    EXPECT_EQ(size, wxSize(0, 0));
    EXPECT_EQ(offset, wxSize(0, 0));
    EXPECT_FALSE(GetDragObjectInfo(nullptr, 0, &size, &offset));
}

TEST(Utilities, SplitGedcomName) {
    // The surname stands between slashes, and a missing closing slash is accepted. Leading words
    // count as prefix if they are known prefixes, whole words and not the last word: "van Dernier"
    // gives "van" and "Dernier", "van der" gives "van" and "der", and "vanderBerg" gives none.
    // Their case is ignored in the comparison but kept in the result. The postfix keeps the space
    // in front of it.
    const struct {
        const char* name;
        const char *prefix, *given, *surname, *postfix;
    } cases[] = {
        {"Carl /van der Berg/ jr", "van der", "Carl", "Berg", " jr"},
        {"Anna /af Klercker/", "af", "Anna", "Klercker", ""},
        {"Anna /Vo Tran/", "", "Anna", "Vo Tran", ""},
        {"Anna", "", "Anna", "", ""},
        {"Per Olof  / Svensson /", "", "Per Olof", "Svensson", ""},
        {"Erik /Ek", "", "Erik", "Ek", ""},
        {"Hans /VON Essen/", "VON", "Hans", "Essen", ""},
        {"Jan /van Dernier/", "van", "Jan", "Dernier", ""},
        {"Jan /van der/", "van", "Jan", "der", ""},
        {"Jan /vanderBerg/", "", "Jan", "vanderBerg", ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that all four results are assigned, also where the name has no
        // such part.
        wxString prefix = "x", given = "x", surname = "x", postfix = "x";
        SplitGedcomName(wxString::FromUTF8(c.name), prefix, given, surname, postfix);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(given, c.given) << c.name;
        EXPECT_EQ(surname, c.surname) << c.name;
        EXPECT_EQ(postfix, c.postfix) << c.name;
    }
}

TEST(Utilities, GetDelimitedField) {
    // Fields count from 0, a negative index gives the first one and an index past the end gives an
    // empty string. Quotes are removed when they enclose at least one character, so an empty pair
    // and an unclosed quote stay as they are. Two separators in a row enclose an empty field,
    // which keeps the later columns of a tab-separated line in their places.
    const struct {
        const char* line;
        int index;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"a;\"b c\";d", 1, ";", "b c"},
        {"a;b;c", 3, ";", ""},
        {"a;b;c", 2, ";", "c"},
        {"a;\"\";c", 1, ";", "\"\""},
        {"a;\"x\";c", 1, ";", "x"},
        {"a;\"open;c", 1, ";", "\"open"},
        {"a;b", -2, ";", "a"},
        {"Notices\tBIRT\tINDI\t\tFödd", 4, "\t", "Född"},
        {"Notices\tBIRT\tINDI\t\tFödd", 3, "\t", ""},
        {"", 0, ";", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDelimitedField(wxString::FromUTF8(c.line), c.index, c.separator),
                  wxString::FromUTF8(c.expected))
            << c.line << " #" << c.index;
}

TEST(Utilities, WideToAnsiGivesWindows1252) {
    EXPECT_EQ(WideToAnsi(wxString::FromUTF8("Åäö€")), std::string("\xC5\xE4\xF6\x80"));
    // A character that Windows-1252 lacks becomes one question mark.
    EXPECT_EQ(WideToAnsi(wxString::FromUTF8("a中b")), "a?b");
    EXPECT_EQ(WideToAnsi(""), "");
    // One byte for each of the 300 letters, although UTF-8 would need 600.
    const wxString longText(wxUniChar(0xE4), 300);
    EXPECT_EQ(WideToAnsi(longText), std::string(300, '\xE4'));
}

TEST(Utilities, XmlCharToStringTakesOwnership) {
    // The sanitizer's leak check fails the test if any of these copies is not freed.
    EXPECT_EQ(XmlCharToString(nullptr), "");
    EXPECT_EQ(XmlCharToString(xmlStrdup(BAD_CAST "Borgå \xF0\x9F\x98\x80")), wxString::FromUTF8("Borgå 😀"));
    EXPECT_EQ(XmlCharToString(xmlStrdup(BAD_CAST "")), "");
    // The byte 0xFF cannot occur in UTF-8. The whole text is given up then, not just the part from
    // that byte on.
    EXPECT_EQ(XmlCharToString(xmlStrdup(BAD_CAST "bad \xFF byte")), "");
}

// A log that does not exist reads as empty, which lets a test state that nothing was logged. The
// check comes first because wxFFile reports a failed open through wxLog.
wxString ReadLog(const wxString& folder) {
    wxString text;
    const wxString path = folder + "/Pelloran.log";
    if (!wxFileExists(path))
        return text;
    wxFFile file(path, "rb");
    file.ReadAll(&text, wxConvUTF8);
    return text;
}

TEST(Utilities, ShowComErrorShowsAndLogs) {
    testing_support::TempHome home;
    CPelloraniaApp app;
    app.SetLogging(1);
    ui::ScriptedUserInterfaceScope scope;
    scope->ExpectMessage(ui::Answer::Ok, "no such table: Units");
    scope->ExpectMessage(ui::Answer::Ok);

    const db::DbError error("no such table: Units", "SQLite", "select * from Units");
    // The first call has no place or statement of its own; the second one adds both, and they are
    // looked for in the log as a last line joined by a slash.
    ShowComError(error);
    ShowComError(error, "CListDoc::OnOpenDocument", "select 1");

    const auto shown = scope->Messages();
    ASSERT_EQ(shown.size(), 2u);
    // The error carries no result code, so the general headline stands above the engine's message,
    // its source and the statement.
    EXPECT_EQ(shown[0].text, wxString::FromUTF8("Ett fel uppstod i databasen.\n\n") +
                                 "no such table: Units\nSQLite\nselect * from Units");
    EXPECT_EQ(shown[0].buttons, ui::Buttons::Ok);
    EXPECT_TRUE(scope->Unexpected().empty());

    const wxString log = ReadLog(app.GetAppDataFolder());
    EXPECT_TRUE(log.Contains(" | no such table: Units\nSQLite\nselect * from Units\n")) << log;
    EXPECT_TRUE(log.Contains(
        " | no such table: Units\nSQLite\nselect * from Units\nCListDoc::OnOpenDocument/select 1\n"))
        << log;
}

// A database held by another program is said in the program's words only; the engine's ("database is
// locked", the statement) go to the log.
TEST(Utilities, ALockedDatabaseIsToldWithoutTheEnginesWords) {
    testing_support::TempHome home;
    CPelloraniaApp app;
    app.SetLogging(1);
    ui::ScriptedUserInterfaceScope scope;
    scope->ExpectMessage(ui::Answer::Ok);
    scope->ExpectMessage(ui::Answer::Ok);
    // 5 is SQLite's code for a busy database, and it selects the headline expected below.
    const db::DbError locked("database is locked", "SQLite", "BEGIN IMMEDIATE", 5);
    ShowComError(locked);
    ShowFailureAfterError(wxString::FromUTF8("Personen sparades inte."), locked);
    const auto shown = scope->Messages();
    ASSERT_EQ(shown.size(), 2u);
    const wxString headline =
        wxString::FromUTF8("Databasen används av ett annat program just nu. Försök igen om en stund.");
    EXPECT_EQ(shown[0].text, headline);
    // Compared as a whole, so any words of the engine added to the caller's sentence and the
    // headline would fail the test.
    EXPECT_EQ(shown[1].text, wxString::FromUTF8("Personen sparades inte.\n") + headline);
    EXPECT_TRUE(ReadLog(app.GetAppDataFolder()).Contains("database is locked\nSQLite\nBEGIN IMMEDIATE"));
}

TEST(Utilities, DatabaseErrorsAreHeadedInSwedishByTheirKind) {
    // Extended codes carry the primary code in their low byte: 778 is 10 + 3 * 256, an input or
    // output error, and 2067 is 19 + 8 * 256, a broken constraint. 1032 is 8 + 4 * 256 but has a
    // headline of its own, so reducing it to 8 first would wrongly call the database read-only.
    const struct {
        int code;  // SQLite's result code
        const char* headline;
    } cases[] = {{13, "Disken är full"},
                 {11, "skadad"},
                 {5, "annat program"},
                 {8, "skrivskyddad"},
                 {778, "läsas eller skrivas"},
                 {2067, "databasens regler"},
                 {26, "inte en databas"},
                 {1032, "ersatts av ett annat program"},
                 {1, "Ett fel uppstod i databasen."}};
    for (const auto& c : cases)
        EXPECT_TRUE(DatabaseErrorHeadline(db::DbError("raw", "SQLite", "", c.code))
                        .Contains(wxString::FromUTF8(c.headline)))
            << c.code;
}

TEST(Utilities, ShowComErrorWritesNoLogWhileLoggingIsOff) {
    testing_support::TempHome home;
    CPelloraniaApp app;
    // SetLogging is not called in this test. The message must still be shown, while the log stays
    // empty.
    ui::ScriptedUserInterfaceScope scope;
    scope->ExpectMessage(ui::Answer::Ok);
    ShowComError(db::DbError("locked", "SQLite", ""), "where", "what");
    EXPECT_EQ(scope->Messages().size(), 1u);
    EXPECT_EQ(ReadLog(app.GetAppDataFolder()), "");
}

}  // namespace
