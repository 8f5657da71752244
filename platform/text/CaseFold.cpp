/*
 * Folds and upper-cases text through ICU's simple mappings, one character in and one out. FoldCase
 * settles ASCII inline and hands the rest to FoldBeyondAscii; FoldAscii is the byte-wise shortcut
 * for texts that need no decoding.
 */
#include "platform/text/CaseFold.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace pf::text {

char32_t FoldBeyondAscii(char32_t c) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

void FoldText(const wchar_t* text, size_t length, std::u32string& out) {
    out.resize(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = FoldCase(static_cast<char32_t>(text[i]));
}

void FoldUtf8(std::string_view bytes, std::u32string& out) {
    out.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the sequence itself, which is why the loop has no step, and leaves
        // c negative for a malformed one.
        U8_NEXT(p, i, length, c);
        out.push_back(c < 0 ? 0xFFFD : FoldCase(static_cast<char32_t>(c)));
    }
}

wxString UpperText(const wxString& text) {
    std::wstring out(text.wc_str(), text.length());
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(u_toupper(static_cast<UChar32>(c)));
    return wxString(out);
}

bool FoldAscii(std::string_view bytes, std::string& out) {
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // On false, out keeps its new size with only the bytes before this one folded.
        if (c == 0 || c >= 0x80)
            return false;
        out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return true;
}

}  // namespace pf::text
