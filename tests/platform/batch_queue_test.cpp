/*
 * Checks a queue whose batches are filled on the test's thread and written by a callback on
 * another. A batch goes from Take to Hand, through the callback and back to Take. Wait ends the
 * run: after it the results may be read, and a failed write comes out of it as an exception.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/BatchQueue.h"

namespace {

TEST(BatchQueueTest, WritesTheBatchesInOrderAndGivesThemBackToBeFilledAgain) {
    pf::PhaseTimes times;
    std::vector<int> written;  // only the writing thread touches it until Wait returns
    size_t reusedRoom = 0;
    pf::BatchQueue<std::vector<int>> queue(times, 4, "busy", "idle", [&written](std::vector<int>& batch) {
        written.insert(written.end(), batch.begin(), batch.end());
        // Clearing keeps the vector's capacity, which is how the loop below tells a returned batch
        // from a fresh one.
        batch.clear();
    });
    int next = 0;
    for (int b = 0; b < 200; ++b) {
        std::vector<int> batch = queue.Take();
        EXPECT_TRUE(batch.empty());
        reusedRoom += batch.capacity() > 0;
        for (int k = 0; k < 50; ++k)
            batch.push_back(next++);
        queue.Hand(std::move(batch));
    }
    queue.Wait();
    ASSERT_EQ(written.size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(written[static_cast<size_t>(i)], i);
    // With at most four waiting, most batches taken had been written before.
    EXPECT_GT(reusedRoom, 100u);
}

TEST(BatchQueueTest, TheFirstFailedWriteReachesTheReaderAndNothingAfterItIsWritten) {
    pf::PhaseTimes times;
    std::atomic<int> writes{0};
    pf::BatchQueue<int> queue(times, 8, "busy", "idle", [&writes](int& batch) {
        if (batch == 3)
            throw std::runtime_error("disk full");
        ++writes;
    });
    // The failure is accepted from Hand as well as from Wait.
    try {
        for (int b = 0; b < 100; ++b)
            queue.Hand(int(b));
        queue.Wait();
        FAIL() << "the failure was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
    // Batches 0, 1 and 2 were counted, and 3 threw before the increment. The failure is kept: a
    // second Wait throws again.
    EXPECT_EQ(writes.load(), 3);
    EXPECT_THROW(queue.Wait(), std::runtime_error);
}

}  // namespace
