#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "platform/text/Utf.h"

namespace pf {
namespace {

constexpr int kCodePages = 3;

int Index(CodePage cp) {
    switch (cp) {
        case CodePage::Windows1252:
            return 0;
        case CodePage::IBM850:
            return 1;
        case CodePage::IBM437:
            return 2;
    }
    return 0;
}

// ICU's IBM tables rotate three control codes (0x1A -> U+001C, 0x1C -> U+007F, 0x7F -> U+001A), as IBM's
// own mapping does. Files from DOS and Windows programs use these bytes as themselves (0x1A is the
// end-of-file mark), so the control range is kept as identity in both directions.
bool HasIbmControlOrder(CodePage cp) {
    return cp == CodePage::IBM850 || cp == CodePage::IBM437;
}
bool IsControl(uint32_t c) {
    return c < 0x20 || c == 0x7F;
}

struct Tables {
    std::array<wchar_t, 256> chars{};
    std::array<wxUniChar, 256> uni{};
};

// The converters are single-byte and stateless, so one table per code page decodes exactly as ICU would,
// without a converter per call or per byte.
Tables BuildTables(CodePage cp) {
    Tables t;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(CodePageName(cp), &status);
    for (int b = 0; b < 256; ++b) {
        UChar32 c = 0xFFFD;
        if (U_SUCCESS(status)) {
            char byte = static_cast<char>(b);
            UChar out[4];
            UErrorCode e = U_ZERO_ERROR;
            ucnv_resetToUnicode(conv);
            int32_t n = ucnv_toUChars(conv, out, 4, &byte, 1, &e);
            if (U_SUCCESS(e) && n == 1)
                c = out[0];
        }
        if (HasIbmControlOrder(cp) && IsControl(static_cast<uint32_t>(b)))
            c = b;
        t.chars[b] = static_cast<wchar_t>(c);
        t.uni[b] = wxUniChar(static_cast<wxUint32>(c));
    }
    if (conv)
        ucnv_close(conv);
    return t;
}

const Tables& TablesFor(CodePage cp) {
    static const std::array<Tables, kCodePages> tables = {
        BuildTables(CodePage::Windows1252), BuildTables(CodePage::IBM850), BuildTables(CodePage::IBM437)};
    return tables[Index(cp)];
}

// Counts what the converter could not map and lets ICU's own substitution write the '?'. A character
// outside the BMP reaches the callback once, as one code point, so it counts once.
void CountingSubstitute(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                        int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        ++*static_cast<int*>(const_cast<void*>(context));
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, err);
}

// Converters are not thread-safe; one per thread and code page, opened on first use.
struct ThreadConverters {
    std::array<UConverter*, kCodePages> conv{};
    ~ThreadConverters() {
        for (UConverter* c : conv)
            if (c)
                ucnv_close(c);
    }
    UConverter* Get(CodePage cp) {
        UConverter*& c = conv[Index(cp)];
        if (!c) {
            UErrorCode status = U_ZERO_ERROR;
            c = ucnv_open(CodePageName(cp), &status);
            if (U_FAILURE(status)) {
                c = nullptr;
                return nullptr;
            }
            status = U_ZERO_ERROR;
            ucnv_setSubstChars(c, "?", 1, &status);
        }
        ucnv_resetFromUnicode(c);
        return c;
    }
};

}  // namespace

const char* CodePageName(CodePage cp) {
    switch (cp) {
        case CodePage::Windows1252:
            return "windows-1252";
        case CodePage::IBM850:
            return "ibm-850";
        case CodePage::IBM437:
            return "ibm-437";
    }
    return "windows-1252";
}

const wxUniChar* DecodeTable(CodePage cp) {
    return TablesFor(cp).uni.data();
}

wxUniChar DecodeByte(unsigned char byte, CodePage cp) {
    return TablesFor(cp).uni[byte];
}

wxString DecodeCodePage(const std::string& bytes, CodePage cp) {
    const wchar_t* table = TablesFor(cp).chars.data();
    // wxString is a std::wstring here: reserve once and append from a small buffer, since a writable
    // buffer into wxString (wxStringBufferLength) copies the whole text a second time.
    wxString text;
    text.reserve(bytes.size());
    constexpr size_t kChunk = 8192;
    wchar_t chunk[kChunk];
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t done = 0, n = bytes.size(); done < n;) {
        size_t m = std::min(kChunk, n - done);
        for (size_t i = 0; i < m; ++i)
            chunk[i] = table[in[done + i]];
        text.append(chunk, m);
        done += m;
    }
    return text;
}

std::string EncodeCodePage(const wxString& text, CodePage cp, int* unmapped) {
    thread_local ThreadConverters converters;
    int count = 0;
    std::string bytes;
    UConverter* conv = converters.Get(cp);
    if (!conv) {
        if (unmapped)
            *unmapped = static_cast<int>(text.length());
        return std::string(text.length(), '?');
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, CountingSubstitute, &count, nullptr, nullptr, &status);

    // wxString holds UTF-32 here and ICU converts from UTF-16: go through a small buffer in chunks so that
    // a large text is never held twice. A surrogate pair is always written whole into one chunk.
    constexpr size_t kChunk = 16384;
    UChar units[kChunk + 2];
    char outBuf[kChunk + 16];
    bytes.reserve(text.length());
    const wxStringCharType* p = text.wx_str();
    const size_t n = text.length();
    size_t i = 0;
    for (;;) {
        size_t u = 0;
        // Something that is not a character at all goes in as U+FFFD, which the converter lacks and counts.
        while (i < n && u < kChunk)
            u += static_cast<size_t>(text::ToUtf16Units(static_cast<char32_t>(p[i++]), units + u));
        const bool last = i >= n;
        const UChar* src = units;
        const UChar* srcEnd = units + u;
        do {
            char* dst = outBuf;
            status = U_ZERO_ERROR;
            ucnv_fromUnicode(conv, &dst, outBuf + sizeof outBuf, &src, srcEnd, nullptr, last, &status);
            bytes.append(outBuf, static_cast<size_t>(dst - outBuf));
        } while (status == U_BUFFER_OVERFLOW_ERROR);
        if (U_FAILURE(status) || last)
            break;
    }
    // Every code point gives exactly one byte (a mapped one or the '?'), so byte i belongs to character i.
    if (HasIbmControlOrder(cp) && bytes.size() == n) {
        for (size_t k = 0; k < n; ++k) {
            uint32_t c = static_cast<uint32_t>(p[k]);
            if (IsControl(c))
                bytes[k] = static_cast<char>(c);
        }
    }
    UErrorCode restore = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &restore);
    if (unmapped)
        *unmapped = count;
    return bytes;
}

}  // namespace pf
