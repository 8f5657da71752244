#include "gedcom/GedcomLine.h"

#include <cwctype>

namespace {

size_t SkipSpace(const wxString& s, size_t from) {
    while (from < s.length() && std::iswspace(static_cast<wint_t>(s[from].GetValue())))
        ++from;
    return from;
}

wxString TrimStart(const wxString& s) {
    size_t i = SkipSpace(s, 0);
    return i == 0 ? s : s.Mid(i);
}

wxString TrimEnd(const wxString& s) {
    size_t n = s.length();
    while (n > 0 && std::iswspace(static_cast<wint_t>(s[n - 1].GetValue())))
        --n;
    return n == s.length() ? s : s.Left(n);
}

// Reads the leading decimal number as the C library's "%d" does: optional blanks and sign, then digits.
bool ReadLevel(const wxString& s, int& level) {
    size_t i = SkipSpace(s, 0);
    bool negative = false;
    if (i < s.length() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.length() || s[i] < '0' || s[i] > '9')
        return false;
    long long value = 0;
    for (; i < s.length() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (value < 1000000000LL)
            value = value * 10 + (s[i].GetValue() - '0');
    }
    level = static_cast<int>(negative ? -value : value);
    return true;
}

}  // namespace

void CGedcomLine::Parse(const wxString& text) {
    m_bUsed = false;
    m_nLevel = -1;
    m_strValue.clear();
    m_strPointer.clear();
    m_strXref.clear();
    m_strTag.clear();

    wxString line = TrimStart(text);
    int blank = line.Find(' ');
    if (blank <= 0)
        return;
    int level = -1;
    if (ReadLevel(line.Left(blank), level))
        m_nLevel = level;
    wxString rest = TrimStart(line.Mid(blank));

    if (rest.StartsWith(L"@")) {
        size_t close = rest.find('@', 1);
        if (close != wxString::npos && close >= 2) {
            m_strXref = rest.Mid(1, close - 1);
            rest = rest.Mid(close + 1);
        } else {
            // An unterminated or empty id leaves nothing trustworthy on the line.
            rest.clear();
        }
        rest = TrimStart(rest);
    }

    blank = rest.Find(' ');
    if (blank >= 2) {
        m_strTag = rest.Left(blank);
        rest = TrimStart(rest.Mid(blank));
    } else {
        m_strTag = rest;
        rest.clear();
    }

    if (m_strTag == L"MAID")
        m_strTag = L"NAME";
    else if (m_strTag == L"MOTH")
        m_strTag = L"WIFE";
    else if (m_strTag == L"FATH")
        m_strTag = L"HUSB";
    else if (m_strTag == L"FAMP")
        m_strTag = L"FAMS";

    if (rest.empty())
        return;
    if (rest.length() >= 2 && rest.StartsWith(L"@") && rest.EndsWith(L"@")) {
        m_strPointer = rest.Mid(1, rest.length() - 2);
        return;
    }
    bool endedInBlank = rest.Last() == ' ';
    rest = TrimEnd(rest);
    // Long texts are split inside a word or after a blank; the blank must survive the join.
    if (endedInBlank && !m_strTag.empty() && wxString(L"NOTE|CONT|CONC").Find(m_strTag) != wxNOT_FOUND)
        rest += ' ';
    m_strValue = rest;
}
