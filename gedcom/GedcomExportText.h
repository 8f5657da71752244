#pragma once
// The encodings the GEDCOM writer applies to stored values: GEDCOM date phrases from the stored date columns
// and the GEDCOM name value. Pure functions of their arguments.
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <wx/string.h>

// One stored date (YYYY, YYYYMM or YYYYMMDD) as "D MON YYYY", "MON YYYY" or "YYYY"; empty when unreadable.
wxString ConvertDate(const wxString& date);

// The date phrase of a prefix column, a from-date and a to-date: "ABT MAR 1900", "BET 1900 AND 1910",
// "FROM 1 JAN 1900 TO 1905", "FROM 1900", "INT 1900" or a plain date. A prefix outside the accepted
// combinations is ignored with the to-date.
wxString FormatGedcomDate(const wxString& prefix, const wxString& fromDate, const wxString& toDate);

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

// The parts of an address's street as its structured lines ADR1, ADR2 and ADR3 give them (UTF-8, lines
// separated by LF, a CR before the LF dropped, empty lines passed over). Readers that find the structured
// lines prefer them, and some check the ADDR value against them by splitting it at its commas: so the first
// line with a comma gives its pieces one a line, trimmed; later lines follow whole, and the third takes what
// is left, joined with ", ". The import compares them to tell an address it wrote so from an older one.
std::vector<std::string> AddressStreetParts(std::string_view street);

// A post office split into CITY and STAE at its first ", " ("Gainesville, TX"), so that a reader that splits
// the address at commas finds each piece; second empty when it has no such comma or a piece would start or
// end with a blank (the import joins the two with ", " again, which gives the post office back only then).
std::pair<std::string_view, std::string_view> CityAndState(std::string_view postOffice);

// The pieces of an address line between its commas, trimmed, the empty ones left out.
std::vector<std::string_view> CommaPieces(std::string_view line);
