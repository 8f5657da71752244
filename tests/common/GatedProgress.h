#pragma once
// A job held at a gate. The gate's progress stands between a job and its status block and passes on
// everything the job says; once a predicate of the test holds (asked each time the job looks for a stop, with
// the last percent and line the job showed) the job waits at that look until the test opens the gate. A test
// that presses "Avbryt" while the job waits there knows the job was still running, however fast or slow the
// machine. The job and the test share the gate, so either may be the last to let it go; a test opens it
// before it lets the job's window go, so no worker is left waiting.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <wx/string.h>

#include "core/JobProgress.h"

namespace testing_support {

class JobGate {
public:
    // holdWhen is given the last percent the job showed; asked under the gate's lock, on the job's thread.
    explicit JobGate(std::function<bool(int percent)> holdWhen)
        : m_holdWhen([when = std::move(holdWhen)](int percent, const wxString&) { return when(percent); }) {}
    // The same with the last line the job showed too.
    explicit JobGate(std::function<bool(int percent, const wxString& line)> holdWhen)
        : m_holdWhen(std::move(holdWhen)) {}

    // Whether the job has come to the gate (and waits there, unless it is open).
    bool Held() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_held;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

    // The job's progress through the gate.
    class Progress : public JobProgress {
    public:
        Progress(JobProgress& inner, std::shared_ptr<JobGate> gate)
            : m_inner(inner), m_gate(std::move(gate)) {}
        void SetText(const wxString& text) override {
            m_inner.SetText(text);
            std::lock_guard<std::mutex> lock(m_gate->m_lock);
            m_gate->m_line = text;
        }
        void SetPercent(int percent) override {
            m_inner.SetPercent(percent);
            std::lock_guard<std::mutex> lock(m_gate->m_lock);
            m_gate->m_percent = percent;
        }
        void SetPosition(long long position) override { m_inner.SetPosition(position); }
        void SetCancelEnabled(bool enabled) override { m_inner.SetCancelEnabled(enabled); }
        bool CancelRequested() override {
            m_gate->Pass();
            return m_inner.CancelRequested();
        }

    private:
        JobProgress& m_inner;
        std::shared_ptr<JobGate> m_gate;
    };

private:
    void Pass() {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_open || m_held || !m_holdWhen(m_percent, m_line))
            return;
        m_held = true;
        m_changed.wait(lock, [this] { return m_open; });
    }

    std::function<bool(int, const wxString&)> m_holdWhen;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_percent = 0;
    wxString m_line;
    bool m_held = false, m_open = false;
};

}  // namespace testing_support
