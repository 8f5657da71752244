/*
 * Converts between wchar_t text and UTF-8 or UTF-16 bytes, with a separate reader for each degree
 * of tolerance. SequenceLength holds the well-formedness rule for IsWellFormedUtf8 and
 * DecodeUtf8Strict; LooksLikeUtf8 and AppendUtf8Lenient decode for themselves because they admit
 * surrogate halves. The Append functions add to what out holds, while DecodeUtf8Strict starts by
 * clearing it. Nothing is remembered between calls, so a sequence or surrogate pair split over two
 * calls is not put together.
 */
#include "platform/text/Utf.h"

#include <cstdint>
#include <cstring>

// Joined surrogate pairs and four-byte sequences are stored in one wchar_t; with 16 bits,
// characters above U+FFFF would be cut.
static_assert(sizeof(wchar_t) == 4, "one wchar_t holds one character");

namespace pf::text {

// The lead byte carries the length and the top bits, each further byte six bits. U+00E4 gives C3
// (C0 | 3) and A4 (80 | 24).
void PutUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

bool IsXmlExcluded(char32_t c) {
    return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF;
}

// The length of the well-formed sequence that starts with a byte beyond ASCII, 0 when there is none. The
// second byte's range narrows after E0 (overlong), ED (surrogates), F0 (overlong) and F4 (beyond U+10FFFF).
size_t SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned c = *p;
    size_t extra;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;  // a stray continuation byte, an overlong lead or one beyond U+10FFFF
    }
    // end - p counts the lead byte too, so at most extra means a byte is missing; this is tested
    // before p[1] is read. E0 80 fails here on low = A0.
    if (static_cast<size_t>(end - p) <= extra || p[1] < low || p[1] > high)
        return 0;
    for (size_t k = 2; k <= extra; ++k)
        if (!IsUtf8Continuation(p[k]))
            return 0;
    return extra + 1;
}

}  // namespace

void AppendUtf8(const wchar_t* text, size_t length, std::string& out, unsigned options) {
    const bool joinPairs = (options & kJoinPairs) != 0;
    const bool xmlCharsOnly = (options & kXmlCharsOnly) != 0;
    out.reserve(out.size() + length + length / 4);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // This must come before the surrogate test below, which would turn both halves into
        // U+FFFD. D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and ++i takes the
        // low half along.
        if (joinPairs && IsHighSurrogate(c) && i + 1 < length &&
            IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            c = JoinSurrogates(c, static_cast<char32_t>(text[++i]));
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = kReplacement;
        } else if (xmlCharsOnly && IsXmlExcluded(c)) {
            continue;
        }
        PutUtf8(c, out);
    }
}

void AppendUtf16Unit(char16_t unit, bool bigEndian, std::string& out) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    if (bigEndian)
        out.push_back(hi), out.push_back(lo);
    else
        out.push_back(lo), out.push_back(hi);
}

void AppendUtf16(const wchar_t* text, size_t length, bool bigEndian, std::string& out) {
    char16_t units[2];
    for (size_t i = 0; i < length; ++i) {
        const int n = ToUtf16Units(static_cast<char32_t>(text[i]), units);
        for (int k = 0; k < n; ++k)
            AppendUtf16Unit(units[k], bigEndian, out);
    }
}

bool IsWellFormedUtf8(std::string_view bytes, bool nulAllowed) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    // Most text is ASCII: where a NUL may stand, its runs are passed over eight bytes at a time.
    if (nulAllowed) {
        // The mask picks the top bit of each of the eight bytes, so one byte beyond ASCII ends the
        // run and the loop below goes on from that block. The mask does not show a zero byte,
        // hence the condition above. memcpy reads the word whatever the alignment of p.
        for (uint64_t w; end - p >= 8; p += 8) {
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL)
                break;
        }
    }
    while (p != end) {
        if (*p < 0x80) {
            if (*p == 0 && !nulAllowed)
                return false;
            ++p;
            continue;
        }
        const size_t n = SequenceLength(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

bool LooksLikeUtf8(const unsigned char* p, size_t n, bool cutTailOk) {
    bool multibyte = false;
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t min;
        if (b >= 0xC2 && b <= 0xDF)
            len = 2, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            len = 3, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            len = 4, min = 0x10000;
        else
            return false;
        // A cut sequence does not itself count as the multi-byte one: ASCII followed by a lone
        // lead byte gives false even with cutTailOk.
        if (i + len > n) {
            for (size_t k = i + 1; k < n; ++k)
                if (!IsUtf8Continuation(p[k]))
                    return false;
            return cutTailOk && multibyte;
        }
        // The mask keeps the payload of the lead byte: 1F for two bytes, 0F for three, 07 for
        // four.
        uint32_t c = b & (0x3F >> (len - 1));
        for (size_t k = 1; k < len; ++k) {
            if (!IsUtf8Continuation(p[i + k]))
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // min catches overlong forms (E0 80 80 gives 0, below 0x800), and F4 90 80 80 gives
        // 0x110000, beyond the last character. Surrogate halves pass.
        if (c < min || c > 0x10FFFF)
            return false;
        multibyte = true;
        i += len;
    }
    return multibyte;
}

bool DecodeUtf8Strict(std::string_view bytes, std::wstring& out) {
    out.clear();
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80) {
            out.push_back(static_cast<wchar_t>(*p++));
            continue;
        }
        const size_t n = SequenceLength(p, end);
        if (n == 0)
            return false;
        char32_t c = *p & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
            c = (c << 6) | (p[k] & 0x3F);
        out.push_back(static_cast<wchar_t>(c));
        p += n;
    }
    return true;
}

void AppendUtf8Lenient(const unsigned char* p, size_t n, std::wstring& out, bool dropCarriageReturns) {
    // A byte is never this value, so nothing is dropped when CRs are kept.
    const unsigned dropped = dropCarriageReturns ? '\r' : 0x100;
    const size_t start = out.size();
    // No byte gives more than one character, so n units are room enough; the surplus is cut off at
    // the end.
    out.resize(start + n);
    wchar_t* o = out.data() + start;
    size_t i = 0;
    char32_t pendingHigh = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            // Runs of ASCII are the common case.
            if (pendingHigh)
                *o++ = kReplacement, pendingHigh = 0;
            do {
                *o = b;
                // The unit is written in any case, but o stays put for a dropped CR, so the next
                // character overwrites it or the final resize removes it.
                o += b != dropped;
                if (++i >= n)
                    break;
                b = p[i];
            } while (b < 0x80);
            continue;
        }
        size_t len;
        // The ranges are wider than in the strict reader: C1 81 is read as its value, 41 (A), and
        // F5 to F7 give values that become U+FFFD below.
        if (b >= 0xC0 && b <= 0xDF)
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            len = 3;
        else if (b >= 0xF0 && b <= 0xF7)
            len = 4;
        else {
            ++i;  // a continuation byte outside a sequence, or no UTF-8 byte at all
            continue;
        }
        char32_t c = b & (0x3F >> (len - 1));
        size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const unsigned char cb = p[i + k];
            if (!IsUtf8Continuation(cb))
                break;
            c = (c << 6) | (cb & 0x3F);
        }
        // k covers the lead byte and the continuation bytes that were read. In E2 82 41 the first
        // two bytes leave nothing, and 41 is read next as A.
        if (k < len) {
            i += k;  // unfinished: what follows is read on its own
            continue;
        }
        i += len;
        // A high half waits for what follows it: ED A0 BD gives D83D, and ED B8 80 after it gives
        // DE00, joined to U+1F600. Another high half, another character or the end turns the
        // waiting one into U+FFFD.
        if (IsHighSurrogate(c)) {
            if (pendingHigh)
                *o++ = kReplacement;
            pendingHigh = c;
            continue;
        }
        if (IsLowSurrogate(c)) {
            if (pendingHigh) {
                *o++ = static_cast<wchar_t>(JoinSurrogates(pendingHigh, c));
                pendingHigh = 0;
            } else {
                *o++ = kReplacement;
            }
            continue;
        }
        if (pendingHigh)
            *o++ = kReplacement, pendingHigh = 0;
        *o++ = c > 0x10FFFF ? kReplacement : static_cast<wchar_t>(c);
    }
    if (pendingHigh)
        *o++ = kReplacement;
    out.resize(static_cast<size_t>(o - out.data()));
}

void AppendUtf16Decoded(const unsigned char* p, size_t n, bool bigEndian, std::wstring& out) {
    out.reserve(out.size() + n / 2);
    char32_t pendingHigh = 0;
    for (size_t i = 0; i + 1 < n; i += 2) {
        const char32_t u = bigEndian ? (char32_t(p[i]) << 8 | p[i + 1]) : (char32_t(p[i + 1]) << 8 | p[i]);
        if (IsHighSurrogate(u)) {
            if (pendingHigh)
                out.push_back(kReplacement);
            pendingHigh = u;
        } else if (IsLowSurrogate(u)) {
            out.push_back(pendingHigh ? static_cast<wchar_t>(JoinSurrogates(pendingHigh, u)) : kReplacement);
            pendingHigh = 0;
        } else {
            if (pendingHigh)
                out.push_back(kReplacement), pendingHigh = 0;
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    if (pendingHigh)
        out.push_back(kReplacement);
}

void AppendUtf8Extended(const wchar_t* text, size_t length, std::string& out) {
    static const unsigned char lead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out.reserve(out.size() + length);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // The shortest form that holds the value is chosen. U+1F600 takes three further bytes and
        // becomes F0 9F 98 80; a surrogate half such as D83D takes two, ED A0 BD.
        const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
        out += static_cast<char>(lead[extra] | (c >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k)
            out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
}

// at must lie inside bytes. The count is at least 1 and stops at the end of the bytes even when
// the lead byte promises more, so DecodeUtf8Extended moves on each time and cannot pass the end.
size_t DecodeUtf8ExtendedChar(std::string_view bytes, size_t at, wchar_t& c) {
    uint32_t value = static_cast<unsigned char>(bytes[at]);
    size_t end = at + 1;
    if (value >= 0x80) {
        const int extra = value >= 0xFC ? 5 : value >= 0xF8 ? 4 : value >= 0xF0 ? 3 : value >= 0xE0 ? 2 : 1;
        value &= 0x3F >> extra;
        for (int k = 0; k < extra && end < bytes.size(); ++k, ++end)
            value = (value << 6) | (static_cast<unsigned char>(bytes[end]) & 0x3F);
    }
    c = static_cast<wchar_t>(value);
    return end - at;
}

std::wstring DecodeUtf8Extended(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        wchar_t c;
        i += DecodeUtf8ExtendedChar(bytes, i, c);
        text += c;
    }
    return text;
}

}  // namespace pf::text
