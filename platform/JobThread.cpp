/*
 * Passes jobs from a handing thread to one worker through a bounded queue under a single mutex,
 * which the worker lets go only while it sleeps or a job runs. Run fills the queue and Wait sees
 * it emptied; both sleep on m_room, the worker on m_work. The first error stays in m_error, so the
 * worker takes no further job and each later Run or Wait throws it again.
 */
#include "platform/JobThread.h"

#include <algorithm>

namespace pf {

// With maxQueued 64, m_wakeAt is 16: a hander that met a full queue sleeps until 16 jobs are left,
// and Run wakes a sleeping worker once 16 are queued.
JobThread::JobThread(PhaseTimes& times, std::size_t maxQueued, const char* busy, const char* waiting)
    : m_times(times),
      m_maxQueued(std::max<std::size_t>(maxQueued, 1)),
      m_wakeAt(std::max<std::size_t>(m_maxQueued / 4, 1)),
      m_busyPhase(busy),
      m_waitPhase(waiting),
      m_worker([this] { Work(); }) {}

void JobThread::Rethrow() {
    if (m_error)
        std::rethrow_exception(m_error);
}

void JobThread::Run(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_jobs.size() >= m_maxQueued && !m_error) {
        m_handerWaiting = true;
        m_room.wait(lock, [this] { return m_jobs.size() <= m_wakeAt || m_error; });
        m_handerWaiting = false;
    }
    Rethrow();
    m_jobs.push_back(std::move(job));
    if (m_workerWaiting && m_jobs.size() >= m_wakeAt)
        m_work.notify_one();
}

void JobThread::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Run lets the worker sleep below m_wakeAt jobs; without this wake those last few could stay
    // queued and the wait below never end.
    if (m_workerWaiting)
        m_work.notify_one();
    m_handerWaiting = true;
    m_room.wait(lock, [this] { return (m_jobs.empty() && !m_busy) || m_error; });
    m_handerWaiting = false;
    Rethrow();
}

void JobThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
        m_work.notify_one();
    }
    // Joined with the mutex released, since the worker must take it again to see m_stop.
    if (m_worker.joinable())
        m_worker.join();
}

void JobThread::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_times.Restart();
    for (;;) {
        if (!m_stop && (m_jobs.empty() || m_error)) {
            m_times.Mark(m_busyPhase);
            m_workerWaiting = true;
            m_work.wait(lock, [this] { return m_stop || (!m_jobs.empty() && !m_error); });
            m_workerWaiting = false;
            m_times.Mark(m_waitPhase);
        }
        if (m_stop)
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        if (m_handerWaiting && m_jobs.size() <= m_wakeAt)
            m_room.notify_one();
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        // The job's own memory goes before the hander is told: a Wait ended means the work is done.
        job = nullptr;
        lock.lock();
        m_busy = false;
        if (error && !m_error)
            m_error = error;
        if (m_handerWaiting && (m_jobs.empty() || m_error))
            m_room.notify_one();
    }
    m_times.Mark(m_busyPhase);
}

}  // namespace pf
