#pragma once
// The element helpers the report kinds' writers share: libxml2 takes its names as xmlChar, and every
// section and relation of a report document is an element with a "type".
#include <libxml/tree.h>

namespace report_nodes {

inline const xmlChar* X(const char* name) {
    return reinterpret_cast<const xmlChar*>(name);
}

inline xmlNode* NewTyped(xmlNode* parent, const char* name, const char* type) {
    xmlNode* node = xmlNewChild(parent, nullptr, X(name), nullptr);
    xmlNewProp(node, X("type"), X(type));
    return node;
}

}  // namespace report_nodes
