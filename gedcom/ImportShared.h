#pragma once
// Routines the GEDCOM reader and writer and the older-database import share: a strict decimal reader, a
// join of two texts and the splitter of postal addresses into the address columns of a notice. What they
// write into the database being filled is on the family floor (family/ImportWrites.h).
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <wx/string.h>

#include "platform/PhaseTimes.h"

namespace db {
class Connection;
}

// The value of a text of the digits 0-9 only; -1 when any other character occurs (sign and blanks too);
// 0 for an empty text.
int ParseDigits(const wxString& text);

// The text, one blank unless it already ends with one, and the addition.
wxString JoinWithBlank(const wxString& addition, const wxString& text);

// The text without the white space it starts with.
wxString TrimLeadingSpace(const wxString& text);

// Splits the non-empty lines of one address into the five outputs; returns the number of fields filled
// beyond the first line. *dropped, when given, receives the indexes of the lines no output took.
int SplitAddressLines(const std::vector<wxString>& lines, wxString& address, wxString& postalCode,
                      wxString& postOffice, wxString& country, wxString& webAddress,
                      std::vector<size_t>* dropped = nullptr);

// A line that is a web or mail address: "mailto:", "http:" or one word with "@" and a "." after it.
bool IsWebAddress(const wxString& line);

// The writes of an import on a thread of their own, run in the order they are handed over, while the reading
// thread reads and converts what comes next. Only this thread uses the connection while jobs are waiting: the
// reader waits (Wait) before it asks the database anything itself. The first failure of a job (any
// exception) ends the running of jobs and is thrown on the reading thread by its next Run or Wait. A job
// should be a good batch of rows: handing one over costs a lock, and the queue holds only a few.
class ImportJobThread {
public:
    // The thread's busy time goes into `times` as "insert", its waits as "waiting for rows".
    explicit ImportJobThread(pf::PhaseTimes& times, size_t maxQueued = 8);
    ~ImportJobThread() { Stop(); }
    ImportJobThread(const ImportJobThread&) = delete;
    ImportJobThread& operator=(const ImportJobThread&) = delete;

    // Waits while the queue is full.
    void Run(std::function<void()> job);
    // Until every job handed over has run.
    void Wait();
    // Drops the jobs not yet run and ends the thread after the one running.
    void Stop();

private:
    void Work();
    void Rethrow();

    pf::PhaseTimes& m_times;  // this thread's own
    const size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_work, m_room;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false, m_stop = false;
    std::exception_ptr m_error;
    std::thread m_worker;  // last: it starts once the rest is made
};
