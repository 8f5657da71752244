#pragma once
// The cells of the tab-separated text files the maintenance sheet exchanges with spreadsheet programs (the
// inflection file, the population-register file). A cell that holds a tab, or begins with a double quote, is
// written the way those programs write it: in double quotes, a quote inside doubled; so the file reads back
// cell for cell. A line break has no such form the program's line reader could take, and the line that
// would hold it is left out by the writer.
#include <wx/arrstr.h>
#include <wx/string.h>

// The cell as it goes into a line.
wxString QuoteTabbedCell(const wxString& cell);
// True when the text holds a line feed or a carriage return.
bool HasLineBreak(const wxString& text);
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
