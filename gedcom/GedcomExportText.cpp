/*
 * Turns stored dates, names, streets and post offices into the text of GEDCOM values.
 * FormatGedcomDate asks GedcomDateQualifierOf which words a prefix allows and ConvertDate for each
 * date, and falls back to StoredDatePhrase as soon as one of them has no answer. The address
 * functions cut the street with StoredLines and CommaPieces, then fit the pieces into the few
 * lines available. The functions share nothing but a constant month table. Those that return
 * string views point into the caller's text, which must outlive the result.
 */
#include "gedcom/GedcomExportText.h"

#include <algorithm>

namespace {

// Three letters a month without separators, so month m starts at (m - 1) * 3: May, the fifth, is
// at 12.
const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// The value of two decimal digits; -1 when either is not a digit.
template <class Text>
int TwoDigits(const Text& text, size_t at) {
    const auto a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (static_cast<int>(a) - '0') * 10 + (static_cast<int>(b) - '0');
}

// The month and day of a stored date of the given length in characters, 0 for a part not known (the month
// of "1950", the day of "19500500"); false when GEDCOM has no date for it. The year 0000 is none: an earlier
// version stored a typed year 0 so, and a reader of the file would take it for the year 0. Neither is a day
// without its month ("19500005"), which GEDCOM's date has no room for.
template <class Text>
bool DateParts(const Text& date, size_t length, int& month, int& day) {
    month = day = 0;
    // Checked before any digit is read, as TwoDigits looks at two characters without testing the
    // length.
    if (length != 4 && length != 6 && length != 8)
        return false;
    const int century = TwoDigits(date, 0), year = TwoDigits(date, 2);
    // Neither half is negative here, so the sum is 0 only for the year 0000.
    if (century < 0 || year < 0 || century + year == 0)
        return false;
    if (length == 4)
        return true;
    month = TwoDigits(date, 4);
    if (length == 8)
        day = TwoDigits(date, 6);
    // A pair that is not digits came back as -1 and fails the lower bounds here. With length 6 the
    // day is still 0, so "190000" passes as a plain year.
    return month >= 0 && month <= 12 && day >= 0 && day <= 31 && (month > 0 || day == 0);
}

}  // namespace

wxString ConvertDate(const wxString& date) {
    int month, day;
    if (!DateParts(date, date.length(), month, day))
        return wxString();
    // Built from the right: the year first, then the month and the day put before it, so
    // "19000305" grows from "1900" to "MAR 1900" to "5 MAR 1900".
    wxString result = date.Left(4);
    if (month > 0)
        result = wxString(kMonths + (month - 1) * 3, 3) + " " + result;
    if (day > 0)
        result = wxString::Format("%d ", day) + result;
    return result;
}

void AppendConvertedDate(std::string_view date, std::string& out) {
    int month, day;
    if (!DateParts(date, date.size(), month, day))
        return;
    // The tens digit is written only when there is one, which gives "5 " and not "05 ", as
    // ConvertDate's %d does. The two functions must keep giving the same text.
    if (day >= 10)
        out.push_back(static_cast<char>('0' + day / 10));
    if (day > 0) {
        out.push_back(static_cast<char>('0' + day % 10));
        out.push_back(' ');
    }
    if (month > 0) {
        out.append(kMonths + (month - 1) * 3, 3);
        out.push_back(' ');
    }
    out.append(date.substr(0, 4));
}

wxString FormatGedcomDate(const wxString& prefix, const wxString& fromDate, const wxString& toDate) {
    if (!HasStoredDate(prefix, fromDate, toDate))
        return wxString();
    // Capitals serve the lookup and the written date; the fallback phrase below takes the prefix
    // as stored.
    const wxString qualifier = prefix.Upper();
    const GedcomDateQualifier use = GedcomDateQualifierOf(qualifier.utf8_string(), !toDate.empty());
    const wxString from = ConvertDate(fromDate), to = toDate.empty() ? wxString() : ConvertDate(toDate);
    // Any one of these means the date would lose something: "ABT" with a to-date finds no
    // qualifier, and a to-date without a prefix has no joining word. "BET" without a to-date
    // passes and gives "BET 1900".
    if (from.empty() || (!prefix.empty() && !use.written) ||
        (!toDate.empty() && (!use.separator || to.empty())))
        return wxString::FromUTF8(
            StoredDatePhrase(prefix.utf8_string(), fromDate.utf8_string(), toDate.utf8_string()));
    wxString phrase;
    if (use.written)
        phrase = qualifier + " ";
    phrase += from;
    // A separator is set only when there is a to-date, and the test above has made sure that it
    // was converted.
    if (use.separator)
        phrase += " " + wxString(use.separator) + " " + to;
    return phrase;
}

std::string StoredDatePhrase(std::string_view prefix, std::string_view fromDate, std::string_view toDate) {
    std::string phrase = "(";
    phrase.append(prefix);
    if (!prefix.empty())
        phrase.push_back(' ');
    phrase.append(fromDate);
    if (!toDate.empty()) {
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital. The size test comes
        // first because std::equal reads as many characters of "FROM" as the prefix has.
        const bool from = prefix.size() == 4 && std::equal(prefix.begin(), prefix.end(), "FROM",
                                                           [](char a, char b) { return (a & ~0x20) == b; });
        phrase.append(from ? " TO " : " AND ").append(toDate);
    }
    phrase.push_back(')');
    return phrase;
}

// The word is compared exactly, so the caller must pass it in capitals. An empty or unknown word
// gives the default: not written, no separator.
GedcomDateQualifier GedcomDateQualifierOf(std::string_view word, bool hasToDate) {
    if (word == "FROM" && hasToDate)
        return {true, "TO"};
    if ((word == "FROM" || word == "TO" || word == "BEF" || word == "AFT" || word == "ABT" || word == "EST" ||
         word == "CAL" || word == "INT") &&
        !hasToDate)
        return {true, nullptr};
    // Without its end the range is written as stored, rather than as a plain date.
    if (word == "BET")
        return {true, hasToDate ? "AND" : nullptr};
    return {};
}

wxString FormatGedcomName(const wxString& prefix, const wxString& givenNames, const wxString& surname,
                          const wxString& postfix) {
    const wxString surnamePart = prefix.empty() ? surname : prefix + " " + surname;
    return givenNames + "/" + surnamePart + "/" + postfix;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// An empty line between two others is kept as an empty view, so callers that don't want it must
// skip it: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> StoredLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string_view> CommaPieces(std::string_view line) {
    std::vector<std::string_view> pieces;
    while (true) {
        const size_t comma = line.find(',');
        if (const std::string_view piece = TrimBlanks(line.substr(0, comma)); !piece.empty())
            pieces.push_back(piece);
        // Tested after the piece is taken, so that the text behind the last comma, or a line
        // without one, is still added.
        if (comma == std::string_view::npos)
            return pieces;
        line.remove_prefix(comma + 1);
    }
}

std::vector<std::string> AddressStreetParts(std::string_view street) {
    std::vector<std::string> slots;
    bool first = true;
    for (const std::string_view line : StoredLines(street)) {
        if (line.empty())
            continue;
        // Only the first line that is not empty is split; later ones keep their commas and their
        // outer blanks.
        if (first && line.find(',') != std::string_view::npos) {
            for (const std::string_view piece : CommaPieces(line))
                slots.emplace_back(piece);
        } else {
            slots.emplace_back(line);
        }
        first = false;
    }
    if (slots.size() > 3) {
        // Four pieces A, B, C and D become A, B and "C, D".
        for (size_t k = 3; k < slots.size(); ++k)
            slots[2].append(", ").append(slots[k]);
        slots.resize(3);
    }
    return slots;
}

std::vector<std::string> AddressStreetLines(std::string_view street,
                                            std::initializer_list<std::string_view> parts) {
    std::vector<std::string_view> lines, pieces;
    for (const std::string_view line : StoredLines(street)) {
        if (const std::string_view trimmed = TrimBlanks(line); !trimmed.empty())
            lines.push_back(trimmed);
        // A piece that occurs twice in the street is kept once, at its first place.
        for (const std::string_view piece : CommaPieces(line))
            if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
                pieces.push_back(piece);
    }
    // One or two pieces fit as they are, even when a part repeats one of them. With "12 Main St,
    // Apt 4, Austin" and the part "Austin", the third piece is dropped here and the other two get
    // a line each.
    if (pieces.size() > 2) {
        std::vector<std::string_view> own;
        for (const std::string_view piece : pieces)
            if (std::none_of(parts.begin(), parts.end(),
                             [&](std::string_view part) { return TrimBlanks(part) == piece; }))
                own.push_back(piece);
        // The parts hold every piece, so the first is kept to give ADR1 a value.
        if (own.empty())
            own.push_back(pieces.front());
        if (own.size() > 2) {
            // More than two pieces came from at least one line that isn't blank, so front() has
            // something to return.
            std::vector<std::string> whole{std::string(lines.front())};
            if (lines.size() > 1) {
                std::string& rest = whole.emplace_back(lines[1]);
                for (size_t k = 2; k < lines.size(); ++k)
                    rest.append(", ").append(lines[k]);
            }
            return whole;
        }
        pieces = std::move(own);
    }
    // Copied into strings, as the pieces are only views of the street.
    return {pieces.begin(), pieces.end()};
}

std::pair<std::string_view, std::string_view> CityAndState(std::string_view postOffice) {
    const size_t comma = postOffice.find(", ");
    // A comma at the start would leave the city empty, and back() and front() below need a
    // character.
    if (comma == std::string_view::npos || comma == 0)
        return {postOffice, {}};
    const std::string_view city = postOffice.substr(0, comma), state = postOffice.substr(comma + 2);
    // The empty state is tested first for the same reason. "A, B, C" splits into "A" and "B, C",
    // while "A,  B" stays whole because its state would start with a blank.
    if (state.empty() || city.back() == ' ' || city.back() == '\t' || state.front() == ' ' ||
        state.front() == '\t' || state.back() == ' ' || state.back() == '\t' || city.front() == ' ' ||
        city.front() == '\t')
        return {postOffice, {}};
    return {city, state};
}
