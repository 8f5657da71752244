#pragma once
// The notice-ordering run of "Ordna notiser": CAuxOrderThread holds the run's inputs and results, and
// OrderNoticesWorker renumbers the notices of unit after unit on the worker thread, reporting through the
// job's progress: the count of units done as the position, their share of the total as the percent.
//
// The units go in batches, one transaction each, so a run over a whole database is not a commit a notice;
// each unit stands in a savepoint inside its batch. A unit is therefore renumbered whole or not at all: after
// a database error the failed unit is as it was, the units before it keep their new order, and the run ends
// with the error kept for the starter to show. A stop asked for is seen after the unit in work.
#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "platform/db/DbError.h"

namespace db {
class Connection;
}
class JobProgress;

class CAuxOrderThread {
public:
    // Units that share one transaction.
    static constexpr size_t kUnitsPerTransaction = 400;

    // Set by the starter before the worker starts, only read afterwards: the units in order, their number,
    // the tag order (read once from the settings, which a worker never reads) and the database document's
    // connection, which the user-interface thread leaves alone while it waits for the run.
    std::vector<int> m_unitIds;
    int m_nTotal = 0;
    wxArrayString m_order;
    db::Connection* m_pConnection = nullptr;

    // Read once the worker has been joined: the units finished and those of them whose notices were
    // written; of both, how many the database keeps (a batch whose commit failed is undone whole); whether a
    // stop asked for ended the run, and the error that ended it.
    int m_nDone = 0;
    int m_nReordered = 0;
    int m_nKept = 0;
    int m_nKeptReordered = 0;
    bool m_bStopped = false;
    std::optional<db::DbError> m_error;

    void Run(JobProgress& progress);
    // What the run did, for the person: how many units it went through and how many of them it reordered,
    // and, when it ended early, how many of those are kept and that the rest are as they were.
    wxString Summary() const;
};

// The worker: renumbers the run's units in order until they are done, a stop is asked for or a database
// error ends the run. 1 at once for a run without a connection, else 0.
unsigned OrderNoticesWorker(CAuxOrderThread& run, JobProgress& progress);
