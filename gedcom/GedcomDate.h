#pragma once
// GEDCOM date values to the database's date texts (YYYYMMDD, YYYYMM or YYYY) with their qualifier word,
// and the import log's description of a line the import did not take.
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "gedcom/GedcomLine.h"

// 0: no date (a text in parentheses is returned as the phrase); 1: one date in from; 2: a range in from
// and to. The prefix receives the qualifier word (ABT, BET, FROM, INT, ...) in upper case.
int ParseGedcomDate(const wxString& text, wxString& from, wxString& to, wxString& prefix, wxString& phrase);

// The log lines of the lines of a record that no handler marked used, in order: the tag path
// from the record to the line ("@I12@ INDI|BIRT|AGE", an empty part for a level the line skipped), ": " and
// the line's value. Each is marked used.
void FormatUnusedLines(std::vector<std::unique_ptr<CGedcomLine>>& lines,
                       const std::function<void(const wxString&)>& write);
