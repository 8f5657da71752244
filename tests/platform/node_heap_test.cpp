// The XML library's small-block heap: slots of the size asked for rounded up to 8, told apart from the
// general allocator's blocks by address, reused before new regions are taken, and given back when empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <libxml/tree.h>

#include "platform/xml/NodeHeap.h"

namespace {

using pf::xml::NodeHeap;

constexpr size_t kRegion = NodeHeap::kRegionBytes;

// Each block filled with a byte of its own, so that two blocks sharing memory show.
struct Filled {
    unsigned char* block;
    size_t size;
    unsigned char mark;
};

bool Intact(const Filled& f) {
    for (size_t i = 0; i < f.size; ++i)
        if (f.block[i] != f.mark)
            return false;
    return true;
}

TEST(NodeHeap, SlotsAreTheSizeRoundedUpToEightAndOnlyTheHeapsBlocksAreOwned) {
    NodeHeap heap(16 * kRegion);
    const struct {
        size_t size;
        size_t slot;
    } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {17, 24}, {96, 96}, {120, 120}, {121, 128}, {128, 128}};
    for (const auto& c : cases) {
        void* block = heap.Allocate(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_TRUE(heap.Owns(block));
        EXPECT_EQ(heap.SlotSize(block), c.slot) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        heap.Free(block);
    }
    EXPECT_EQ(heap.Allocate(129), nullptr);
    void* general = std::malloc(64);
    EXPECT_FALSE(heap.Owns(general));
    EXPECT_FALSE(heap.Owns(nullptr));
    std::free(general);
    EXPECT_EQ(heap.BlocksInUse(), 0u);
    // The emptied region of each size (8, 16, 24, 96, 120, 128) waits for the next block of that size.
    EXPECT_EQ(heap.RegionsInUse(), 6u);
    heap.Trim();
    EXPECT_EQ(heap.RegionsInUse(), 0u);
}

TEST(NodeHeap, BlocksDoNotOverlapAndEmptyRegionsGoBack) {
    NodeHeap heap(64 * kRegion);
    std::vector<Filled> blocks;
    // Three regions' worth of nodes and a spread of string sizes between them.
    for (size_t i = 0; i < 3 * kRegion / 120 + 5000; ++i) {
        const size_t size = i % 3 == 0 ? 1 + i % 128 : 120;
        auto* block = static_cast<unsigned char*>(heap.Allocate(size));
        ASSERT_NE(block, nullptr);
        const auto mark = static_cast<unsigned char>(i * 7 + 1);
        std::memset(block, mark, size);
        blocks.push_back({block, size, mark});
    }
    EXPECT_GE(heap.RegionsInUse(), 4u);
    // Every other block freed and taken again: the freed slots are used before any new region.
    const size_t regions = heap.RegionsInUse();
    for (size_t i = 0; i < blocks.size(); i += 2)
        heap.Free(blocks[i].block);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].block = static_cast<unsigned char*>(heap.Allocate(blocks[i].size));
        std::memset(blocks[i].block, blocks[i].mark, blocks[i].size);
    }
    EXPECT_EQ(heap.RegionsInUse(), regions);
    for (const Filled& f : blocks)
        ASSERT_TRUE(Intact(f));
    for (const Filled& f : blocks)
        heap.Free(f.block);
    EXPECT_EQ(heap.BlocksInUse(), 0u);
    // One empty region a size stays for the next block; Trim gives those back too.
    EXPECT_LE(heap.RegionsInUse(), 16u);
    heap.Trim();
    EXPECT_EQ(heap.RegionsInUse(), 0u);
}

TEST(NodeHeap, AUsedUpRangeAllocatesNothingUntilABlockIsFreed) {
    NodeHeap heap(2 * kRegion);
    std::vector<void*> blocks;
    while (void* block = heap.Allocate(120))
        blocks.push_back(block);
    EXPECT_EQ(blocks.size(), 2 * (kRegion / 120));
    heap.Free(blocks.back());
    EXPECT_EQ(heap.Allocate(120), blocks.back());
    for (void* block : blocks)
        heap.Free(block);
    EXPECT_EQ(heap.BlocksInUse(), 0u);
}

TEST(NodeHeap, GrowKeepsTheBlockWhileItsSlotHoldsTheSizeAndElseMovesItsContent) {
    NodeHeap heap(4 * kRegion);
    auto* block = static_cast<char*>(heap.Allocate(10));
    std::memcpy(block, "123456789", 10);
    EXPECT_EQ(heap.Grow(block, 16, std::malloc), block);
    auto* moved = static_cast<char*>(heap.Grow(block, 300, std::malloc));
    EXPECT_FALSE(heap.Owns(moved));
    EXPECT_STREQ(moved, "123456789");
    EXPECT_EQ(heap.BlocksInUse(), 0u);
    std::free(moved);
    block = static_cast<char*>(heap.Allocate(10));
    EXPECT_EQ(heap.Grow(block, 300, [](size_t) -> void* { return nullptr; }), nullptr);
    EXPECT_TRUE(heap.Owns(block));
    heap.Free(block);
}

TEST(NodeHeap, ThreadsAllocatingAndFreeingAtOnceKeepTheirBlocks) {
    NodeHeap heap(256 * kRegion);
    auto work = [&heap](unsigned seed) {
        std::vector<Filled> blocks;
        for (unsigned i = 0; i < 60000; ++i) {
            const size_t size = 1 + (i * 37 + seed) % 128;
            auto* block = static_cast<unsigned char*>(heap.Allocate(size));
            const auto mark = static_cast<unsigned char>(seed * 31 + i);
            std::memset(block, mark, size);
            blocks.push_back({block, size, mark});
            if (i % 3 == 2) {
                // Freed from the middle as well as the end.
                const size_t victim = (i * 7919u) % blocks.size();
                if (!Intact(blocks[victim]))
                    return false;
                heap.Free(blocks[victim].block);
                blocks[victim] = blocks.back();
                blocks.pop_back();
            }
        }
        bool intact = true;
        for (const Filled& f : blocks) {
            intact = intact && Intact(f);
            heap.Free(f.block);
        }
        return intact;
    };
    bool intact[4] = {};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { intact[t] = work(t + 1); });
    for (std::thread& thread : threads)
        thread.join();
    for (bool each : intact)
        EXPECT_TRUE(each);
    EXPECT_EQ(heap.BlocksInUse(), 0u);
}

// Through the XML library: a document built in a scope is the same document, and freeing it leaves the
// process's heap as it found it; once a scope has routed the library through the heap, a document built
// outside any (a backup on another thread) takes nothing from it. In a sanitizer build the scope leaves
// everything to the general allocator.
TEST(NodeHeapScope, ADocumentBuiltInAScopeIsTheSameAndGivesItsBlocksBack) {
    auto build = [] {
        xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
        xmlNode* root = xmlNewNode(nullptr, BAD_CAST "raport");
        xmlDocSetRootElement(doc, root);
        for (int i = 0; i < 2000; ++i) {
            xmlNode* table = xmlNewChild(root, nullptr, BAD_CAST "table", BAD_CAST "Anna");
            xmlNewProp(table, BAD_CAST "number", BAD_CAST std::to_string(i).c_str());
            xmlNodeAddContent(table, BAD_CAST " Berg, född i en socken med ett långt namn");
        }
        xmlChar* bytes = nullptr;
        int length = 0;
        xmlDocDumpMemory(doc, &bytes, &length);
        std::string text(reinterpret_cast<char*>(bytes), length);
        xmlFree(bytes);
        xmlFreeDoc(doc);
        return text;
    };
    const std::string outside = build();
    const size_t before = pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse();
    std::string inside;
    {
        const pf::xml::NodeHeapScope scope;
        inside = build();
    }
    EXPECT_EQ(inside, outside);
    EXPECT_EQ(pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse(), before);
    std::string afterwards;
    std::thread([&] { afterwards = build(); }).join();
    EXPECT_EQ(afterwards, outside);
    EXPECT_EQ(pf::xml::NodeHeapScope::ProcessHeap().BlocksInUse(), before);
}

}  // namespace
