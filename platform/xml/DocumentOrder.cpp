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

}  // namespace pf::xml
