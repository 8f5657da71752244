#pragma once
// Writes a whole family database as one XML document, plain or gzip-compressed. The document is streamed
// to a temporary file beside the target and renamed over it only when complete, so a cancelled or failed
// backup leaves an earlier file of that name as it was. Every value is written as stored (memo texts with
// all their language sections and markup): a backup must give back what the database holds.
#include <optional>
#include <unordered_map>
#include <wx/string.h>

#include "platform/PhaseTimes.h"
#include "platform/db/DbError.h"

namespace db {
class Connection;
}
class JobProgress;

class XmlBackup {
public:
    enum class Outcome { Written, Cancelled, DatabaseError, WriteError };

    explicit XmlBackup(db::Connection& connection) : m_conn(connection) {}

    // Writes the document to `path`; `compress` gives gzip (at zlib's default level). The job (may be null)
    // gets the progress of the units and relations and may cancel while they are written.
    Outcome Backup(const wxString& path, bool compress, JobProgress* job);

    // After DatabaseError: the error that stopped the backup. After WriteError: the text of the failure.
    const std::optional<db::DbError>& GetDbError() const { return m_dbError; }
    const wxString& GetWriteError() const { return m_writeError; }
    // Where the last backup's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    // The writing thread's share: compressing and writing the bytes, and waiting for them.
    const pf::PhaseTimes& WriteTimes() const { return m_writeTimes; }

    // The units and relations the last backup wrote, and the picture files its notices name.
    long long UnitCount() const { return m_nUnits; }
    long long RelationCount() const { return m_nRelations; }
    long long PictureCount() const { return m_nPictures; }

    // Tells the person how the backup ended: one line after success, nothing after a cancel. A backup that
    // names pictures says how many, and that the picture folder (pictureFolder) goes with it.
    // User-interface thread.
    void ShowOutcome(Outcome outcome, const wxString& path, const wxString& pictureFolder = wxString()) const;

    // The XML writer of one backup (defined with the writers).
    struct Writer;

private:
    void NumberSources();
    void WriteOwner(Writer& w);
    bool WriteUnits(Writer& w, JobProgress* job);
    bool WriteRelations(Writer& w, JobProgress* job);
    void WriteGroups(Writer& w);
    void WriteSources(Writer& w);
    void WriteConversions(Writer& w);
    void WriteCheckouts(Writer& w);
    void WriteReports(Writer& w);
    void WriteViews(Writer& w);
    void WriteCounters(Writer& w);
    void WriteNumbering(Writer& w);
    // The number a SourceId has in the document, 0 when it names no source.
    int SourceNumber(long long sourceId) const;

    db::Connection& m_conn;
    std::unordered_map<long long, int> m_sourceNumbers;
    std::optional<db::DbError> m_dbError;
    wxString m_writeError;
    long long m_nUnits = 0, m_nRelations = 0, m_nPictures = 0;
    pf::PhaseTimes m_times;
    pf::PhaseTimes m_writeTimes;
};

// "en bildfil", "2 bildfiler": the picture files a backup names.
wxString PictureCountText(long long pictures);

// One backup as the worker runs it: the command fills the inputs before the worker starts and reads the
// outcome after it has been joined.
class XmlBackupRun {
public:
    explicit XmlBackupRun(XmlBackup& backup) : m_backup(backup) {}

    wxString m_strPath;
    bool m_bCompress = false;  // gzip: the first file type of the save dialog
    XmlBackup::Outcome m_outcome = XmlBackup::Outcome::Cancelled;

    void Run(JobProgress& progress);

private:
    XmlBackup& m_backup;
};
