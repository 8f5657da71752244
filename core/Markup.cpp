#include "core/Markup.h"

#include <algorithm>

#include "core/TypeTable.h"

namespace {

bool IsDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

}  // namespace

wxString SelectLanguageText(const wxString& text, const wxString& languageCode, bool fallBack) {
    // Most texts have no sections at all. The markers are wide literals: a narrow one would be converted
    // through the C library's locale at every call.
    if (text.find(L"{$") == wxString::npos)
        return text;
    wxString wanted = languageCode;
    // "$$" is the code of the "other languages" sections ({$$$}).
    if (fallBack && !text.Contains(L"{$" + languageCode + L"}"))
        wanted = L"$$";
    wxString out;
    size_t pos = 0;
    for (;;) {
        const size_t marker = text.find(L"{$", pos);
        const size_t close = marker == wxString::npos ? wxString::npos : text.find('}', marker);
        if (close == wxString::npos) {
            out += text.Mid(pos);
            return out;
        }
        out += text.Mid(pos, marker - pos);
        const wxString code = text.Mid(marker + 2, close - marker - 2);
        if (code == L"$") {
            // {$$} closes a husband/wife part: what follows is common text in every language. The marker is
            // kept so that the husband/wife step, which runs after this one, still sees where the part ends.
            out += L"{$$}";
            pos = close + 1;
        } else if (code.empty() || code.CmpNoCase(wanted) == 0) {
            pos = close + 1;
        } else {
            const size_t next = text.find(L"{$", marker + 1);
            if (next == wxString::npos)
                return out;
            pos = next;
        }
    }
}

wxString GetReportLanguageText(const wxString& text) {
    if (text.find(L"{$") == wxString::npos)
        return text;
    return SelectLanguageText(text, GetReportLanguage(), false);
}

wxString StripNameMarkup(const wxString& text) {
    wxString out;
    size_t pos = 0;
    for (;;) {
        const size_t person = text.find("{P", pos);
        const size_t place = text.find("{O", pos);
        const size_t ref = std::min(person, place);
        const size_t end = ref == wxString::npos ? wxString::npos : text.find(">}", pos);
        if (end == wxString::npos || end < ref) {
            out += text.Mid(pos);
            return out;
        }
        out += text.Mid(pos, ref - pos);
        // Each pair is "<" kind-digit value ">". A pair written without its kind digit keeps its first
        // character.
        size_t i = ref + 3;
        if (i < end && IsDigit(text[i]))
            ++i;
        while (i < end) {
            const wxUniChar c = text[i];
            if (c == '>') {
                const size_t lt = text.find('<', i);
                if (lt == wxString::npos || lt >= end)
                    break;
                out += ' ';
                i = lt + 1;
                if (i < end && IsDigit(text[i]))
                    ++i;
                continue;
            }
            out += c;
            ++i;
        }
        pos = end + 2;
    }
}

wxString GetPlainReportText(const wxString& text) {
    return StripNameMarkup(GetReportLanguageText(text));
}

wxString ApplyVariant(const wxString& text, const wxString& variantCode) {
    if ((variantCode != L"A" && variantCode != L"B") || text.find('{') == wxString::npos)
        return text;
    enum { Common, Own, Other } state = Common;
    wxString out;
    out.reserve(text.length());
    const size_t n = text.length();
    for (size_t i = 0; i < n;) {
        if (text[i] == '{') {
            if (text.compare(i, 3, L"{A}") == 0 || text.compare(i, 3, L"{B}") == 0) {
                state = text[i + 1] == variantCode[0] ? Own : Other;
                i += 3;
                continue;
            }
            if (text.compare(i, 4, L"{$$}") == 0) {
                state = Common;
                i += 4;
                continue;
            }
        }
        if (state != Other)
            out += text[i];
        ++i;
    }
    return out;
}
