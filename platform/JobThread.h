#pragma once
// Jobs run on a thread of their own in the order they are handed over, while the handing thread gets the
// next ones ready: the writes of a bulk job beside its reading. The first failure of a job (any exception)
// ends the running of jobs and is thrown on the handing thread by its next Run or Wait. A job should be a
// good batch of work: the two threads wake each other only for a good part of the queue at a time, since
// waking per job cost more than the jobs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/PhaseTimes.h"

namespace pf {

class JobThread {
public:
    // The thread's busy time goes into `times` under `busy`, its waits under `waiting` (literals). At most
    // `maxQueued` jobs wait; a bounded queue keeps the work in flight, and the memory it holds, small.
    JobThread(PhaseTimes& times, std::size_t maxQueued, const char* busy, const char* waiting);
    ~JobThread() { Stop(); }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Waits while the queue is full.
    void Run(std::function<void()> job);
    // Until every job handed over has run and its memory is gone.
    void Wait();
    // Drops the jobs not yet run and ends the thread after the one running.
    void Stop();

private:
    void Work();
    void Rethrow();

    PhaseTimes& m_times;  // this thread's own
    const std::size_t m_maxQueued, m_wakeAt;
    const char* const m_busyPhase;
    const char* const m_waitPhase;
    std::mutex m_mutex;
    std::condition_variable m_work, m_room;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_workerWaiting = false;
    bool m_handerWaiting = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_worker;  // last: it starts once the rest is made
};

}  // namespace pf
