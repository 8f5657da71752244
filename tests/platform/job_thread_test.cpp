#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/JobThread.h"

namespace {

TEST(JobThreadTest, RunsEveryJobInOrderThroughAFullQueue) {
    pf::PhaseTimes times;
    std::vector<int> done;  // only the worker writes it until Wait returns
    {
        pf::JobThread thread(times, 4, "busy", "idle");
        for (int i = 0; i < 1000; ++i)
            thread.Run([&done, i] { done.push_back(i); });
        thread.Wait();
        ASSERT_EQ(done.size(), 1000u);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(done[static_cast<size_t>(i)], i);
        // A lone job after the queue ran dry is still run by the next Wait.
        thread.Run([&done] { done.push_back(-1); });
        thread.Wait();
        EXPECT_EQ(done.back(), -1);
    }
    EXPECT_GE(times.Seconds("busy"), 0.0);
}

TEST(JobThreadTest, TheFirstFailureStopsTheJobsAndReachesTheHander) {
    pf::PhaseTimes times;
    pf::JobThread thread(times, 8, "busy", "idle");
    std::atomic<int> ran{0};
    thread.Run([&ran] { ++ran; });
    thread.Run([] { throw std::runtime_error("first"); });
    // Any Run after the failing job may already pass the failure on.
    try {
        thread.Run([] { throw std::runtime_error("second"); });
        for (int i = 0; i < 100; ++i)
            thread.Run([&ran] { ++ran; });
        thread.Wait();
        FAIL() << "the failure was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_THROW(thread.Wait(), std::runtime_error);
}

TEST(JobThreadTest, StopDropsWaitingJobsAndEndsWhileOneRuns) {
    pf::PhaseTimes times;
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    {
        pf::JobThread thread(times, 64, "busy", "idle");
        thread.Run([&] {
            while (!release)
                std::this_thread::yield();
            ++ran;
        });
        for (int i = 0; i < 20; ++i)
            thread.Run([&ran] { ++ran; });
        std::thread releaser([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
        thread.Stop();
        releaser.join();
    }
    // The jobs queued behind the running one are dropped; whether that one had started is up to the timing.
    EXPECT_LE(ran.load(), 1);
}

}  // namespace
