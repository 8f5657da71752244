#pragma once
// Routines the GEDCOM reader and writer and the older-database import share: a strict decimal reader, a
// join of two texts, the splitter of postal addresses into the address columns of a notice, the
// lookup-or-insert of Sources and Groups rows in the database being filled, and setting the secondary
// indexes aside while a table is filled in bulk.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

// The value of a text of the digits 0-9 only; -1 when any other character occurs (sign and blanks too);
// 0 for an empty text.
int ParseDigits(const wxString& text);

// The text, one blank unless it already ends with one, and the addition.
wxString JoinWithBlank(const wxString& addition, const wxString& text);

// The text without the white space it starts with.
wxString TrimLeadingSpace(const wxString& text);

// Splits the non-empty lines of one address into the five outputs; returns the number of fields filled
// beyond the first line. *dropped, when given, receives the indexes of the lines no output took.
int SplitAddressLines(const std::vector<wxString>& lines, wxString& address, wxString& postalCode,
                      wxString& postOffice, wxString& country, wxString& webAddress,
                      std::vector<size_t>* dropped = nullptr);

// A line that is a web or mail address: "mailto:", "http:" or one word with "@" and a "." after it.
bool IsWebAddress(const wxString& line);

// The SourceId of a Sources row holding the note: a short one-line note is looked up first (case
// ignored), any other note always gets a new row. 0 after a failure, which has been shown.
long FindOrAddSource(db::Connection& connection, const wxString& note);

// The GroupId of the Groups row with that name, found or added; 0 after a failure, which has been shown.
long FindOrAddGroup(db::Connection& connection, const wxString& name);

// Drops the secondary indexes of the tables (Units, Notices, ...) and returns the statements that make them
// again, in their order. Filling a table without them and making each once at the end is far faster than
// keeping them up to date row by row; both belong inside the filling transaction, so that a crash never
// leaves the file without its indexes.
std::vector<wxString> DropSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& tables);
void RestoreSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& statements);
