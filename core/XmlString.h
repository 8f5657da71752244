#pragma once
// Program text to the UTF-8 bytes the XML library takes (only characters XML can carry). With processing on,
// a text is first reduced to the report language and the chosen husband/wife side, and, when a target element
// is set, its person and place references become elements under the target (the text around them goes there
// too).
#include <string>
#include <libxml/tree.h>
#include <wx/string.h>

#include "platform/text/Utf.h"

class IMarkupResolver;

// Standard UTF-8 both ways. A surrogate pair held in two units is joined first, a lone surrogate becomes
// U+FFFD; with xmlCharsOnly the characters XML 1.0 cannot carry are left out (see pf::text::kXmlCharsOnly).
inline std::string Utf8FromText(const wxString& text, bool xmlCharsOnly = false) {
    return pf::text::ToUtf8(text, pf::text::kJoinPairs | (xmlCharsOnly ? pf::text::kXmlCharsOnly : 0u));
}
// Strict decoding; malformed input gives an empty text.
wxString TextFromUtf8(const char* bytes, size_t length);
inline wxString TextFromUtf8(const std::string& bytes) {
    return TextFromUtf8(bytes.data(), bytes.size());
}

class XmlString {
public:
    XmlString() = default;
    XmlString(xmlNode* target, IMarkupResolver* resolver, const wxString& variantCode);
    XmlString(const XmlString&) = delete;
    XmlString& operator=(const XmlString&) = delete;

    // target: the element that receives expanded references (null: none). resolver: the report writer that
    // looks persons up and writes their names; without it a person element carries only its attributes.
    // variantCode: "A", "B" or empty.
    void SetMarkupTarget(xmlNode* target, IMarkupResolver* resolver, const wxString& variantCode);

    void SetText(const wxString& text, bool process);
    // A non-empty text is first set with processing on. Null when the last conversion gave no bytes.
    const xmlChar* GetUtf8(const wxString& text = wxString());
    int GetUtf8Length() const { return static_cast<int>(m_utf8.size()); }
    const std::string& GetBuffer() const { return m_utf8; }
    // The last given text as a file name for the XML library: UTF-8, whole, untouched by markup processing.
    const char* GetFileName();

    const wxString& GetGivenText() const { return m_given; }
    const wxString& GetProcessedText() const { return m_processed; }

private:
    wxString ExpandMarkup(const wxString& text);
    wxString ExpandReference(const wxString& text);
    wxString ExpandRest(const wxString& rest);
    void AppendContent(const wxString& text);

    wxString m_variantCode;
    xmlNode* m_target = nullptr;
    IMarkupResolver* m_resolver = nullptr;
    wxString m_given;
    wxString m_processed;
    std::string m_utf8;
    std::string m_fileName;
};
