#pragma once
// The cells of the tab-separated text files the maintenance sheet exchanges with spreadsheet programs (the
// inflection file, the population-register file, the SQL console's result). A cell that holds a tab or a
// line end (platform/text/LineEnds.h), or begins with a double quote, is written the way those programs
// write it: in double quotes, a quote inside doubled, and each CR, LF or CR LF one LF, which the file writes
// as its own line end; so a spreadsheet reads the file back cell for cell. A line end has no form the
// program's own line reader could take: the files it reads back (the inflection file) and those it writes
// for it (the population register) leave out a line that would hold one, and count it.
#include <string>
#include <string_view>
#include <wx/arrstr.h>
#include <wx/string.h>

// The cell as it goes into a line; quoted, when given, counts the cells written in quotes.
wxString QuoteTabbedCell(const wxString& cell, int* quoted = nullptr);
// The same for a cell of UTF-8 bytes, appended to out.
void AppendTabbedCell(std::string_view cell, std::string& out, int* quoted = nullptr);
// The cells of one line (at least one). A quoted cell ends at a quote followed by a tab or the line's end,
// and gives its text with doubled quotes made single; any other cell is cut at the next tab and, when it is
// at least two characters long and both its first and last are double quotes, loses those two.
wxArrayString SplitTabbedLine(const wxString& line);

// What a written file holds: its lines after the header, and those left out for a line break.
struct TabbedFileCount {
    int written = 0;
    int leftOut = 0;
};

// The closing line of a written file: its name and how many `what` (plural) it holds, and how many were left
// out for a line break in one of `where`.
wxString WrittenFileText(const wxString& path, const TabbedFileCount& count, const char* what,
                         const char* where);
