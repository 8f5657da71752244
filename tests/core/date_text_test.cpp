/*
 * Runs the date text functions against tables of cases: stored digits turned into display text,
 * typed text parsed into stored digits, the messages for refused input, and the GEDCOM qualifier
 * words. A format or setting number ties these together: 0 is day.month.year, 1 year-month-day, 2
 * day/month/year, 3 month/day/year, and 4 shows a stored date as its year and accepts no typed
 * date. Stored dates put the year first and may stop early, as in 19000605, 190006 and 1900. The
 * tests that compare program texts register the string table before they ask for them.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "resources/StringTable.h"

namespace {

// The length decides how the stored text is read: eight digits are a full date, six a month and
// four a year, while five, seven or nine give empty text. The calendar is not consulted, so
// 19000231 comes out as 31.02.1900. Format 4 is looser and takes the first four characters, so
// 19001 is empty in format 0 but 1900 in format 4. Text shorter than a year, such as 19, comes
// back as it is, and so does a date with format -2.
TEST(DateText, FormatsStoredDatesInEveryFormat) {
    const struct {
        const char* stored;
        int format;
        const char* shown;
    } cases[] = {
        {"19000231", 0, "31.02.1900"},
        {"19000231", 1, "1900-02-31"},
        {"19000231", 2, "31/02/1900"},
        {"19000231", 3, "02/31/1900"},
        {"19000231", 4, "1900"},
        {"190006", 0, "06.1900"},
        {"190006", 1, "1900-06"},
        {"190006", 2, "06/1900"},
        {"190006", 3, "06/1900"},
        {"00990605", 0, "05.06.0099"},
        {"1900", 1, "1900"},
        {"19", 0, "19"},
        {"19001", 0, ""},
        {"1900123", 2, ""},
        {"190012310", 1, ""},
        {"", 0, ""},
        {"19001", 4, "1900"},
        {"abc", 7, "abc"},
        {"19000231", -2, "19000231"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateText(c.stored, c.format), c.shown) << c.stored << " in format " << c.format;
}

// One call of ParseDateRange with its outcome. Rows that expect a refusal leave the stored texts
// empty, because they are not compared then.
struct ParseCase {
    int setting;
    // The qualifier code, numbered as in QualifierWordsAndCodes: 4 is BEF, 6 FROM and 8 BET.
    int code;
    const char* from;
    const char* to;
    bool ok;
    const char* storedFrom;  // when ok
    const char* storedTo;
};

// The date part is rearranged and the time is carried along unchanged. Text that does not have the
// full date and time shape, such as a date alone or one with a letter among its digits, is
// returned untouched. Format 4 keeps the whole text here instead of cutting it to the year.
TEST(DateText, CreationTimesInEveryFormat) {
    const struct {
        const char* stored;
        int format;
        const char* shown;
    } cases[] = {
        {"2001-02-03 04:05:06", 0, "03.02.2001 04:05:06"},
        {"2001-02-03 04:05:06", 1, "2001-02-03 04:05:06"},
        {"2001-02-03 04:05:06", 3, "02/03/2001 04:05:06"},
        {"2001-02-03 04:05:06", 4, "2001-02-03 04:05:06"},
        {"2001-02-03", 0, "2001-02-03"},
        {"", 0, ""},
        {"2001-02-0x 04:05:06", 0, "2001-02-0x 04:05:06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTimeText(c.stored, c.format), c.shown) << c.stored << " " << c.format;
}

// The setting fixes both the order of the numbers and the separators: setting 2 takes dots as well
// as slashes, while setting 3 refuses 5.6.1900. Days and months are padded, so 5.6.1900 is stored
// as 19000605, but a year must be typed with four digits: 99 is refused and 0099 accepted. Empty
// text is a valid empty date, except as the start of a range whose end is filled in.
TEST(DateText, ParsesTypedDates) {
    const ParseCase cases[] = {
        {0, 0, "5.6.1900", "", true, "19000605", ""},
        {0, 0, "6/1900", "", true, "190006", ""},
        {0, 0, "1900", "", true, "1900", ""},
        // A day or month of 0 is refused in every setting: no setting reads "00.06.1900" back.
        {0, 0, "0.6.1900", "", false, "", ""},
        {0, 0, "0.5.1950", "", false, "", ""},
        {2, 0, "0.5.1950", "", false, "", ""},
        {2, 0, "00/1950", "", false, "", ""},
        {0, 0, "0.1950", "", false, "", ""},
        {1, 0, "1950-00-00", "", false, "", ""},
        {1, 0, "1950-05-00", "", false, "", ""},
        {1, 0, "1950-00", "", false, "", ""},
        {3, 0, "0/5/1950", "", false, "", ""},
        {3, 0, "5/0/1950", "", false, "", ""},
        {3, 0, "0/1950", "", false, "", ""},
        {0, 0, "5.0.1900", "", false, "", ""},
        {0, 0, "5.6.99", "", false, "", ""},
        {0, 0, "5.6.0099", "", true, "00990605", ""},
        // The calendar has no year 0: stored as 0000 it would be written to GEDCOM as a year no one lived in.
        {0, 0, "1.1.0", "", false, "", ""},
        {0, 0, "0", "", false, "", ""},
        {0, 0, "0000", "", false, "", ""},
        {0, 0, "5.0000", "", false, "", ""},
        {1, 0, "0000-01-01", "", false, "", ""},
        {3, 0, "1/0000", "", false, "", ""},
        {0, 8, "1900", "0", false, "", ""},
        {0, 0, "1.1.0001", "", true, "00010101", ""},
        {0, 0, "32.6.1900", "", false, "", ""},
        // Days the month has not.
        {0, 0, "31.2.1910", "", false, "", ""},
        {0, 0, "29.2.1900", "", false, "", ""},
        {0, 0, "29.2.2000", "", true, "20000229", ""},
        {0, 0, "31.4.1910", "", false, "", ""},
        {0, 0, "30.4.1910", "", true, "19100430", ""},
        {1, 0, "1910-02-31", "", false, "", ""},
        {0, 0, "5.13.1900", "", false, "", ""},
        {0, 0, "x.6.1900", "", false, "", ""},
        {0, 0, " 5.6.1900", "", true, "19000605", ""},
        {0, 0, "5.6.10000", "", false, "", ""},
        {0, 0, "-5", "", false, "", ""},
        {0, 0, "5.6.-1900", "", false, "", ""},
        {0, 0, ".6.1900", "", false, "", ""},
        {2, 0, "5/6/1900", "", true, "19000605", ""},
        {2, 0, "5.6.1900", "", true, "19000605", ""},
        {1, 0, "1900-06-05", "", true, "19000605", ""},
        {1, 0, "1900-00-05", "", false, "", ""},
        {1, 0, "1900-06", "", true, "190006", ""},
        {3, 0, "06/05/1900", "", true, "19000605", ""},
        {3, 0, "5.6.1900", "", false, "", ""},
        {4, 0, "1900", "", false, "", ""},
        {4, 0, "", "", true, "", ""},
        // Only the range codes keep the second date.
        {0, 4, "5.6.1900", "1910", true, "19000605", ""},
        {0, 8, "5.6.1900", "1910", true, "19000605", "1910"},
        {0, 6, "1900", "1.2.1910", true, "1900", "19100201"},
        {0, 8, "", "1910", false, "", ""},
        {0, 0, "", "1910", true, "", ""},
        {0, 8, "1900", "5.6.99", false, "", ""},
        // Text after the last number is not read past: the whole text is refused.
        {0, 0, "1950-05-06", "", false, "", ""},
        {0, 0, "1950-1955", "", false, "", ""},
        {0, 0, "1.1.1950 x", "", false, "", ""},
        {0, 0, "ca 1950", "", false, "", ""},
        {0, 0, "12.1950", "", true, "195012", ""},
        {0, 0, "1950 ", "", true, "1950", ""},
        {0, 0, "5 .6 .1900", "", true, "19000605", ""},
        {1, 0, "1950.05.06", "", false, "", ""},
        {1, 0, "1950-05-06 x", "", false, "", ""},
        {2, 0, "5/6/1900/", "", false, "", ""},
        {3, 0, "5/6/1900 ca", "", false, "", ""},
        {0, 6, "1900", "1910?", false, "", ""},
    };
    for (const ParseCase& c : cases) {
        int code = c.code;
        // These go in as typed and are read afterwards as stored dates, so the call rewrites them
        // in place and needs fresh copies for each row.
        wxString from = c.from, to = c.to;
        const bool ok = ParseDateRange(code, from, to, c.setting);
        EXPECT_EQ(ok, c.ok) << c.from << " / " << c.to << " with setting " << c.setting;
        // After a refusal the texts have no agreed content, so they are compared when both the row
        // and the call say yes.
        if (ok && c.ok) {
            EXPECT_EQ(from, c.storedFrom) << c.from;
            EXPECT_EQ(to, c.storedTo) << c.to;
        }
    }
}

// Setting 4 has no typed form and gives empty text, which is why its refusal message in the next
// test ends without a suggestion.
TEST(DateText, TheFormsNamedForEachSetting) {
    RegisterProgramStrings();
    EXPECT_EQ(TypedDateForms(0), wxString::FromUTF8("DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ"));
    EXPECT_EQ(TypedDateForms(1), wxString::FromUTF8("ÅÅÅÅ-MM-DD, ÅÅÅÅ-MM eller ÅÅÅÅ"));
    EXPECT_EQ(TypedDateForms(3), wxString::FromUTF8("MM/DD/ÅÅÅÅ, MM/ÅÅÅÅ eller ÅÅÅÅ"));
    EXPECT_EQ(TypedDateForms(4), "");
}

// Two different messages are possible. A date whose numbers are in range but whose day exceeds the
// month gets the month's length: February has 28 days in 1910 and 29 in 2000. A zero day or year
// gets the list of forms for the setting. Setting 4 reads nothing, so 31.2.1910 is unreadable
// there and its day is not judged.
TEST(DateText, ARefusedDateNamesTheFormsOrThatTheDayDoesNotExist) {
    RegisterProgramStrings();
    const struct {
        int setting;
        const char* typed;
        const char* message;
    } cases[] = {
        {0, "31.2.1910", "Datumet i fältet \"Född\" finns inte: månaden i \"31.2.1910\" har bara 28 dagar."},
        {3, "02/30/2000",
         "Datumet i fältet \"Född\" finns inte: månaden i \"02/30/2000\" har bara 29 dagar."},
        {1, "1910-04-31",
         "Datumet i fältet \"Född\" finns inte: månaden i \"1910-04-31\" har bara 30 dagar."},
        {0, "0.5.1950",
         "Datumet i fältet \"Född\" går inte att läsa: \"0.5.1950\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller "
         "ÅÅÅÅ."},
        {1, "1950-02-00",
         "Datumet i fältet \"Född\" går inte att läsa: \"1950-02-00\". Skriv det som ÅÅÅÅ-MM-DD, ÅÅÅÅ-MM "
         "eller "
         "ÅÅÅÅ."},
        {4, "31.2.1910", "Datumet i fältet \"Född\" går inte att läsa: \"31.2.1910\"."},
        {0, "1.1.0",
         "Datumet i fältet \"Född\" går inte att läsa: \"1.1.0\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller "
         "ÅÅÅÅ."},
    };
    // The first sentence is the same for both uses and the closing sentence differs, so each row
    // is tried with the default ending and with the one for searches.
    for (const auto& c : cases) {
        EXPECT_EQ(TypedDateRefusal("Född", c.typed, c.setting),
                  wxString::FromUTF8(c.message) + wxString::FromUTF8(" Ingenting har sparats."))
            << c.typed;
        // A search bound refused says that nothing was searched.
        EXPECT_EQ(TypedDateRefusal("Född", c.typed, c.setting, RefusedInput::NotSearched),
                  wxString::FromUTF8(c.message) + wxString::FromUTF8(" Ingen sökning har gjorts."))
            << c.typed;
    }
}

// A date typed under one setting, shown under another: the same date, or the text as typed when it does not
// read where it was typed.
TEST(DateText, ATypedDateShownInAnotherSetting) {
    // The text is read under typedIn and written under shownIn. Thus 6/5/1950 is 6 May in setting
    // 2 and becomes 05/06/1950 in setting 3. A date that does read is normalised, so the spaces
    // around 1950 disappear.
    const struct {
        const char* typed;
        int typedIn, shownIn;
        const char* shown;
    } cases[] = {
        {"6/5/1950", 2, 3, "05/06/1950"}, {"6/5/1950", 3, 2, "05/06/1950"}, {"6.5.1950", 0, 1, "1950-05-06"},
        {"1950-05", 1, 0, "05.1950"},     {" 1950 ", 0, 3, "1950"},         {"abc", 0, 1, "abc"},
        {"31.2.1910", 0, 3, "31.2.1910"}, {"1.1.0", 0, 1, "1.1.0"},         {"", 2, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowTypedDateIn(c.typed, c.typedIn, c.shownIn), c.shown) << c.typed;
}

TEST(DateText, QualifierWordsAndCodes) {
    // The index is the code, so the empty first entry fills the place of code 0, which means no
    // qualifier.
    const char* words[] = {"", "ABT", "CAL", "EST", "BEF", "AFT", "FROM", "TO", "BET"};
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(GetDateModifierKeyword(code), words[code]);
        EXPECT_EQ(GetDateModifierCode(words[code]), code);
        // Lower case must give the same code as upper case.
        EXPECT_EQ(GetDateModifierCode(wxString(words[code]).Lower()), code);
    }
    // Words outside the table and empty text give 0, and codes outside 1 to 8 give an empty word,
    // so neither direction needs a separate error value.
    EXPECT_EQ(GetDateModifierCode("ABOUT"), 0);
    EXPECT_EQ(GetDateModifierCode(""), 0);
    EXPECT_EQ(GetDateModifierKeyword(0), "");
    EXPECT_EQ(GetDateModifierKeyword(9), "");
    // The second word belongs to ranges: FROM pairs with TO, and BET with AND. Code 7 is TO
    // standing alone, so it has none.
    EXPECT_EQ(GetDateModifierSecondKeyword(6), "TO");
    EXPECT_EQ(GetDateModifierSecondKeyword(8), "AND");
    EXPECT_EQ(GetDateModifierSecondKeyword(7), "");
    EXPECT_EQ(GetDateModifierJoinWord(1), "");
}

}  // namespace
