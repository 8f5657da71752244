#pragma once
// What the reader of GEDCOM files that the export is checked against makes of an address. It joins the ADDR
// text's lines with commas (a CONC line joins without one), splits the whole at its commas and wants every
// piece, trimmed, to be one whole line of ADR1, ADR2, CITY, STAE, POST or CTRY (each split at its line ends
// only); a piece that is none it ignores with a warning ("ADDR element ignored"), so its text is lost unless
// a structured line holds it inside a longer value. When none of ADR1, ADR2, CITY, STAE and POST is there
// (CTRY may be), it takes the whole text as the street, silently. A line under ADDR of any other tag (ADR3,
// an e-mail) it does not understand, and drops ("Line ignored as not understood"). The header's own address
// (the maker's web address) is not checked.
#include <string>
#include <string_view>
#include <vector>

namespace address_forms {

inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

struct Line {
    int level = -1;
    std::string tag, value;
};

inline std::vector<Line> ParseLines(std::string_view text) {
    std::vector<Line> lines;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view raw = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line;
        const size_t blank = raw.find(' ');
        if (blank == std::string_view::npos || blank == 0 ||
            raw.substr(0, blank).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        line.level = std::stoi(std::string(raw.substr(0, blank)));
        raw.remove_prefix(blank + 1);
        if (!raw.empty() && raw.front() == '@') {  // an id: the tag follows
            const size_t after = raw.find(' ');
            raw.remove_prefix(after == std::string_view::npos ? raw.size() : after + 1);
        }
        const size_t tagEnd = raw.find(' ');
        line.tag = std::string(raw.substr(0, tagEnd));
        if (tagEnd != std::string_view::npos)
            line.value = std::string(raw.substr(tagEnd + 1));
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Complaint {
    size_t line = 0;      // the ADDR line's index among the file's lines
    std::string address;  // the ADDR text, its lines joined with commas
    std::string what;     // the piece ignored, or the line not understood
    bool lost = false;    // no structured line keeps its text
};

// Every complaint of such a reader about the addresses of a file (UTF-8 or the code page), in file order.
inline std::vector<Complaint> Complaints(std::string_view text) {
    const std::vector<Line> lines = ParseLines(text);
    std::vector<Complaint> found;
    bool inHeader = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].level == 0)
            inHeader = lines[k].tag == "HEAD";
        if (inHeader || lines[k].tag != "ADDR")
            continue;
        const int level = lines[k].level;
        std::string address = lines[k].value;
        std::vector<std::string> structured;  // each line of each structured value
        bool streetRead = false;              // a line other than CTRY: the pieces are checked
        std::vector<std::string> notUnderstood;
        bool continued = false;  // the CONC and CONT lines below the last line continue a structured value
        for (size_t j = k + 1; j < lines.size() && lines[j].level > level; ++j) {
            const std::string& tag = lines[j].tag;
            if (lines[j].level == level + 2 && continued && (tag == "CONT" || tag == "CONC")) {
                if (tag == "CONT")
                    structured.emplace_back();
                structured.back() += lines[j].value;
                continue;
            }
            if (lines[j].level != level + 1)
                continue;
            continued = false;
            if (tag == "CONC") {
                address += lines[j].value;
            } else if (tag == "CONT") {
                address += "," + lines[j].value;
            } else if (tag == "ADR1" || tag == "ADR2" || tag == "CITY" || tag == "STAE" || tag == "POST" ||
                       tag == "CTRY") {
                structured.push_back(lines[j].value);
                continued = true;
                streetRead = streetRead || tag != "CTRY";
            } else {
                notUnderstood.push_back(std::to_string(lines[j].level) + " " + tag + " " + lines[j].value);
            }
        }
        for (const std::string& line : notUnderstood)
            found.push_back({k, address, line, true});
        if (!streetRead)
            continue;
        std::string_view rest = address;
        while (true) {
            const size_t comma = rest.find(',');
            const std::string_view piece = Trimmed(rest.substr(0, comma));
            bool whole = false, inside = false;
            for (const std::string& value : structured) {
                whole = whole || Trimmed(value) == piece;
                inside = inside || value.find(piece) != std::string::npos;
            }
            if (!piece.empty() && !whole)
                found.push_back({k, address, std::string(piece), !inside});
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return found;
}

// The text of each ADDR structure of a file the reader warns about while a structured line still keeps its
// text, in file order; lost gets each complaint about text the reader loses, as "ADDR text: what".
inline std::vector<std::string> Warned(std::string_view text, std::vector<std::string>& lost) {
    std::vector<std::string> warned;
    size_t last = 0;
    for (const Complaint& c : Complaints(text)) {
        if (c.lost) {
            lost.push_back(c.address + ": " + c.what);
        } else if (warned.empty() || c.line != last) {
            warned.push_back(c.address);
            last = c.line;
        }
    }
    return warned;
}

}  // namespace address_forms
