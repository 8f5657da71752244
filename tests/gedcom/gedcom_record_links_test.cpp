#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/GedcomRecordLinks.h"

namespace {

std::vector<std::string> Texts(const GedcomRecordLinks& links) {
    std::vector<std::string> texts;
    for (size_t k = 0; k < links.size(); ++k)
        texts.emplace_back(links[k]);
    return texts;
}

// Records keep their texts while many more are added after them, links go to the last one only, and
// records left out, added empty or given another's text leave the others as they were.
TEST(GedcomRecordLinks, KeepsEachRecordsTextThroughEveryChange) {
    GedcomRecordLinks links;
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string id = i % 7 == 0 ? std::string() : "I" + std::to_string(i);
        links.Add(id);
        expected.push_back(id);
        for (int k = 0; k < i % 4; ++k) {
            const std::string link = k == 2 ? std::string() : "F" + std::to_string(i + k);
            links.AppendLink(link);
            expected.back() += "|" + link;
        }
    }
    ASSERT_EQ(Texts(links), expected);

    links.Remove({0, 1, 2, 700, 4999});
    for (const size_t k : {4999, 700, 2, 1, 0})
        expected.erase(expected.begin() + static_cast<long>(k));
    EXPECT_EQ(Texts(links), expected);

    links.CopyText(3, 10);  // a longer text
    expected[3] = expected[10];
    links.CopyText(10, 0);  // an empty one
    expected[10] = expected[0];
    links.CopyText(0, 4);
    expected[0] = expected[4];
    EXPECT_EQ(Texts(links), expected);

    links.resize(links.size() + 3);
    expected.resize(expected.size() + 3);
    links.AppendLink("F1");
    expected.back() = "|F1";
    EXPECT_EQ(Texts(links), expected);

    links.resize(2);
    links.Add("I9");
    EXPECT_EQ(Texts(links), (std::vector<std::string>{expected[0], expected[1], "I9"}));
    links.clear();
    EXPECT_EQ(links.size(), 0u);
    links.Add({});
    EXPECT_EQ(Texts(links), std::vector<std::string>{""});
}

}  // namespace
