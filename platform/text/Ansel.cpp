#include "platform/text/Ansel.h"

#include <cstdint>
#include <unicode/unorm2.h>

namespace pf::text {
namespace {

// Spacing letters and signs (0xA1..0xCF). 0 = none: the byte is read through the fallback. 0xA3, 0xB3
// and 0xB8 keep the values the writer below and older files agree on (Ð, ð, i).
constexpr wchar_t kSpecials[0xD0 - 0xA0] = {
    /* A0 */ 0,      0x0141, 0x00D8, 0x00D0, 0x00DE, 0x00C6, 0x0152, 0x02B9,
    /* A8 */ 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x2019, 0,
    /* B0 */ 0x2018, 0x0142, 0x00F8, 0x00F0, 0x00FE, 0x00E6, 0x0153, 0x02BA,
    /* B8 */ 0x0069, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0,      0,
    /* C0 */ 0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,
    /* C8 */ 0x20AC, 0,      0,      0,      0,      0,      0,      0x00DF,
};

// Combining marks (0xE0..0xFE), written before the letter they stand on.
constexpr wchar_t kMarks[0xFF - 0xE0] = {
    /* E0 */ 0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
    /* E8 */ 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
    /* F0 */ 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,
    /* F8 */ 0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,
};

// Marks whose letter, when no precomposed form exists, is shown after a "?" so that the loss is visible;
// for the rarer marks the bare letter follows.
bool MarksLossVisibly(unsigned char b) {
    switch (b) {
        case 0xE1:
        case 0xE2:
        case 0xE3:
        case 0xE4:
        case 0xE8:
        case 0xEA:
        case 0xF0:
            return true;
        default:
            return false;
    }
}

bool IsMark(unsigned char b) {
    return b >= 0xE0 && b <= 0xFE && kMarks[b - 0xE0] != 0;
}

// The precomposed letter of a base and a mark, limited to the Latin blocks (U+00C0..U+024F) that names in
// European records use.
wchar_t Compose(wchar_t base, wchar_t mark) {
    static const UNormalizer2* nfc = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* n = unorm2_getNFCInstance(&status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    if (!nfc)
        return 0;
    UChar32 c = unorm2_composePair(nfc, static_cast<UChar32>(base), static_cast<UChar32>(mark));
    return (c >= 0xC0 && c <= 0x24F) ? static_cast<wchar_t>(c) : 0;
}

wchar_t Single(unsigned char b, const wchar_t* fallback) {
    if (b < 0x80)
        return b;
    if (b >= 0xA0 && b < 0xD0 && kSpecials[b - 0xA0])
        return kSpecials[b - 0xA0];
    return fallback[b];
}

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

void AppendAnselDecoded(const unsigned char* bytes, size_t count, const wchar_t* fallback,
                        std::wstring& out) {
    size_t i = 0;
    auto next = [&]() -> int {
        while (i < count && bytes[i] == '\r')
            ++i;
        return i < count ? bytes[i++] : -1;
    };
    int b = next();
    while (b >= 0) {
        if (!IsMark(static_cast<unsigned char>(b))) {
            out.push_back(Single(static_cast<unsigned char>(b), fallback));
            b = next();
            continue;
        }
        const unsigned char markByte = static_cast<unsigned char>(b);
        const int base = next();
        if (base < 0) {
            if (MarksLossVisibly(markByte))
                out.push_back(L'?');
            break;
        }
        if (!IsMark(static_cast<unsigned char>(base))) {
            const wchar_t letter = Single(static_cast<unsigned char>(base), fallback);
            if (wchar_t c = Compose(letter, kMarks[markByte - 0xE0])) {
                out.push_back(c);
                b = next();
                continue;
            }
        }
        // No precomposed letter: the mark is lost; the following byte is decoded on its own.
        if (MarksLossVisibly(markByte))
            out.push_back(L'?');
        b = base;
    }
}

std::string EncodeAnsel(const wxString& text) {
    std::string out;
    out.reserve(text.length() + 8);
    for (wxUniChar c : text) {
        const unsigned value = c.GetValue();
        if (value < 0x80) {
            out += static_cast<char>(value);
        } else if (value >= 0xC0 && value <= 0xFF) {
            const AnselPair& pair = kAnsel[value - 0xC0];
            out += pair.first ? static_cast<char>(pair.first) : '?';
            if (pair.second)
                out += pair.second;
        } else if (const unsigned letter = AnselSpecialLetter(value)) {
            out += static_cast<char>(letter);
        } else {
            // Never passed through: as a byte it would mean something else in ANSEL.
            out += '?';
        }
    }
    return out;
}

}  // namespace pf::text
