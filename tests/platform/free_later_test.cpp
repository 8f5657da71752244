// The freeing thread: what is handed over is freed after everything handed over before it, whichever thread
// hands it over (also the freeing thread itself), and WaitUntilFreed returns once all of it is freed.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <libxml/tree.h>

#include "platform/xml/FreeLater.h"
#include "platform/xml/NodeHeap.h"

namespace {

TEST(FreeLater, FreesInTheOrderHandedOverAndWaitsUntilAllAreFreed) {
    std::mutex lock;
    std::vector<int> order;
    auto record = [&](int n) {
        std::lock_guard<std::mutex> hold(lock);
        order.push_back(n);
    };
    // The first holds the thread until it is let go: none after it may run before.
    std::promise<void> started, letGo;
    pf::xml::FreeLater([&] {
        started.set_value();
        letGo.get_future().wait();
        record(0);
    });
    for (int n = 1; n <= 50; ++n)
        pf::xml::FreeLater([&record, n] { record(n); });
    // One handed over from the freeing thread itself comes after all of these.
    pf::xml::FreeLater([&] { pf::xml::FreeLater([&record] { record(99); }); });
    started.get_future().wait();
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_TRUE(order.empty());
    }
    letGo.set_value();
    pf::xml::WaitUntilFreed();
    std::vector<int> expected;
    for (int n = 0; n <= 50; ++n)
        expected.push_back(n);
    {
        std::lock_guard<std::mutex> hold(lock);
        // The last was handed over after the wait began: it may or may not be freed yet.
        ASSERT_GE(order.size(), expected.size());
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + expected.size()), expected);
    }
    pf::xml::WaitUntilFreed();
    expected.push_back(99);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(order, expected);
}

// Documents made on several threads in node-heap scopes and handed over there are all freed: every block of
// the heap comes back (the sanitizer build, without the heap, checks the same in its leak check). Null is
// nothing.
TEST(FreeLater, DocumentsHandedOverFromSeveralThreadsAreFreed) {
    pf::xml::WaitUntilFreed();
    const size_t blocks = pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            const pf::xml::NodeHeapScope scope;
            for (int d = 0; d < 20; ++d) {
                xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
                xmlNode* root = xmlNewNode(nullptr, BAD_CAST "raport");
                xmlDocSetRootElement(doc, root);
                for (int i = 0; i < 200; ++i)
                    xmlNewProp(xmlNewTextChild(root, nullptr, BAD_CAST "t", BAD_CAST "text"), BAD_CAST "n",
                               BAD_CAST "1");
                pf::xml::FreeDocumentLater(doc);
            }
            pf::xml::FreeDocumentLater(nullptr);
        });
    for (std::thread& thread : threads)
        thread.join();
    pf::xml::WaitUntilFreed();
    EXPECT_EQ(pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse(), blocks);
}

}  // namespace
