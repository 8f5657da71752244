/*
 * Parses one service answer into a libxml2 tree and copies what the parish maps need out of it, so
 * the results outlive the tree. Parse fills the document and the verdict. The readers find their
 * nodes through Contents and List, which give null unless the text was well formed with the right
 * root, so a broken answer reads as empty even when the parser kept part of it. The object alone
 * owns the tree.
 */
#include "maps/ParishAnswer.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <utility>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// Text nodes, such as the blanks between elements, never match, and null gives false, so a caller
// can walk over siblings unchecked.
bool Named(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

xmlNode* FirstChild(const xmlNode* parent, const char* name) {
    if (!parent)
        return nullptr;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (Named(child, name))
            return child;
    return nullptr;
}

wxString Attribute(xmlNode* node, const char* name) {
    // xmlGetProp returns a copy that must be released with xmlFree; a missing attribute and an
    // empty one both end as empty text.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return wxString();
    wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The decimal value of the text's leading digits (with a sign), as the service's numbers are read; 0 for
// none, and for a number no int holds (cut to one, it would be another number).
int LeadingNumber(const wxString& text) {
    // strtoll sets errno only on failure, so an old ERANGE would turn a good number into 0.
    // "145.7" gives 145, "-3" gives -3, and "3000000000" fits long long but not int, giving 0.
    errno = 0;
    const long long value = std::strtoll(text.utf8_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

// A document type declaration could declare entities or fetch outside files: the answer is refused instead.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // Parse reads this flag once the parser has stopped; clearing it makes the answer count as not
    // well formed.
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

}  // namespace

ParishAnswer::ParishAnswer() = default;

ParishAnswer::~ParishAnswer() {
    if (m_pDoc)
        xmlFreeDoc(m_pDoc);
}

// The source is left without a document, so its destructor frees nothing. Its verdict stays, but
// HasServiceRoot asks for a document too.
ParishAnswer::ParishAnswer(ParishAnswer&& other) noexcept
    : m_pDoc(std::exchange(other.m_pDoc, nullptr)), m_bWellFormed(other.m_bWellFormed) {}

ParishAnswer& ParishAnswer::operator=(ParishAnswer&& other) noexcept {
    // A move onto itself would free the tree and keep a pointer to it.
    if (this != &other) {
        if (m_pDoc)
            xmlFreeDoc(m_pDoc);
        m_pDoc = std::exchange(other.m_pDoc, nullptr);
        m_bWellFormed = other.m_bWellFormed;
    }
    return *this;
}

ParishAnswer ParishAnswer::Parse(const std::string& bytes) {
    ParishAnswer answer;
    // A push parser keeps the document it began even when the text turns out broken, so a caller can tell
    // "no document" from "not well formed" as the service's clients always have.
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr);
    if (!context)
        return answer;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    context->sax->internalSubset = RefuseDocumentType;
    context->sax->externalSubset = RefuseDocumentType;
    xmlParseChunk(context, bytes.data(), static_cast<int>(bytes.size()), 1);
    // The verdict and the document are taken before the context is freed; from then on the
    // destructor of the answer frees the tree.
    answer.m_bWellFormed = context->wellFormed != 0;
    answer.m_pDoc = context->myDoc;
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    return answer;
}

bool ParishAnswer::HasServiceRoot() const {
    return m_pDoc && m_bWellFormed && Named(xmlDocGetRootElement(m_pDoc), "miniproject");
}

xmlNode* ParishAnswer::Contents() const {
    return HasServiceRoot() ? FirstChild(xmlDocGetRootElement(m_pDoc), "contents") : nullptr;
}

xmlNode* ParishAnswer::List() const {
    return FirstChild(Contents(), "lista");
}

std::vector<ParishAnswer::Parish> ParishAnswer::Parishes() const {
    std::vector<Parish> parishes;
    xmlNode* list = List();
    for (xmlNode* node = list ? list->children : nullptr; node; node = node->next) {
        if (!Named(node, "parish"))
            continue;
        Parish p;
        p.id = Attribute(node, "id");
        p.name = Attribute(node, "name");
        p.search = Attribute(node, "search");
        p.x = LeadingNumber(Attribute(node, "x"));
        p.y = LeadingNumber(Attribute(node, "y"));
        parishes.push_back(std::move(p));
    }
    return parishes;
}

ParishAnswer::Details ParishAnswer::ParishDetails() const {
    Details d;
    xmlNode* contents = Contents();
    // A later "history" replaces an earlier one, while neighbours and villages add up over all
    // their elements.
    for (xmlNode* node = contents ? contents->children : nullptr; node; node = node->next) {
        if (Named(node, "parish")) {
            d.hasParish = true;
            d.name = Attribute(node, "name");
            d.province = Attribute(node, "maakunta");
            d.mapExists = xmlHasProp(node, reinterpret_cast<const xmlChar*>("mapexists")) != nullptr;
        } else if (Named(node, "history")) {
            // Gathers the text of all descendants with entities resolved, so a tag the service
            // sent escaped arrives here as literal text in angle brackets.
            xmlChar* text = xmlNodeGetContent(node);
            d.history = text ? wxString::FromUTF8(reinterpret_cast<const char*>(text)) : wxString();
            xmlFree(text);
        } else if (Named(node, "neighbours") || Named(node, "villages")) {
            const bool neighbours = Named(node, "neighbours");
            for (xmlNode* item = node->children; item; item = item->next)
                if (Named(item, neighbours ? "neighbour" : "village"))
                    (neighbours ? d.neighbours : d.villages).Add(Attribute(item, "name"));
        }
    }
    return d;
}

std::vector<ParishAnswer::Record> ParishAnswer::Records() const {
    std::vector<Record> records;
    xmlNode* list = List();
    for (xmlNode* node = list ? list->children : nullptr; node; node = node->next) {
        if (!Named(node, "cards") && !Named(node, "films") && !Named(node, "books"))
            continue;
        // The values must follow the field order of Record, years before volume: all are strings,
        // so a swap would still compile.
        records.push_back({Attribute(node, "order"), Attribute(node, "cardno"), Attribute(node, "name"),
                           Attribute(node, "years"), Attribute(node, "volume")});
    }
    return records;
}
