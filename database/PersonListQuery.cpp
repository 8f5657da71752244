#include "database/PersonListQuery.h"

#include <optional>

#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "platform/db/Connection.h"

void PersonListQuery::Run(JobProgress& job) {
    m_bOpened = false;
    m_rows = PersonRows();
    std::optional<db::Connection> own;
    db::Connection* connection = m_pShared;
    if (!m_strDatabasePath.empty()) {
        own.emplace();
        try {
            // The file was checked when the document opened it; this is a second door to the same file.
            own->Open(m_strDatabasePath);
            if (!m_strCollationLanguage.empty())
                own->SetCollationLanguage(m_strCollationLanguage);
        } catch (const db::DbError& e) {
            ShowComError(e);
            return;
        }
        connection = &*own;
    }
    if (!connection)
        return;
    m_bOpened = true;
    if (job.CancelRequested()) {
        m_rows.cancelled = true;
        return;
    }
    PersonQuery query(*connection, m_criteria);
    query.m_bShowGroups = m_bShowGroups;
    query.m_nDateFormat = m_nDateFormat;
    // Both sets in one transaction: the windows' connection sees them whole or not at all. A failed write
    // inside has been shown already, and what was written before it stays, as it always did. Without a set
    // to write no write lock is taken, so a file that cannot be written is still listed.
    if (query.WritesSearchSets()) {
        try {
            std::optional<db::Transaction> writes;
            if (!connection->InTransaction())
                writes.emplace(*connection);
            query.FillSearchSets();
            if (writes)
                writes->Commit();
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    m_rows = query.ReadRows(&job);
}
