/*
 * Turns cells into the text of tab-separated lines and such lines back into cells. QuoteTabbedCell
 * and AppendTabbedCell follow the same rules for wide text and for UTF-8 bytes, so a change to one
 * belongs in the other. SplitTabbedLine undoes their quoting for a cell that lies within one line.
 */
#include "maintenance/TabbedText.h"

#include "platform/text/LineEnds.h"

wxString QuoteTabbedCell(const wxString& cell, int* quoted) {
    // A quote further in, as in a"b, needs no quoting, since the split treats only a leading quote
    // as an opening one.
    if (cell.find('\t') == wxString::npos && !cell.StartsWith("\"") && !pf::text::HasLineEnd(cell))
        return cell;
    if (quoted)
        ++*quoted;
    wxString text = "\"";
    for (size_t at = 0; at < cell.length();) {
        const wchar_t c = cell[at];
        if (c == '\r' || c == '\n') {
            text += '\n';
            // Steps over the whole line end, so CR LF gives one LF and not two.
            at += pf::text::LineEndAt(cell, at);
            continue;
        }
        if (c == '"')
            text += '"';
        text += c;
        ++at;
    }
    return text + "\"";
}

void AppendTabbedCell(std::string_view cell, std::string& out, int* quoted) {
    // Searching bytes is enough: in UTF-8 a tab, quote, CR or LF byte is never part of a longer
    // character.
    if (cell.find('\t') == std::string_view::npos && !cell.starts_with('"') && !pf::text::HasLineEnd(cell)) {
        out.append(cell);
        return;
    }
    if (quoted)
        ++*quoted;
    out.push_back('"');
    for (size_t at = 0; at < cell.size();) {
        const char c = cell[at];
        if (c == '\r' || c == '\n') {
            out.push_back('\n');
            at += pf::text::LineEndAt(cell, at);
            continue;
        }
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
        ++at;
    }
    out.push_back('"');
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
                    // In "a"b" the second quote is followed by b, so the cell is not closed and is
                    // read again from start as a plain one.
                    closed = at + 1 == length || line[at + 1] == '\t';
                    break;
                }
            }
            if (closed) {
                cells.Add(text);
                if (at + 1 == length)
                    return cells;
                // Skips the closing quote and the tab. If the line ends there, the next round adds
                // an empty last cell.
                start = at + 2;
                continue;
            }
        }
        const size_t tab = line.find('\t', start);
        wxString cell = line.substr(start, tab == wxString::npos ? wxString::npos : tab - start);
        // Here "a"b" becomes a"b, while a lone quote stays as it is.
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
