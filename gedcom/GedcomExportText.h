#pragma once
// The encodings the GEDCOM writer applies to stored values: GEDCOM date phrases from the stored date columns
// and the GEDCOM name value. Pure functions of their arguments.
#include <string>
#include <string_view>
#include <initializer_list>
#include <utility>
#include <vector>
#include <wx/string.h>

// One stored date (YYYY, YYYYMM or YYYYMMDD) as "D MON YYYY", "MON YYYY" or "YYYY"; a month or day of 00
// (not known) is left out, so "19500500" gives "MAY 1950". Empty for a date GEDCOM cannot say whole: one
// that is no stored date, the year 0000 (which no calendar has, and a reader takes for the year 0), a month
// past 12, a day past 31, a day without its month ("19500005"). A day the month lacks (31 APR) is written:
// GEDCOM's form holds it, and readers keep it as written.
wxString ConvertDate(const wxString& date);
// The same of a date of ASCII bytes, appended to out (nothing when empty).
void AppendConvertedDate(std::string_view date, std::string& out);

// The GEDCOM date of a prefix column, a from-date and a to-date: "ABT MAR 1900", "BET 1900 AND 1910",
// "FROM 1 JAN 1900 TO 1905", "FROM 1900", "INT 1900" or a plain date. Where no such date says all of the
// stored date (a date ConvertDate cannot say, a prefix that is no qualifier, a to-date the qualifier has no
// room for, a to-date or a prefix without a from-date), the stored date itself as a date phrase, as
// StoredDatePhrase makes it: nothing is left out. Empty only when HasStoredDate says there is none.
wxString FormatGedcomDate(const wxString& prefix, const wxString& fromDate, const wxString& toDate);
// Whether the three columns of a stored date hold anything to write: any one of them does, a prefix alone or
// a to-date without its from-date too (the SQL console, an older database's conversion or a restored backup
// leave such rows), or it would be lost from the file without a word.
template <class Text>
bool HasStoredDate(const Text& prefix, const Text& fromDate, const Text& toDate) {
    return !prefix.empty() || !fromDate.empty() || !toDate.empty();
}
// GEDCOM 5.5's date phrase of the stored columns as they are: "(", the prefix and a blank, the from-date,
// a blank, the to-date's joining word ("TO" after FROM in any case, else "AND"), a blank and the to-date, and
// ")" ("(BET 0000 AND 1977)", "(ABT 195013)"). An empty prefix is left out with its blank, an empty to-date
// with its word; an empty from-date keeps its place between its blanks ("(BET  AND 1977)", "( AND 1977)",
// "(ABT )"), so that the import, which reads such a phrase back into the columns (ParseGedcomDate), finds
// each part where it stands.
std::string StoredDatePhrase(std::string_view prefix, std::string_view fromDate, std::string_view toDate);
// Whether a DATE value made by FormatGedcomDate is a date phrase: no date it writes starts with "(".
inline bool IsGedcomDatePhrase(std::string_view value) {
    return !value.empty() && value.front() == '(';
}

// What a prefix's capitals make of a date phrase: whether the word is written before the from-date, and the
// word written between it and the to-date (null: the to-date is left out).
struct GedcomDateQualifier {
    bool written = false;
    const char* separator = nullptr;
};
GedcomDateQualifier GedcomDateQualifierOf(std::string_view word, bool hasToDate);

// "given/prefix surname/postfix" as GEDCOM writes a name.
wxString FormatGedcomName(const wxString& prefix, const wxString& givenNames, const wxString& surname,
                          const wxString& postfix);

// The street's parts as an earlier version wrote them on ADR1, ADR2 and ADR3 (UTF-8, lines separated by LF,
// a CR before the LF dropped, empty lines passed over): the first line with a comma gives its pieces one a
// line, trimmed; later lines follow whole, and the third takes what is left, joined with ", ". The import
// compares them to tell an address of such a file from one of another program.
std::vector<std::string> AddressStreetParts(std::string_view street);

// The values of ADR1 and ADR2 for a street written beside parts on CITY, STAE, POST and CTRY (street as
// AddressStreetParts takes it; parts as those lines give them). A reader that finds any of ADR1, ADR2, CITY,
// STAE and POST joins the ADDR text's lines with commas, splits the whole at its commas and drops every
// piece, trimmed, that is not one whole structured line. So the street's pieces get a line each when ADR1 and
// ADR2 hold them (leaving to the parts the pieces they hold, when that is needed); otherwise its first line
// stands whole on ADR1 and the lines after it, joined with ", ", on ADR2, which such a reader keeps with a
// warning rather than drops. A street with a piece always gets ADR1. The import compares them to tell the
// form.
std::vector<std::string> AddressStreetLines(std::string_view street,
                                            std::initializer_list<std::string_view> parts);

// A post office split into CITY and STAE at its first ", " ("Gainesville, TX"), so that a reader that splits
// the address at commas finds each piece; second empty when it has no such comma or a piece would start or
// end with a blank (the import joins the two with ", " again, which gives the post office back only then).
std::pair<std::string_view, std::string_view> CityAndState(std::string_view postOffice);

// A text without the blanks and tabs at its ends.
std::string_view TrimBlanks(std::string_view text);

// The lines of a stored text (LF between them, a CR before the LF dropped); a text ending in a line break
// ends without an empty line.
std::vector<std::string_view> StoredLines(std::string_view text);

// The pieces of an address line between its commas, trimmed, the empty ones left out.
std::vector<std::string_view> CommaPieces(std::string_view line);
