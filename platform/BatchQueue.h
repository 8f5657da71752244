#pragma once
// Batches of work handed from a reading thread to a writing thread of their own, in order: the bulk jobs
// (an import, the restore of a backup) read and convert the next rows while the rows before them are
// written. The reading thread fills a batch it takes, hands it over and takes the next; the writing thread
// runs `write` on each batch in the order they were handed and gives it back to be filled again, with the
// room it grew, so that a long job does not allocate its batches anew. At most `maxQueued` batches wait:
// the reader waits for room, which keeps the memory in flight small.
//
// The first failure of `write` (any exception) ends the writing; it is thrown on the reading thread by its
// next Hand or Wait. Stop drops the batches not yet written (a cancel) and ends the thread after the batch
// being written; the destructor stops.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/JobThread.h"
#include "platform/PhaseTimes.h"

namespace pf {

template <class Batch>
class BatchQueue {
public:
    // The writing thread's busy time goes into `times` under `busy`, its waits under `waiting` (literals).
    BatchQueue(PhaseTimes& times, std::size_t maxQueued, const char* busy, const char* waiting,
               std::function<void(Batch&)> write)
        : m_write(std::move(write)), m_thread(times, maxQueued, busy, waiting) {}
    ~BatchQueue() { Stop(); }
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    // A batch to fill: one written and given back, as the write left it, else a new one.
    Batch Take() {
        std::lock_guard<std::mutex> lock(m_spareMutex);
        if (m_spare.empty())
            return Batch();
        Batch batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    // Hands a filled batch to the writing thread; waits while the queue is full.
    void Hand(Batch&& batch) {
        // std::function wants a copyable job: the batch travels behind a shared pointer.
        auto handed = std::make_shared<Batch>(std::move(batch));
        m_thread.Run([this, handed] {
            m_write(*handed);
            std::lock_guard<std::mutex> lock(m_spareMutex);
            m_spare.push_back(std::move(*handed));
        });
    }

    // Until every batch handed over is written.
    void Wait() { m_thread.Wait(); }

    // Drops the batches not yet written and ends the writing thread after the one being written.
    void Stop() { m_thread.Stop(); }

private:
    std::function<void(Batch&)> m_write;
    std::mutex m_spareMutex;
    std::vector<Batch> m_spare;  // written and given back
    JobThread m_thread;          // last: it ends, and stops using the members above, before they go
};

}  // namespace pf
