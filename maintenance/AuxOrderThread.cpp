#include "maintenance/AuxOrderThread.h"

#include <algorithm>

#include "family/NoticeOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Savepoint.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxOrderThread, RepoThread);

bool CAuxOrderThread::UnitFinished() {
    auto lock = Lock();
    OnStep(wxString());
    ++m_nDone;
    if (m_nStatus == kCancelRequest)
        return false;
    m_nStatus = m_nDone;
    if (m_nTotal > 0)
        m_nPercent = static_cast<int>(static_cast<long long>(m_nDone) * 100 / m_nTotal);
    return true;
}

int CAuxOrderThread::GetDone() const {
    auto lock = Lock();
    return m_nDone;
}

unsigned OrderNoticesWorker(RepoThread* block) {
    auto* job = dynamic_cast<CAuxOrderThread*>(block);
    if (!job || !job->m_pConnection)
        return 1;
    db::Connection& connection = *job->m_pConnection;
    const std::vector<int>& units = job->m_unitIds;
    bool going = true;
    try {
        for (size_t next = 0; going && next < units.size();) {
            db::Transaction batch(connection);
            const size_t end = std::min(units.size(), next + CAuxOrderThread::kUnitsPerTransaction);
            for (; going && next < end; ++next) {
                try {
                    db::Savepoint unit(connection);
                    RenumberPersonNotices(connection, units[next], job->m_order);
                    unit.Release();
                } catch (const db::DbError& e) {
                    job->m_error = e;
                    break;
                }
                going = job->UnitFinished();
            }
            // The units finished keep their order, also when the run ends here. An error that rolled the
            // whole transaction back has left nothing to commit.
            if (connection.InTransaction())
                batch.Commit();
            if (job->m_error)
                break;
        }
    } catch (const db::DbError& e) {
        // A batch that could not begin or commit: what it held is rolled back.
        if (!job->m_error)
            job->m_error = e;
    }
    return 0;
}
