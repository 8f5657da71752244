#include "reports/NoteHtml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace {

// Kept with the attributes named after them.
const struct {
    const char* name;
    const char* attributes[5];
} kKept[] = {
    {"a", {"href", "title"}},
    {"abbr", {"title"}},
    {"b", {}},
    {"big", {}},
    {"blockquote", {}},
    {"br", {}},
    {"caption", {}},
    {"center", {}},
    {"cite", {}},
    {"code", {}},
    {"dd", {}},
    {"del", {}},
    {"dfn", {}},
    {"div", {}},
    {"dl", {}},
    {"dt", {}},
    {"em", {}},
    {"font", {"color", "size", "face"}},
    {"h1", {}},
    {"h2", {}},
    {"h3", {}},
    {"h4", {}},
    {"h5", {}},
    {"h6", {}},
    {"hr", {}},
    {"i", {}},
    {"img", {"src", "alt", "title", "width", "height"}},
    {"ins", {}},
    {"kbd", {}},
    {"li", {}},
    {"ol", {"start", "type"}},
    {"p", {}},
    {"pre", {}},
    {"q", {}},
    {"s", {}},
    {"samp", {}},
    {"small", {}},
    {"span", {"title"}},
    {"strike", {}},
    {"strong", {}},
    {"sub", {}},
    {"sup", {}},
    {"table", {}},
    {"tbody", {}},
    {"td", {"colspan", "rowspan"}},
    {"tfoot", {}},
    {"th", {"colspan", "rowspan"}},
    {"thead", {}},
    {"tr", {}},
    {"tt", {}},
    {"u", {}},
    {"ul", {"type"}},
    {"var", {}},
};

// Dropped with everything in them: what runs, loads, styles or asks for input.
const char* const kDropped[] = {"applet", "audio",    "base",     "button", "canvas", "embed",  "form",
                                "frame",  "frameset", "head",     "iframe", "input",  "link",   "math",
                                "meta",   "noscript", "object",   "script", "select", "source", "style",
                                "svg",    "template", "textarea", "title",  "video"};

const char* const kEmpty[] = {"br", "hr", "img"};

// Deeper than this a note is read as text: nothing a person writes nests so far.
constexpr int kMaxDepth = 64;

bool Named(const xmlChar* name, const char* text) {
    return xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(text)) == 0;
}

template <size_t N>
bool OneOf(const xmlChar* name, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return Named(name, n); });
}

void Escape(std::string& out, const char* text, bool attribute) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += attribute ? "&gt;" : ">";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            default:
                out += *c;
        }
    }
}

// The scheme of an address as a browser reads it: blanks and control characters around and inside it do
// not count ("java\tscript:" is a script).
std::string SchemeOf(const std::string& address) {
    std::string scheme;
    for (char c : address) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ')
            continue;
        if (c == ':')
            return scheme;
        if (c == '/' || c == '?' || c == '#' || c == '\\')
            return std::string();
        scheme += static_cast<char>(std::tolower(u));
    }
    return std::string();
}

bool SafeLink(const std::string& address) {
    const std::string scheme = SchemeOf(address);
    if (scheme.empty())
        return address.find(':') == std::string::npos || address.find_first_of("/?#") < address.find(':');
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An address with its percent escapes decoded, as the browser reads it when it loads the file; false when
// what it decodes to holds an escape again, which a second reading would decode into something else.
bool Unescaped(const std::string& address, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < address.size(); ++i) {
        const int high = i + 2 < address.size() ? HexValue(address[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(address[i + 2]) : -1;
        if (address[i] == '%' && low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += address[i];
        }
    }
    for (size_t i = 0; i + 2 < decoded.size(); ++i)
        if (decoded[i] == '%' && HexValue(decoded[i + 1]) >= 0 && HexValue(decoded[i + 2]) >= 0)
            return false;
    return true;
}

// A picture of a report's support folder: "name_files/…", relative, never climbing out, also once its
// escapes are decoded ("%2e%2e" is "..").
bool SupportFolderPicture(const std::string& address) {
    std::string source;
    if (!Unescaped(address, source))
        return false;
    if (source.empty() || source.find_first_of(":\\") != std::string::npos || source[0] == '/')
        return false;
    for (unsigned char c : source)
        if (c < ' ')
            return false;
    const size_t slash = source.find('/');
    if (slash == std::string::npos || slash < 7 || source.compare(slash - 6, 6, "_files") != 0)
        return false;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('/', start);
        if (end == std::string::npos)
            end = source.size();
        const std::string part = source.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool AttributeKept(const xmlChar* element, const xmlChar* attribute, const std::string& value) {
    for (const auto& kept : kKept) {
        if (!Named(element, kept.name))
            continue;
        for (const char* name : kept.attributes) {
            if (!name || !Named(attribute, name))
                continue;
            if (Named(attribute, "href"))
                return SafeLink(value);
            if (Named(attribute, "src"))
                return SupportFolderPicture(value);
            // Sizes, colours and faces: letters, digits and a few marks, never an address or a style.
            if (Named(attribute, "color") || Named(attribute, "size") || Named(attribute, "face") ||
                Named(attribute, "width") || Named(attribute, "height") || Named(attribute, "start") ||
                Named(attribute, "type") || Named(attribute, "colspan") || Named(attribute, "rowspan"))
                return std::all_of(value.begin(), value.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("#%+-., ", c);
                });
            return true;
        }
        return false;
    }
    return false;
}

void Write(std::string& out, xmlNode* node, int depth);

void WriteChildren(std::string& out, xmlNode* node, int depth) {
    for (xmlNode* child = node->children; child; child = child->next)
        Write(out, child, depth);
}

void Write(std::string& out, xmlNode* node, int depth) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (node->content)
            Escape(out, reinterpret_cast<const char*>(node->content), false);
        return;
    }
    if (node->type == XML_ENTITY_REF_NODE) {
        WriteChildren(out, node, depth);
        return;
    }
    if (node->type != XML_ELEMENT_NODE || OneOf(node->name, kDropped))
        return;
    if (depth >= kMaxDepth) {
        xmlChar* text = xmlNodeGetContent(node);
        if (text)
            Escape(out, reinterpret_cast<const char*>(text), false);
        xmlFree(text);
        return;
    }
    const bool kept = std::any_of(std::begin(kKept), std::end(kKept),
                                  [node](const auto& k) { return Named(node->name, k.name); });
    if (!kept) {
        WriteChildren(out, node, depth + 1);
        return;
    }
    if (Named(node->name, "img")) {
        xmlChar* source = xmlGetProp(node, reinterpret_cast<const xmlChar*>("src"));
        const bool shown = source && SupportFolderPicture(reinterpret_cast<const char*>(source));
        xmlFree(source);
        if (!shown)
            return;
    }
    out += '<';
    out += reinterpret_cast<const char*>(node->name);
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
        const std::string value = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        if (!AttributeKept(node->name, attribute->name, value))
            continue;
        out += ' ';
        out += reinterpret_cast<const char*>(attribute->name);
        out += "=\"";
        Escape(out, value.c_str(), true);
        out += '"';
    }
    out += '>';
    if (OneOf(node->name, kEmpty))
        return;
    WriteChildren(out, node, depth + 1);
    out += "</";
    out += reinterpret_cast<const char*>(node->name);
    out += '>';
}

}  // namespace

std::string SafeNoteHtml(const std::string& html) {
    if (html.empty())
        return html;
    // Inside an element of no meaning, so that text at the start is not made into a paragraph of its own
    // (the parser's rule for text before any element); the element itself is not written.
    const std::string wrapped = "<pellorania-note>" + html + "</pellorania-note>";
    htmlDocPtr doc = htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    std::string out;
    if (!doc)
        return out;
    // Only the body: what a note puts in the head (a refresh, a base, a style) is dropped.
    for (xmlNode* top = xmlDocGetRootElement(doc); top; top = top->next) {
        if (top->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNode* part = top->children; part; part = part->next)
            if (part->type == XML_ELEMENT_NODE && Named(part->name, "body"))
                WriteChildren(out, part, 0);
    }
    xmlFreeDoc(doc);
    return out;
}
