#include "platform/xml/DocumentOrder.h"

#include <cstddef>

namespace pf::xml {

bool NumberInDocumentOrder(xmlDoc* doc, const std::function<bool()>& stop) {
    if (!doc)
        return true;
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || reinterpret_cast<std::ptrdiff_t>(root->content) < 0)
        return true;
    // The same walk as the library's: every element numbered before its children, and only an element's
    // children walked.
    std::ptrdiff_t count = 0;
    xmlNode* node = doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            node->content = reinterpret_cast<xmlChar*>(-(++count));
            if ((count & 0x3fff) == 0 && stop && stop())
                return false;
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNode*>(doc))
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    return true;
}

long long NumberedElements(const xmlDoc* doc) {
    const xmlNode* node = doc ? xmlDocGetRootElement(const_cast<xmlDoc*>(doc)) : nullptr;
    if (!node || reinterpret_cast<std::ptrdiff_t>(node->content) >= 0)
        return 0;
    // The last element in document order: the last element child, again and again, as deep as they go.
    for (;;) {
        const xmlNode* last = node->last;
        while (last && last->type != XML_ELEMENT_NODE)
            last = last->prev;
        if (!last)
            break;
        node = last;
    }
    return -static_cast<long long>(reinterpret_cast<std::ptrdiff_t>(node->content));
}

}  // namespace pf::xml
