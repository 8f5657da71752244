#include "gedcom/GedcomLine.h"

#include <cwctype>
#include <string_view>

#include "platform/text/Utf.h"

namespace {

bool IsSpace(wchar_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

size_t SkipSpace(std::wstring_view s, size_t from) {
    while (from < s.size() && IsSpace(s[from]))
        ++from;
    return from;
}

// Reads the leading decimal number as the C library's "%d" does: optional blanks and sign, then digits.
bool ReadLevel(std::wstring_view s, int& level) {
    size_t i = SkipSpace(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (value < 1000000000LL)
            value = value * 10 + (s[i] - '0');
    }
    level = static_cast<int>(negative ? -value : value);
    return true;
}

void Assign(wxString& target, std::wstring_view text) {
    target.assign(text.data(), text.size());
}

}  // namespace

// Every line of the file passes through here twice, so the fields are cut straight out of the line's
// characters: no intermediate strings.
void CGedcomLine::Parse(const wxString& text) {
    m_bUsed = false;
    m_bEndedInBlank = false;
    m_bJoined = false;
    m_joinedUtf8.clear();
    m_nJoinedChars = 0;
    m_nLevel = -1;
    m_strValue.clear();
    m_strPointer.clear();
    m_strXref.clear();
    m_strTag.clear();

    const std::wstring_view all(text.wc_str(), text.length());
    std::wstring_view line = all.substr(SkipSpace(all, 0));
    size_t blank = line.find(L' ');
    if (blank == std::wstring_view::npos || blank == 0)
        return;
    int level = -1;
    if (ReadLevel(line.substr(0, blank), level))
        m_nLevel = level;
    std::wstring_view rest = line.substr(SkipSpace(line, blank));

    if (!rest.empty() && rest[0] == '@') {
        size_t close = rest.find(L'@', 1);
        if (close != std::wstring_view::npos && close >= 2) {
            Assign(m_strXref, rest.substr(1, close - 1));
            rest = rest.substr(close + 1);
        } else {
            // An unterminated or empty id leaves nothing trustworthy on the line.
            rest = {};
        }
        rest = rest.substr(SkipSpace(rest, 0));
    }

    std::wstring_view tag;
    blank = rest.find(L' ');
    if (blank != std::wstring_view::npos && blank >= 2) {
        tag = rest.substr(0, blank);
        // A CONC value joins the text before it without a blank of its own: the blanks after the one that
        // ends the tag belong to the text ("2 CONC  she married").
        rest = tag == L"CONC" ? rest.substr(blank + 1) : rest.substr(SkipSpace(rest, blank));
    } else {
        tag = rest;
        rest = {};
    }

    if (tag == L"MAID")
        tag = L"NAME";
    else if (tag == L"MOTH")
        tag = L"WIFE";
    else if (tag == L"FATH")
        tag = L"HUSB";
    else if (tag == L"FAMP")
        tag = L"FAMS";
    Assign(m_strTag, tag);

    if (rest.empty())
        return;
    if (rest.size() >= 2 && rest.front() == '@' && rest.back() == '@') {
        Assign(m_strPointer, rest.substr(1, rest.size() - 2));
        return;
    }
    const bool endedInBlank = rest.back() == ' ';
    size_t end = rest.size();
    while (end > 0 && IsSpace(rest[end - 1]))
        --end;
    Assign(m_strValue, rest.substr(0, end));
    m_bEndedInBlank = end < rest.size();
    // Long texts are split inside a word or after a blank; the blank must survive the join. The tag is
    // looked for inside the text, so a part such as "ONT" also qualifies.
    if (endedInBlank && !tag.empty() &&
        std::wstring_view(L"NOTE|CONT|CONC").find(tag) != std::wstring_view::npos)
        m_strValue += ' ';
}

void CGedcomLine::StartJoined(size_t bytes) {
    m_joinedUtf8.clear();
    m_joinedUtf8.reserve(bytes);
    pf::text::AppendUtf8Extended(m_strValue.wc_str(), m_strValue.length(), m_joinedUtf8);
    m_nJoinedChars = m_strValue.length();
    wxString().swap(m_strValue);
    m_bJoined = true;
}

void CGedcomLine::AppendJoined(const wxString& text) {
    pf::text::AppendUtf8Extended(text.wc_str(), text.length(), m_joinedUtf8);
    m_nJoinedChars += text.length();
    m_strValue.clear();  // a wide copy made by GetValue is out of date
}

void CGedcomLine::AppendJoined(const char* ascii, size_t chars) {
    m_joinedUtf8.append(ascii, chars);
    m_nJoinedChars += chars;
    m_strValue.clear();
}

wxString CGedcomLine::JoinedText() const {
    const std::wstring wide = pf::text::DecodeUtf8Extended(m_joinedUtf8);
    return wxString(wide.data(), wide.size());
}

void CGedcomLine::ReleaseLargeBuffers() {
    constexpr size_t kKeptBytes = size_t{1} << 12;
    if (m_joinedUtf8.capacity() > kKeptBytes)
        std::string().swap(m_joinedUtf8);
    if (m_strValue.capacity() > kKeptBytes)
        wxString().swap(m_strValue);
}
