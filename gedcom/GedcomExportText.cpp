#include "gedcom/GedcomExportText.h"

#include <cstdint>

namespace {

// U+00C0..U+00FF: the ANSEL diacritic or letter byte and the base letter that follows it (0 = none).
struct AnselPair {
    uint8_t first;
    char second;
};

constexpr uint8_t kGrave = 0xE1, kAcute = 0xE2, kCircumflex = 0xE3, kTilde = 0xE4, kDiaeresis = 0xE8,
                  kRing = 0xEA, kCedilla = 0xF0;

constexpr AnselPair kAnsel[64] = {
    {kGrave, 'A'},      {kAcute, 'A'}, {kCircumflex, 'A'}, {kTilde, 'A'},       // C0 À Á Â Ã
    {kDiaeresis, 'A'},  {kRing, 'A'},  {0xA5, 0},          {kCedilla, 'C'},     // C4 Ä Å Æ Ç
    {kGrave, 'E'},      {kAcute, 'E'}, {kCircumflex, 'E'}, {kDiaeresis, 'E'},   // C8 È É Ê Ë
    {kGrave, 'I'},      {kAcute, 'I'}, {kCircumflex, 'I'}, {kDiaeresis, 'I'},   // CC Ì Í Î Ï
    {0xA3, 0},          {kTilde, 'N'}, {kGrave, 'O'},      {kAcute, 'O'},       // D0 Ð Ñ Ò Ó
    {kCircumflex, 'O'}, {kTilde, 'O'}, {kDiaeresis, 'O'},  {0, 0},              // D4 Ô Õ Ö ×
    {0xA2, 0},          {kGrave, 'U'}, {kAcute, 'U'},      {kCircumflex, 'U'},  // D8 Ø Ù Ú Û
    {kDiaeresis, 'U'},  {kAcute, 'Y'}, {0xA4, 0},          {0xCF, 0},           // DC Ü Ý Þ ß
    {kGrave, 'a'},      {kAcute, 'a'}, {kCircumflex, 'a'}, {kTilde, 'a'},       // E0 à á â ã
    {kDiaeresis, 'a'},  {kRing, 'a'},  {0xB5, 0},          {kCedilla, 'c'},     // E4 ä å æ ç
    {kGrave, 'e'},      {kAcute, 'e'}, {kCircumflex, 'e'}, {kDiaeresis, 'e'},   // E8 è é ê ë
    {kGrave, 'i'},      {kAcute, 'i'}, {kCircumflex, 'i'}, {kDiaeresis, 'i'},   // EC ì í î ï
    {0xBA, 0},          {kTilde, 'n'}, {kGrave, 'o'},      {kAcute, 'o'},       // F0 ð ñ ò ó
    {kCircumflex, 'o'}, {kTilde, 'o'}, {kDiaeresis, 'o'},  {0, 0},              // F4 ô õ ö ÷
    {0xB2, 0},          {kGrave, 'u'}, {kAcute, 'u'},      {kCircumflex, 'u'},  // F8 ø ù ú û
    {kDiaeresis, 'u'},  {kAcute, 'y'}, {0xB4, 0},          {kDiaeresis, 'y'},   // FC ü ý þ ÿ
};

const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
const char kQualifiers[] = "|FROM|TO|CAL|BEF|AFT|BET|ABT|EST|";

// The value of two decimal digits; -1 when either is not a digit.
int TwoDigits(const wxString& text, size_t at) {
    const wxUniChar a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (static_cast<int>(a.GetValue()) - '0') * 10 + (static_cast<int>(b.GetValue()) - '0');
}

// Letters beyond Latin-1 that ANSEL has as letters of their own.
unsigned AnselSpecialLetter(unsigned value) {
    switch (value) {
        case 0x0141:
            return 0xA1;  // Ł
        case 0x0110:
            return 0xA3;  // Đ
        case 0x0152:
            return 0xA6;  // Œ
        case 0x0142:
            return 0xB1;  // ł
        case 0x0111:
            return 0xB3;  // đ
        case 0x0153:
            return 0xB6;  // œ
        case 0x0131:
            return 0xB8;  // ı
        default:
            return 0;
    }
}

}  // namespace

wxString ConvertToAnsel(const wxString& text) {
    wxString out;
    out.reserve(text.length() + 8);
    for (wxUniChar c : text) {
        const unsigned value = c.GetValue();
        if (value < 0x80) {
            out += c;
        } else if (value >= 0xC0 && value <= 0xFF) {
            const AnselPair& pair = kAnsel[value - 0xC0];
            // The byte's value as a code point: a wxUniChar made from a char would go through the locale.
            out += pair.first ? wxUniChar(static_cast<unsigned>(pair.first)) : wxUniChar('?');
            if (pair.second)
                out += wxUniChar(pair.second);
        } else if (const unsigned letter = AnselSpecialLetter(value)) {
            out += wxUniChar(letter);
        } else {
            // Never copied: the file would write it in the code page, as a byte that ANSEL reads as
            // something else.
            out += '?';
        }
    }
    return out;
}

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
    bool listed = false;
    if (!qualifier.empty()) {
        const size_t at = wxString(kQualifiers).find(qualifier);
        listed = at != wxString::npos && at > 0;
    }
    wxString word, separator;
    if (listed) {
        if (qualifier == "FROM" && !toDate.empty()) {
            word = qualifier;
            separator = "TO";
        } else if ((qualifier == "TO" || qualifier == "BEF" || qualifier == "AFT" || qualifier == "ABT" ||
                    qualifier == "EST" || qualifier == "CAL") &&
                   toDate.empty()) {
            word = qualifier;
        } else if (qualifier == "BET" && !toDate.empty()) {
            word = qualifier;
            separator = "AND";
        }
    }
    wxString phrase;
    if (!word.empty())
        phrase = word + " ";
    phrase += ConvertDate(fromDate);
    if (!separator.empty())
        phrase += " " + separator + " " + ConvertDate(toDate);
    return phrase;
}

wxString FormatGedcomName(const wxString& prefix, const wxString& givenNames, const wxString& surname,
                          const wxString& postfix) {
    const wxString surnamePart = prefix.empty() ? surname : prefix + " " + surname;
    return givenNames + "/" + surnamePart + "/" + postfix;
}
