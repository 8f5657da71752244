// Numbering a document in document order: every element gets the number the XML library's own ordering
// gives it (which libxslt relies on once it finds the document numbered), and a stop ends the walk.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "platform/xml/DocumentOrder.h"

namespace {

xmlDoc* Parse(const std::string& text) {
    return xmlReadMemory(text.data(), static_cast<int>(text.size()), "t.xml", nullptr, 0);
}

// The content pointers of every node, in a walk of the whole tree (attributes and declarations included).
void Collect(xmlNode* node, std::vector<std::ptrdiff_t>& numbers) {
    for (; node; node = node->next) {
        numbers.push_back(node->type == XML_ELEMENT_NODE ? reinterpret_cast<std::ptrdiff_t>(node->content)
                                                         : 0);
        if (node->type == XML_ELEMENT_NODE)
            for (xmlAttr* a = node->properties; a; a = a->next)
                Collect(a->children, numbers);
        Collect(node->children, numbers);
    }
}

TEST(DocumentOrder, ElementsGetTheLibrarysNumbers) {
    const std::string text =
        "<?xml version='1.0'?>\n"
        "<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e '<i>inne</i>'>]>\n"
        "<!-- före -->\n<?pi före?>\n"
        "<r a='1'><a><b/>text<c><d/><!-- k --><e>x</e></c></a><![CDATA[<ej/>]]><f>&e;<g/></f><?pi "
        "i?><h/></r>\n"
        "<!-- efter -->";
    xmlDoc* ours = Parse(text);
    xmlDoc* theirs = Parse(text);
    ASSERT_TRUE(ours && theirs);
    EXPECT_TRUE(pf::xml::NumberInDocumentOrder(ours, nullptr));
    EXPECT_EQ(xmlXPathOrderDocElems(theirs), 9);
    std::vector<std::ptrdiff_t> a, b;
    Collect(ours->children, a);
    Collect(theirs->children, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(reinterpret_cast<std::ptrdiff_t>(xmlDocGetRootElement(ours)->content), -1);

    // A document already numbered is left as it is.
    xmlDocGetRootElement(ours)->children->content = reinterpret_cast<xmlChar*>(-100);
    EXPECT_TRUE(pf::xml::NumberInDocumentOrder(ours, [] { return true; }));
    EXPECT_EQ(reinterpret_cast<std::ptrdiff_t>(xmlDocGetRootElement(ours)->children->content), -100);
    xmlFreeDoc(ours);
    xmlFreeDoc(theirs);
}

TEST(DocumentOrder, AStopEndsTheWalkPartWay) {
    std::string text = "<r>";
    for (int i = 0; i < 100000; ++i)
        text += "<p><n/></p>";
    text += "</r>";
    xmlDoc* doc = Parse(text);
    ASSERT_TRUE(doc);
    int asked = 0;
    EXPECT_FALSE(pf::xml::NumberInDocumentOrder(doc, [&] { return ++asked == 2; }));
    EXPECT_EQ(asked, 2);
    // The last element was never reached.
    EXPECT_EQ(xmlDocGetRootElement(doc)->last->content, nullptr);
    xmlFreeDoc(doc);
}

}  // namespace
