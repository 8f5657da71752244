#pragma once
// The scratch family database of a fuzz target: made from the template at the target's first input, with
// syncing off so that a run reaches thousands of inputs a second, and removed with its journal when the run
// ends. Its name carries the target's and the process's, so that runs beside each other never share one.
#include <cstdlib>
#include <unistd.h>

#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace fuzzing {

class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* target)
        : m_path(wxString::Format("fuzz-%s-%d.plb", target, static_cast<int>(getpid()))) {
        if (!ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), m_path))
            std::abort();
        m_connection.Open(m_path);
        m_connection.Execute("PRAGMA synchronous = OFF");
        m_connection.Execute("PRAGMA journal_mode = MEMORY");
    }
    ~ScratchDatabase() {
        m_connection.Close();
        RemoveDatabaseFile(m_path);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    db::Connection& Connection() { return m_connection; }

private:
    wxString m_path;
    db::Connection m_connection;
};

}  // namespace fuzzing
