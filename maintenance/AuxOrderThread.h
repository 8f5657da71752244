#pragma once
// The notice-ordering run of "Ordna notiser": the job block CAuxOrderThread, and OrderNoticesWorker, which
// renumbers the notices of unit after unit on the worker thread. The worker is started, and the block marked
// finished on every path, by RepoWorker; the block's status is the runner's (a position, a cancel request,
// finished), and its percent is the share of the units done.
//
// The units go in batches, one transaction each, so a run over a whole database is not a commit a notice;
// each unit stands in a savepoint inside its batch. A unit is therefore renumbered whole or not at all: after
// a database error the failed unit is as it was, the units before it keep their new order, and the run ends
// with the error kept for the starter to show. A cancel request is seen after the unit in work.
#include <optional>
#include <vector>
#include <wx/arrstr.h>

#include "core/RepoThread.h"
#include "platform/db/DbError.h"

namespace db {
class Connection;
}

class CAuxOrderThread : public RepoThread {
public:
    // Units that share one transaction.
    static constexpr size_t kUnitsPerTransaction = 400;

    CAuxOrderThread() = default;

    // Called by the worker after each unit, under the lock: counts the unit, then answers false when a
    // cancel was requested, else shows the count as the position and its share of the total as the percent.
    bool UnitFinished();
    int GetDone() const;

    // Set by the starter before the worker starts, only read afterwards: the units in order, their number,
    // the tag order (read once from the settings, which a worker never reads) and the database document's
    // connection, which the user-interface thread leaves alone while it waits for the run.
    std::vector<int> m_unitIds;
    int m_nTotal = 0;
    wxArrayString m_order;
    db::Connection* m_pConnection = nullptr;

    // The error that ended the run; read once the worker has been joined.
    std::optional<db::DbError> m_error;

private:
    // Under the lock: units finished so far.
    int m_nDone = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxOrderThread);
};

// The worker: renumbers the block's units in order until they are done, a cancel request is seen or a
// database error ends the run. 1 at once for a block that is not a CAuxOrderThread or has no connection,
// else 0.
unsigned OrderNoticesWorker(RepoThread* block);
