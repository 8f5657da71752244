#include "maintenance/AuxOrderThread.h"

#include <algorithm>

#include "core/JobProgress.h"
#include "family/NoticeOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Savepoint.h"

namespace {

// After each unit: counts it, then answers false when a stop was asked for, else shows the count and its
// share of the total.
bool UnitFinished(CAuxOrderThread& run, JobProgress& progress) {
    ++run.m_nDone;
    if (progress.CancelRequested()) {
        run.m_bStopped = true;
        return false;
    }
    progress.SetPosition(run.m_nDone);
    if (run.m_nTotal > 0)
        progress.SetPercent(static_cast<int>(static_cast<long long>(run.m_nDone) * 100 / run.m_nTotal));
    return true;
}

}  // namespace

void CAuxOrderThread::Run(JobProgress& progress) {
    OrderNoticesWorker(*this, progress);
}

unsigned OrderNoticesWorker(CAuxOrderThread& run, JobProgress& progress) {
    if (!run.m_pConnection)
        return 1;
    db::Connection& connection = *run.m_pConnection;
    const std::vector<int>& units = run.m_unitIds;
    bool going = true;
    try {
        for (size_t next = 0; going && next < units.size();) {
            db::Transaction batch(connection);
            const size_t end = std::min(units.size(), next + CAuxOrderThread::kUnitsPerTransaction);
            for (; going && next < end; ++next) {
                try {
                    db::Savepoint unit(connection);
                    if (RenumberPersonNotices(connection, units[next], run.m_order) > 0)
                        ++run.m_nReordered;
                    unit.Release();
                } catch (const db::DbError& e) {
                    run.m_error = e;
                    break;
                }
                going = UnitFinished(run, progress);
            }
            // The units finished keep their order, also when the run ends here. An error that rolled the
            // whole transaction back has left nothing to commit.
            if (connection.InTransaction()) {
                batch.Commit();
                run.m_nKept = run.m_nDone;
                run.m_nKeptReordered = run.m_nReordered;
            }
            if (run.m_error)
                break;
        }
    } catch (const db::DbError& e) {
        // A batch that could not begin or commit: what it held is rolled back.
        if (!run.m_error)
            run.m_error = e;
    }
    return 0;
}

wxString CAuxOrderThread::Summary() const {
    if (!m_error && !m_bStopped)
        return wxString::Format(wxString::FromUTF8("Notiserna ordnades: %d personer gicks igenom och hos %d "
                                                   "av dem fick notiserna en ny ordning."),
                                m_nKept, m_nKeptReordered);
    return wxString::Format(
        wxString::FromUTF8("Ordningen %s efter %d av %d personer. Hos %d av dem fick "
                           "notiserna en ny ordning, som är sparad; de övriga personerna "
                           "är som de var."),
        m_error ? wxString::FromUTF8("stoppades av ett fel") : wxString::FromUTF8("avbröts"), m_nKept,
        m_nTotal, m_nKeptReordered);
}
