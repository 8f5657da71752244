#pragma once
// The small text helpers both passes of the GEDCOM import use: tags packed into numbers, the extended UTF-8
// form (pf::text::AppendUtf8Extended) a line is read in, and the join of CONC and CONT lines, which must be
// the same wherever a text is put together from them.
#include <cstdint>
#include <string>
#include <string_view>
#include <wx/string.h>

#include "gedcom/GedcomLine.h"
#include "platform/text/Utf.h"

namespace gedcom_text {

// A tag of up to four bytes and its length as one number: a line's tag is compared with a list at once.
constexpr std::uint64_t PackedTag(std::string_view tag) {
    std::uint64_t packed = static_cast<std::uint64_t>(tag.size()) << 32;
    for (size_t k = 0; k < tag.size() && k < 4; ++k)
        packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(tag[k])) << (8 * k);
    return packed;
}

// Continuation texts are joined as wide text, as the extended UTF-8 form (a long note, read whole into its
// column without being wide text ever), or into a line's joined run; these say the same of each.
inline wxString Wide(std::string_view utf8) {
    const std::wstring wide = pf::text::DecodeUtf8Extended(utf8);
    return wxString(wide.data(), wide.size());
}

inline wchar_t FirstChar(std::string_view utf8) {
    wchar_t c = 0;
    if (!utf8.empty())
        pf::text::DecodeUtf8ExtendedChar(utf8, 0, c);
    return c;
}

inline wchar_t LastChar(std::string_view utf8) {
    size_t start = utf8.size() - 1;
    while (start > 0 && pf::text::IsUtf8Continuation(static_cast<unsigned char>(utf8[start])))
        --start;
    return FirstChar(utf8.substr(start));
}

inline bool IsEmpty(const wxString& text) {
    return text.empty();
}
inline bool IsEmpty(const std::string& text) {
    return text.empty();
}
inline wchar_t LastChar(const wxString& text) {
    return text.Last();
}
inline wchar_t LastChar(const std::string& text) {
    return LastChar(std::string_view(text));
}
inline void AppendAscii(wxString& text, const char* ascii) {
    text += ascii;
}
inline void AppendAscii(std::string& text, const char* ascii) {
    text += ascii;
}

// The value of a line, kept or only parsed, appended to a text.
inline void AppendValue(wxString& text, const GedcomLine& line) {
    text += Wide(line.ValueUtf8());
}
inline void AppendValue(std::string& text, const GedcomLine& line) {
    text += line.ValueUtf8();
}

inline bool IsCont(const GedcomLine& line) {
    return line.Tag() == L"CONT";
}
inline bool IsCont(const GedcomLinePartsUtf8& line) {
    return line.tag == "CONT";
}
inline bool ValueEmpty(const GedcomLine& line) {
    return line.ValueEmpty();
}
inline bool ValueEmpty(const GedcomLinePartsUtf8& line) {
    return line.value.empty() && !line.keepsBlank;
}
inline wchar_t FirstValueChar(const GedcomLine& line) {
    return FirstChar(line.ValueUtf8());
}
inline wchar_t FirstValueChar(const GedcomLinePartsUtf8& line) {
    return !line.value.empty() ? FirstChar(line.value) : line.keepsBlank ? L' ' : 0;
}

// Appends a CONC or CONT line's value to the text it continues. A writer that splits a text at a blank may
// leave the blank at the end of the line before, where reading the line drops it: it is put back.
template <class Text, class Line>
void JoinContinuation(Text& text, bool previousEndedInBlank, const Line& line) {
    if (IsCont(line)) {
        AppendAscii(text, "\r\n");
    } else if (previousEndedInBlank && !IsEmpty(text) && !wxIsspace(LastChar(text)) &&
               (ValueEmpty(line) || !wxIsspace(FirstValueChar(line)))) {
        AppendAscii(text, " ");
    }
    AppendValue(text, line);
}

// The characters of a text in the extended UTF-8 form: each begins with a byte that continues none.
inline size_t Chars(std::string_view utf8) {
    size_t chars = 0;
    for (const char c : utf8)
        chars += !pf::text::IsUtf8Continuation(static_cast<unsigned char>(c));
    return chars;
}

inline bool IsContinuation(const GedcomLine& line) {
    return line.Tag() == L"CONC" || line.Tag() == L"CONT";
}

}  // namespace gedcom_text
