#pragma once
// The address forms other readers of our GEDCOM files complain of. A reader that finds structured lines
// below an ADDR line (ADR1, ADR2, ADR3, CITY, STAE, POST, CTRY) splits the ADDR value at its commas and
// complains of the value ("ADDR element ignored") when a piece is found on none of them; it also complains of
// street lines given as CONT lines without ADR1. Read silently: "ADDR <street> / CONT <postal line> / ADR1
// <street> / ... / CITY / POST / CTRY" and "ADDR Uppsala / CITY Uppsala". The header's own address (the
// maker's web address) is not checked.
#include <set>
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

// Each ADDR structure of the file (UTF-8 or the code page) such a reader complains of, as its ADDR line's
// value and what is wrong with it.
inline std::vector<std::string> Complaints(std::string_view text) {
    const std::vector<Line> lines = ParseLines(text);
    std::vector<std::string> found;
    bool inHeader = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].level == 0)
            inHeader = lines[k].tag == "HEAD";
        if (inHeader || lines[k].tag != "ADDR")
            continue;
        const int level = lines[k].level;
        std::string value = lines[k].value;
        std::set<std::string, std::less<>> structured;
        bool continued = false, firstStreetLine = false;
        for (size_t j = k + 1; j < lines.size() && lines[j].level > level; ++j) {
            if (lines[j].level != level + 1)
                continue;
            const std::string& tag = lines[j].tag;
            if (tag == "CONC" && !continued)
                value += lines[j].value;
            else if (tag == "CONT")
                continued = true;
            else if (tag == "ADR1" || tag == "ADR2" || tag == "ADR3" || tag == "CITY" || tag == "STAE" ||
                     tag == "POST" || tag == "CTRY")
                structured.emplace(Trimmed(lines[j].value));
            firstStreetLine = firstStreetLine || tag == "ADR1";
        }
        if (continued && !firstStreetLine)
            found.push_back(value + ": lines under CONT without ADR1");
        std::string_view rest = value;
        while (true) {
            const size_t comma = rest.find(',');
            const std::string_view piece = Trimmed(rest.substr(0, comma));
            if (!piece.empty() && structured.find(piece) == structured.end()) {
                found.push_back(value + ": \"" + std::string(piece) + "\" is on no structured line");
                break;
            }
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return found;
}

}  // namespace address_forms
