#include "maintenance/TabbedText.h"

wxString QuoteTabbedCell(const wxString& cell) {
    if (cell.find('\t') == wxString::npos && !cell.StartsWith("\""))
        return cell;
    wxString quoted = cell;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool HasLineBreak(const wxString& text) {
    return text.find_first_of("\r\n") != wxString::npos;
}

wxArrayString SplitTabbedLine(const wxString& line) {
    wxArrayString cells;
    const size_t length = line.length();
    size_t start = 0;
    for (;;) {
        // A quoted cell, when it is closed as a spreadsheet closes it.
        if (start < length && line[start] == '"') {
            wxString text;
            size_t at = start + 1;
            bool closed = false;
            while (at < length) {
                if (line[at] != '"') {
                    text += line[at++];
                } else if (at + 1 < length && line[at + 1] == '"') {
                    text += '"';
                    at += 2;
                } else {
                    closed = at + 1 == length || line[at + 1] == '\t';
                    break;
                }
            }
            if (closed) {
                cells.Add(text);
                if (at + 1 == length)
                    return cells;
                start = at + 2;
                continue;
            }
        }
        const size_t tab = line.find('\t', start);
        wxString cell = line.substr(start, tab == wxString::npos ? wxString::npos : tab - start);
        if (cell.length() >= 2 && cell[0] == '"' && cell.Last() == '"')
            cell = cell.Mid(1, cell.length() - 2);
        cells.Add(cell);
        if (tab == wxString::npos)
            return cells;
        start = tab + 1;
    }
}

wxString WrittenFileText(const wxString& path, const TabbedFileCount& count, const char* what,
                         const char* where) {
    wxString text = wxString::Format(wxString::FromUTF8("Filen %s skrevs med %d %s."), path, count.written,
                                     wxString::FromUTF8(what));
    if (count.leftOut > 0)
        text += wxString::Format(wxString::FromUTF8("\n%d %s togs inte med: %s innehåller ett radbyte."),
                                 count.leftOut, wxString::FromUTF8(what), wxString::FromUTF8(where));
    return text;
}
