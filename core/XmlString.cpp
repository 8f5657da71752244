/*
 * Converts text for libxml2 and, when a target element is set, turns the references in it into
 * child elements. SetText drives the work: ExpandMarkup finds a '{', ExpandReference writes one
 * reference, and ExpandRest carries on behind it until the text is used up. What they return
 * becomes the processed text, while the pieces already written to the target are left out of it.
 */
#include "core/XmlString.h"

#include "core/Markup.h"
#include "core/MarkupResolver.h"

wxString TextFromUtf8(const char* bytes, size_t length) {
    std::wstring out;
    if (!pf::text::DecodeUtf8Strict(std::string_view(bytes, length), out))
        return wxString();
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

// With a target set, each processed call appends its elements again, so the same text should be
// set only once per target.
void XmlString::SetText(const wxString& text, bool process) {
    m_given = text;
    // Language sections, husband/wife parts and references all begin with '{'; most texts have none, and
    // each step would hand back a copy.
    if (process && text.find('{') != wxString::npos)
        m_processed = ExpandMarkup(ApplyVariant(GetReportLanguageText(text), m_variantCode));
    else
        m_processed = text;
    m_utf8 = Utf8FromText(m_processed, true);
}

const xmlChar* XmlString::GetUtf8(const wxString& text) {
    if (!text.empty())
        SetText(text, true);
    // The pointer leads into `m_utf8` and holds only until the next SetText.
    return m_utf8.empty() ? nullptr : reinterpret_cast<const xmlChar*>(m_utf8.c_str());
}

const char* XmlString::GetFileName() {
    m_fileName = Utf8FromText(m_given);
    return m_fileName.c_str();
}

void XmlString::AppendContent(const wxString& text) {
    // This local object has no target, so its ExpandMarkup returns the text at once and cannot
    // come back here.
    XmlString piece;
    piece.SetText(text, true);
    if (piece.m_utf8.empty())
        return;
    xmlNode* node = xmlNewTextLen(reinterpret_cast<const xmlChar*>(piece.m_utf8.data()),
                                  static_cast<int>(piece.m_utf8.size()));
    // libxml2 may merge the node into a preceding text node and free it, so `node` is not used
    // after success. On failure it still belongs to this method.
    if (node && !xmlAddChild(m_target, node))
        xmlFreeNode(node);
}

wxString XmlString::ExpandMarkup(const wxString& text) {
    if (!m_target)
        return text;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    // The shortest reference that passes has its '}' at index 5, as in "{P<1>}"; "{P<>}" comes
    // back unchanged.
    if (open == wxString::npos || close == wxString::npos || close <= 4)
        return text;
    // Cutting off the leading text puts the '{' at index 0, where ExpandReference expects it.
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
    // Anything that is not a complete P or O reference is written as plain text together with all
    // that follows it, later references included.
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
        // xmlNewTextChild escapes an '&' in the content, which xmlNewChild would take for the
        // start of an entity.
        xmlNewTextChild(m_target, nullptr, BAD_CAST "place", content.GetUtf8());
        return ExpandRest(text.Mid(close + 1));
    }

    wxString given, surname, refn;
    bool byRefn = false;
    // The first character tells what the part holds: "{P<2Anna><1Berg>}" gives the given name
    // "Anna" here and the surname "Berg" from the second part below.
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
    // The second part must end before the '}' and hold at least one character, which `second[0]`
    // relies on.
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
    // Code 4 leaves the element with its attributes and no name. A person exists only when there
    // is a resolver, so the call needs no test of its own.
    if (code != "4" && person)
        m_resolver->WriteName(element, *person, false);
    return ExpandRest(text.Mid(close + 1));
}

// Once a reference has been written, plain text behind it must go to the target too; ExpandMarkup
// would hand it back to the caller instead.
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
