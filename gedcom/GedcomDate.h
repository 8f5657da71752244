#pragma once
// GEDCOM date values to the database's date texts (YYYYMMDD, YYYYMM or YYYY) with their qualifier word,
// and the import log's description of a line the import did not take.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>

#include "gedcom/GedcomLine.h"

// 0: no date (a text in parentheses is returned as the phrase); 1: one date in from; 2: a range in from
// and to. The prefix receives the qualifier word (ABT, BET, FROM, INT, ...) in upper case; a range written
// without it gets the one its joining word belongs to (AND: BET, TO: FROM). An interpreted date's phrase
// ("INT 1995 (from estimated age)") is returned too. A phrase that holds a stored date, as the export
// writes a date no GEDCOM date says whole ("(BET 0000 AND 1977)", StoredDatePhrase), gives back that
// stored date, its prefix as written, also one without its from-date ("(BET  AND 1977)": 2, the from empty;
// "(ABT )": 1, the prefix alone). *exact, when given, is false when the date read says
// less than the text: words after it ("1076 or 1088"), a range whose end or joining word cannot be read
// ("BET OCT 1671 AND 74", "BEF 1900 AND 1910"), a day without a month.
int ParseGedcomDate(const wxString& text, wxString& from, wxString& to, wxString& prefix, wxString& phrase,
                    bool* exact = nullptr);
// The same of a text in the extended UTF-8 form a line keeps its value in, with the same results: from, to
// and prefix are ASCII, the phrase in the text's own form. The outputs keep their room from call to call.
int ParseGedcomDateUtf8(std::string_view text, std::string& from, std::string& to, std::string& prefix,
                        std::string& phrase, bool* exact = nullptr);

// The log lines of the lines of a record that no handler marked used, in order: the tag path
// from the record to the line ("@I12@ INDI|BIRT|AGE", an empty part for a level the line skipped), ": " and
// the line's value (its pointer, "@N1@", when it has no value). Each is marked used. A NOTE line that points
// to a note record has the record's text after its pointer, as sharedNote gives it (empty: none known).
void FormatUnusedLines(GedcomLines& lines, const std::function<void(const wxString&)>& write,
                       const std::function<wxString(GedcomWord pointer)>& sharedNote = {});
