#pragma once
// The element helpers the report kinds' writers share: libxml2 takes its names as xmlChar, and every
// section and relation of a report document is an element with a "type".
#include <cstddef>
#include <cstring>
#include <string>
#include <libxml/dict.h>
#include <libxml/tree.h>
#include <wx/string.h>

namespace report_nodes {

inline const xmlChar* X(const char* name) {
    return reinterpret_cast<const xmlChar*>(name);
}

// A report document names its elements and attributes from a few dozen words, millions of times over a
// whole database: with a dictionary each name is stored once instead of once a node.
inline xmlDoc* NewDocument() {
    xmlDoc* doc = xmlNewDoc(X("1.0"));
    if (doc)
        doc->dict = xmlDictCreate();
    return doc;
}

// A number as attribute text. wxString::Format costs a formatting pass and a scratch buffer each time, and
// reports write numbers on every table and reference.
inline wxString Decimal(long long number) {
    return wxString::FromAscii(std::to_string(number).c_str());
}

// Text shorter than two pointers (nearly every attribute value, date, place and given name) moves into the
// text node itself, over the two pointers a text node leaves unused, as the XML library's parser keeps short
// text with XML_PARSE_COMPACT; its free and edit functions know that place. A report of a whole database
// holds millions of such texts, each otherwise an allocation of its own. For a finished subtree that is
// not edited again: a node and all it holds.
static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*));
inline void CompactShortTexts(xmlNode* node) {
    if (!node)
        return;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
            for (xmlNode* child = attribute->children; child; child = child->next)
                CompactShortTexts(child);
        for (xmlNode* child = node->children; child; child = child->next)
            CompactShortTexts(child);
        return;
    }
    xmlChar* text = node->content;
    xmlChar* inNode = reinterpret_cast<xmlChar*>(&node->properties);
    if (node->type != XML_TEXT_NODE || !text || text == inNode ||
        (node->doc && node->doc->dict && xmlDictOwns(node->doc->dict, text)))
        return;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    if (length >= 2 * sizeof(void*))
        return;
    std::memcpy(inNode, text, length + 1);
    node->content = inNode;
    xmlFree(text);
}

inline xmlNode* NewTyped(xmlNode* parent, const char* name, const char* type) {
    xmlNode* node = xmlNewChild(parent, nullptr, X(name), nullptr);
    xmlNewProp(node, X("type"), X(type));
    return node;
}

}  // namespace report_nodes
