#pragma once
// The element helpers the report kinds' writers share: libxml2 takes its names as xmlChar, and every
// section and relation of a report document is an element with a "type".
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

inline xmlNode* NewTyped(xmlNode* parent, const char* name, const char* type) {
    xmlNode* node = xmlNewChild(parent, nullptr, X(name), nullptr);
    xmlNewProp(node, X("type"), X(type));
    return node;
}

}  // namespace report_nodes
