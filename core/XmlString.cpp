#include "core/XmlString.h"

#include "core/Markup.h"
#include "core/MarkupResolver.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendWide(std::wstring& out, uint32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 | (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 | (cp & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(cp);
}

bool IsHighSurrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string Utf8FromText(const wxString& text, bool xmlCharsOnly) {
    std::string out;
    const size_t n = text.length();
    out.reserve(n + n / 4);
    const wxStringCharType* p = text.wx_str();
    for (size_t i = 0; i < n; ++i) {
        uint32_t u = static_cast<uint32_t>(p[i]);
        // Texts that passed through UTF-16 somewhere may hold a pair in two units: join it, or the bytes
        // would be two encoded surrogates that no UTF-8 reader accepts.
        if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(static_cast<uint32_t>(p[i + 1]))) {
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(p[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u) || u > 0x10FFFF) {
            u = kReplacement;
        } else if (xmlCharsOnly &&
                   ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)) {
            continue;
        }
        AppendUtf8(out, u);
    }
    return out;
}

wxString TextFromUtf8(const char* bytes, size_t length) {
    std::wstring out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned char b = s[i];
        uint32_t cp;
        size_t extra;
        uint32_t min;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, extra = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, extra = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, extra = 3, min = 0x10000;
        } else {
            return wxString();
        }
        if (length - i <= extra)
            return wxString();
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80)
                return wxString();
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp))
            return wxString();
        AppendWide(out, cp);
        i += extra + 1;
    }
    return wxString(out);
}

XmlString::XmlString(xmlNode* target, IMarkupResolver* resolver, const wxString& variantCode) {
    SetMarkupTarget(target, resolver, variantCode);
}

void XmlString::SetMarkupTarget(xmlNode* target, IMarkupResolver* resolver, const wxString& variantCode) {
    m_target = target;
    m_resolver = resolver;
    m_variantCode = variantCode;
}

void XmlString::SetText(const wxString& text, bool process) {
    m_given = text;
    m_processed = process ? ExpandMarkup(ApplyVariant(GetReportLanguageText(text), m_variantCode)) : text;
    m_utf8 = Utf8FromText(m_processed, true);
}

const xmlChar* XmlString::GetUtf8(const wxString& text) {
    if (!text.empty())
        SetText(text, true);
    return m_utf8.empty() ? nullptr : reinterpret_cast<const xmlChar*>(m_utf8.c_str());
}

const char* XmlString::GetFileName() {
    m_fileName = Utf8FromText(m_given);
    return m_fileName.c_str();
}

void XmlString::AppendContent(const wxString& text) {
    XmlString piece;
    piece.SetText(text, true);
    if (piece.m_utf8.empty())
        return;
    xmlNode* node = xmlNewTextLen(reinterpret_cast<const xmlChar*>(piece.m_utf8.data()),
                                  static_cast<int>(piece.m_utf8.size()));
    if (node && !xmlAddChild(m_target, node))
        xmlFreeNode(node);
}

wxString XmlString::ExpandMarkup(const wxString& text) {
    if (!m_target)
        return text;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == wxString::npos || close == wxString::npos || close <= 4)
        return text;
    if (open > 0) {
        AppendContent(text.Left(open));
        return ExpandMarkup(text.Mid(open));
    }
    return ExpandReference(text);
}

wxString XmlString::ExpandReference(const wxString& text) {
    const wxUniChar kind = text.length() > 2 ? text[1] : wxUniChar(' ');
    const size_t lt = text.find('<');
    const size_t gt = text.find('>');
    const size_t close = text.find('}');
    if ((kind != 'P' && kind != 'O') || lt == wxString::npos || gt == wxString::npos ||
        close == wxString::npos || gt > close || lt > gt) {
        AppendContent(text);
        return wxString();
    }
    const wxString first = text.Mid(lt + 1, gt - lt - 1);
    const wxUniChar firstKind = first.empty() ? wxUniChar(' ') : first[0];

    if (kind == 'O') {
        const wxString place = firstKind == '1' ? first.Mid(1) : first;
        XmlString content;
        content.SetText(place, true);
        xmlNewTextChild(m_target, nullptr, BAD_CAST "place", content.GetUtf8());
        return ExpandRest(text.Mid(close + 1));
    }

    wxString given, surname, refn;
    bool byRefn = false;
    if (firstKind == '1') {
        surname = first.Mid(1);
    } else if (firstKind == '2') {
        given = first.Mid(1);
    } else if (firstKind == '3' || firstKind == '4') {
        refn = first.Mid(1);
        byRefn = true;
    } else {
        given = first;
    }
    const size_t lt2 = text.find('<', gt + 1);
    const size_t gt2 = lt2 == wxString::npos ? wxString::npos : text.find('>', lt2 + 1);
    if (gt2 != wxString::npos && gt2 < close && gt2 > lt2 + 1) {
        const wxString second = text.Mid(lt2 + 1, gt2 - lt2 - 1);
        if (second[0] == '1' && surname.empty())
            surname = second.Mid(1);
        else if (second[0] == '2' && given.empty())
            given = second.Mid(1);
    }

    std::unique_ptr<IMarkupPerson> person;
    if (m_resolver)
        person =
            byRefn && !refn.empty() ? m_resolver->LoadByRefn(refn) : m_resolver->MakePerson(given, surname);
    const wxString sex = person ? person->GetSex() : wxString("U");
    const int table = person ? person->GetTableNumber() : 0;
    const wxString code = first.empty() ? wxString() : wxString(first[0]);

    xmlNode* element = xmlNewChild(m_target, nullptr, BAD_CAST "person", nullptr);
    xmlNewProp(element, BAD_CAST "sex", BAD_CAST Utf8FromText(sex, true).c_str());
    if (table > 0)
        xmlNewProp(element, BAD_CAST "table", BAD_CAST std::to_string(table).c_str());
    xmlNewProp(element, BAD_CAST "code", BAD_CAST Utf8FromText(code, true).c_str());
    if (code != "4" && person)
        m_resolver->WriteName(element, *person, false);
    return ExpandRest(text.Mid(close + 1));
}

wxString XmlString::ExpandRest(const wxString& rest) {
    if (rest.empty())
        return wxString();
    const size_t open = rest.find('{');
    if (open == wxString::npos) {
        AppendContent(rest);
        return wxString();
    }
    if (open > 0)
        AppendContent(rest.Left(open));
    return ExpandMarkup(rest.Mid(open));
}
