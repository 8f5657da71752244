#include "platform/text/Ansel.h"

#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unicode/unorm2.h>

namespace pf::text {
namespace {

// Spacing letters and signs (0xA1..0xCF), as the standard has them. 0 = none: the byte is read through the
// fallback.
constexpr wchar_t kSpecials[0xD0 - 0xA0] = {
    /* A0 */ 0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9,
    /* A8 */ 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,
    /* B0 */ 0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,
    /* B8 */ 0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0,      0,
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

bool IsMark(unsigned char b) {
    return b >= 0xE0 && b <= 0xFE && kMarks[b - 0xE0] != 0;
}

// ICU's shared normalizer of one form; null when ICU cannot give it.
const UNormalizer2* Normalizer(const UNormalizer2* (*instance)(UErrorCode*)) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* n = instance(&status);
    return U_SUCCESS(status) ? n : nullptr;
}

const UNormalizer2* Nfc() {
    static const UNormalizer2* nfc = Normalizer(unorm2_getNFCInstance);
    return nfc;
}

const UNormalizer2* Nfd() {
    static const UNormalizer2* nfd = Normalizer(unorm2_getNFDInstance);
    return nfd;
}

wchar_t Single(unsigned char b, const wchar_t* fallback) {
    if (b < 0x80)
        return b;
    if (b >= 0xA0 && b < 0xD0 && kSpecials[b - 0xA0])
        return kSpecials[b - 0xA0];
    return fallback[b];
}

// The writer's side of the same two tables: a character to its letter byte, a combining mark to its mark
// byte. Where the reader gives one character for two bytes, the byte the writer has always used wins
// (ß 0xCF). The capital eth, which looks the same as Đ, has no byte of its own: the standard writes it as
// Đ's 0xA3.
struct EncodeTable {
    std::unordered_map<unsigned, unsigned char> letters, marks;
    EncodeTable() {
        for (unsigned b = 0xA1; b < 0xD0; ++b) {
            const unsigned c = kSpecials[b - 0xA0];
            if (c >= 0x80)
                letters.emplace(c, static_cast<unsigned char>(b));
        }
        letters[0x00DF] = 0xCF;
        letters.emplace(0x00D0, 0xA3);
        for (unsigned b = 0xE0; b <= 0xFE; ++b)
            if (kMarks[b - 0xE0])
                marks.emplace(kMarks[b - 0xE0], static_cast<unsigned char>(b));
    }
};

const EncodeTable& Encoding() {
    static const EncodeTable table;
    return table;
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
    wchar_t marks[8];
    size_t markCount = 0;
    for (int b = next(); b >= 0; b = next()) {
        const auto byte = static_cast<unsigned char>(b);
        if (IsMark(byte)) {
            // Marks stand before their letter; more than a letter can carry are dropped.
            if (markCount < std::size(marks))
                marks[markCount++] = kMarks[byte - 0xE0];
            continue;
        }
        // The letter first, then its marks, composed into one letter where Unicode has one; what does
        // not compose stays as combining marks after the letter.
        UChar32 letter = Single(byte, fallback);
        size_t k = 0;
        if (const UNormalizer2* nfc = Nfc()) {
            for (; k < markCount; ++k) {
                const UChar32 composed = unorm2_composePair(nfc, letter, marks[k]);
                if (composed < 0)
                    break;
                letter = composed;
            }
        }
        out.push_back(static_cast<wchar_t>(letter));
        out.append(marks + k, markCount - k);
        markCount = 0;
    }
    // Marks at the very end have no letter to stand on.
    out.append(marks, markCount);
}

std::string EncodeAnsel(const wxString& text, int* unconverted) {
    const EncodeTable& table = Encoding();
    std::string out;
    out.reserve(text.length() + 8);
    for (wxUniChar ch : text) {
        const unsigned value = ch.GetValue();
        if (value < 0x80) {
            out += static_cast<char>(value);
            continue;
        }
        if (const auto letter = table.letters.find(value); letter != table.letters.end()) {
            out += static_cast<char>(letter->second);
            continue;
        }
        // A letter with marks: the marks' bytes, then the letter, when ANSEL has each of them.
        UChar parts[16];
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = Nfd();
        const int32_t length =
            nfd ? unorm2_getDecomposition(nfd, static_cast<UChar32>(value), parts, 16, &status) : -1;
        bool written = false;
        if (U_SUCCESS(status) && length >= 2) {
            std::string marks;
            bool allKnown = parts[0] < 0x80;
            for (int32_t k = 1; k < length && allKnown; ++k) {
                const auto mark = table.marks.find(parts[k]);
                allKnown = mark != table.marks.end();
                if (allKnown)
                    marks += static_cast<char>(mark->second);
            }
            if (allKnown) {
                out += marks;
                out += static_cast<char>(parts[0]);
                written = true;
            }
        } else if (const auto mark = table.marks.find(value); mark != table.marks.end()) {
            // A combining mark after its letter: ANSEL puts it right before the letter.
            if (!out.empty() && static_cast<unsigned char>(out.back()) < 0xE0) {
                out.insert(out.end() - 1, static_cast<char>(mark->second));
                written = true;
            }
        }
        if (!written) {
            // Never passed through: as a byte it would mean something else in ANSEL.
            out += '?';
            if (unconverted)
                ++*unconverted;
        }
    }
    return out;
}

}  // namespace pf::text
