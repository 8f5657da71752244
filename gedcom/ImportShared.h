#pragma once
// Routines the GEDCOM reader and writer and the older-database import share: a strict decimal reader, a
// join of two texts and the splitter of postal addresses into the address columns of a notice. What they
// write into the database being filled is on the family floor (family/ImportWrites.h).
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
