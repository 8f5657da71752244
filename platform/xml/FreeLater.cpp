/*
 * Runs handed-over freeing functions one at a time on a single background thread. Add queues a
 * function and starts the thread if needed, Run takes from the front of the queue, and Wait
 * compares two running totals, handed over and done, all under one mutex. A null document or empty
 * function is dropped before it reaches the queue.
 */
#include "platform/xml/FreeLater.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/xml/NodeHeap.h"

namespace pf::xml {

namespace {

class FreeingThread {
public:
    FreeingThread() = default;
    FreeingThread(const FreeingThread&) = delete;
    FreeingThread& operator=(const FreeingThread&) = delete;

    ~FreeingThread() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Add(std::function<void()> free) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Tested under the lock, so two callers cannot both start a thread; after a failed
            // start the next call tries again.
            if (!m_thread.joinable()) {
                try {
                    m_thread = std::thread([this] { Run(); });
                } catch (const std::system_error&) {
                }
            }
            if (m_thread.joinable()) {
                m_waiting.push_back(std::move(free));
                ++m_handedOver;
                m_wake.notify_all();
                return;
            }
        }
        // Without a thread of its own it is freed here, as it was before there was one.
        free();
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(m_lock);
        // Freeing goes in order, so the total at entry is enough: with 5 handed over and 3 done it
        // waits for 5, and a sixth added meanwhile does not hold it up.
        const uint64_t handedOver = m_handedOver;
        m_freed.wait(lock, [this, handedOver] { return m_done >= handedOver; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            const std::function<void()> free = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Unlocked during the call, so a free that takes seconds does not hold up Add.
            lock.unlock();
            try {
                free();
            } catch (...) {
                // Whatever went wrong freeing one thing, the next is freed all the same.
            }
            lock.lock();
            // Counted after a throw too, or Wait would never reach its total.
            ++m_done;
            m_freed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_freed;
    std::deque<std::function<void()>> m_waiting;
    uint64_t m_handedOver = 0;
    uint64_t m_done = 0;
    bool m_closing = false;
    std::thread m_thread;
};

FreeingThread& Thread() {
    static FreeingThread thread;
    return thread;
}

}  // namespace

void FreeLater(std::function<void()> free) {
    if (free)
        Thread().Add(std::move(free));
}

void FreeDocumentLater(xmlDoc* doc) {
    if (!doc)
        return;
    FreeLater([doc] {
        // The last scope on the thread gives back the regions the document left empty.
        const NodeHeapScope scope;
        xmlFreeDoc(doc);
    });
}

void WaitUntilFreed() {
    Thread().Wait();
}

}  // namespace pf::xml
