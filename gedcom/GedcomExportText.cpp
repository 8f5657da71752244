#include "gedcom/GedcomExportText.h"

namespace {

const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// The value of two decimal digits; -1 when either is not a digit.
int TwoDigits(const wxString& text, size_t at) {
    const wxUniChar a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (static_cast<int>(a.GetValue()) - '0') * 10 + (static_cast<int>(b.GetValue()) - '0');
}

}  // namespace

wxString ConvertDate(const wxString& date) {
    const size_t length = date.length();
    if (length == 4)
        return date;
    if (length != 6 && length != 8)
        return wxString();
    const int month = TwoDigits(date, 4);
    if (month < 1 || month > 12)
        return wxString();
    wxString result = wxString(kMonths + (month - 1) * 3, 3) + " " + date.Left(4);
    if (length == 8) {
        const int day = TwoDigits(date, 6);
        if (day < 0)
            return wxString();  // not a date: better no DATE value than a wrong one
        result = wxString::Format("%d ", day) + result;
    }
    return result;
}

wxString FormatGedcomDate(const wxString& prefix, const wxString& fromDate, const wxString& toDate) {
    const wxString qualifier = prefix.Upper();
    const GedcomDateQualifier use = GedcomDateQualifierOf(qualifier.utf8_string(), !toDate.empty());
    wxString phrase;
    if (use.written)
        phrase = qualifier + " ";
    phrase += ConvertDate(fromDate);
    if (use.separator)
        phrase += " " + wxString(use.separator) + " " + ConvertDate(toDate);
    return phrase;
}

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

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::string_view> CommaPieces(std::string_view line) {
    std::vector<std::string_view> pieces;
    while (true) {
        const size_t comma = line.find(',');
        if (const std::string_view piece = TrimBlanks(line.substr(0, comma)); !piece.empty())
            pieces.push_back(piece);
        if (comma == std::string_view::npos)
            return pieces;
        line.remove_prefix(comma + 1);
    }
}

std::vector<std::string> AddressStreetParts(std::string_view street) {
    std::vector<std::string> slots;
    bool first = true;
    while (!street.empty()) {
        const size_t lf = street.find('\n');
        std::string_view line = street.substr(0, lf);
        street.remove_prefix(lf == std::string_view::npos ? street.size() : lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (first && line.find(',') != std::string_view::npos) {
            for (const std::string_view piece : CommaPieces(line))
                slots.emplace_back(piece);
        } else {
            slots.emplace_back(line);
        }
        first = false;
    }
    if (slots.size() > 3) {
        for (size_t k = 3; k < slots.size(); ++k)
            slots[2].append(", ").append(slots[k]);
        slots.resize(3);
    }
    return slots;
}

std::pair<std::string_view, std::string_view> CityAndState(std::string_view postOffice) {
    const size_t comma = postOffice.find(", ");
    if (comma == std::string_view::npos || comma == 0)
        return {postOffice, {}};
    const std::string_view city = postOffice.substr(0, comma), state = postOffice.substr(comma + 2);
    if (state.empty() || city.back() == ' ' || city.back() == '\t' || state.front() == ' ' ||
        state.front() == '\t' || state.back() == ' ' || state.back() == '\t' || city.front() == ' ' ||
        city.front() == '\t')
        return {postOffice, {}};
    return {city, state};
}
