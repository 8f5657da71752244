#pragma once
// The encodings the GEDCOM writer applies to stored values: GEDCOM date phrases from the stored date columns
// and the GEDCOM name value. Pure functions of their arguments.
#include <string_view>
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
