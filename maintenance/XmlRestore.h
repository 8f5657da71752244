#pragma once
// Builds a new family database from an XML backup document, plain or gzip-compressed. The document is read
// as a stream (pf::XmlPullReader), one row element at a time, so memory stays small whatever its size;
// parsing never touches the network or another file and expands no entity. Rows go in through bound
// inserts on the restore's own connection in one transaction. The new database is made under a temporary
// name beside its target and replaces the target only when the restore is complete: a cancelled, refused
// or failed restore leaves an existing file of that name as it was, and no temporary file or journal.
// A text is read up to the longest value the database stores (db::Connection::LongestValue), so every text a
// backup wrote comes back; only a document with a longer one, which no database held, is refused. The
// numbered descendant tables the document carries are given back by building the family tables.
#include <memory>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "platform/PhaseTimes.h"
#include "platform/db/DbError.h"

namespace db {
class Connection;
}
class JobProgress;
class NewDatabaseFile;
struct TableNumbering;

class XmlRestore {
public:
    enum class Outcome { Restored, Cancelled, NotReadable, WrongRoot, Refused, DatabaseError, WriteError };

    XmlRestore();
    ~XmlRestore();

    // Makes the new database from the program's template under a temporary name beside databasePath and
    // connects to it; false after the message is shown. A database open in the program under that path is
    // refused without a message (its window comes to the front).
    bool CreateDatabase(const wxString& databasePath);
    // The same from the given template, for callers without the application (benchmarks).
    bool CreateDatabaseFrom(const wxString& templatePath, const wxString& databasePath);
    // Fills the database made by CreateDatabase from the backup and, when complete, moves it over the
    // database path; on any other outcome the new database is removed and the path keeps what it had. The
    // job (may be null) gets the progress and may cancel.
    Outcome Restore(const wxString& backupPath, JobProgress* job);
    // The reading and writing of Restore on a database the caller has open: the rows in one transaction
    // (rolled back unless Restored), then the units' first and last dates and the numbered descendant
    // tables. Avbryt is on for the units, the relations and the tables; a stop during the tables answers
    // Cancelled with the rows committed and the tables as a build left them, which Restore does not keep.
    Outcome RestoreInto(db::Connection& connection, const wxString& backupPath, JobProgress* job);

    const wxString& GetReadError() const { return m_readError; }
    const std::optional<db::DbError>& GetDbError() const { return m_dbError; }
    // Where the last restore's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    // The insert thread's share: its inserts, and its waiting for rows, beside the reading.
    const pf::PhaseTimes& InsertTimes() const { return m_insertTimes; }
    // What the last complete restore wrote, and the rows it left out because they named a unit, or a
    // check-out, that the document does not hold (each named in the log).
    long long UnitCount() const { return m_nUnits; }
    long long RelationCount() const { return m_nRelations; }
    long long DroppedCount() const { return m_nDropped; }
    // The numbered descendant tables: whether the document carried their numbering (a backup of an older
    // program does not), how many came back, and those whose families the restored relations no longer make.
    bool NumberingCarried() const { return m_bNumberingCarried; }
    long long TablesGivenBack() const { return m_nTablesGivenBack; }
    const std::vector<int>& LostTables() const { return m_lostTables; }
    // The picture files the restored notices name.
    long long PictureCount() const { return m_nPictures; }
    // Tells the person how the restore ended: one line after success (with where the pictures it names are
    // looked for), nothing after a cancel.
    void ShowOutcome(Outcome outcome, const wxString& backupPath) const;

    struct Reader;

private:
    bool Connect();
    // Where the restored database looks for its pictures, and whether that folder is there.
    wxString PicturesText() const;
    // The numbered tables placed and the family tables built; false when the job was stopped.
    bool GiveBackNumbering(db::Connection& connection, const TableNumbering& numbering, JobProgress* job);

    wxString m_strDatabasePath;
    std::unique_ptr<NewDatabaseFile> m_pDatabase;
    std::unique_ptr<db::Connection> m_pConnection;
    wxString m_readError;
    std::optional<db::DbError> m_dbError;
    long long m_nUnits = 0, m_nRelations = 0, m_nDropped = 0;
    bool m_bNumberingCarried = false;
    long long m_nTablesGivenBack = 0;
    std::vector<int> m_lostTables;
    long long m_nPictures = 0;
    wxString m_strMediaPath;
    pf::PhaseTimes m_times;
    pf::PhaseTimes m_insertTimes;
};

// The name proposed for the new database: the backup's name without its last extension and without a
// trailing ".xml", with ".plb" ("Släkt.xml.gz" and "Släkt.xml" give "Släkt.plb").
wxString RestoreDatabaseName(const wxString& backupPath);

// The application's command "XML säkerhetskopia": asks for a backup and a new database, restores into it
// on a worker thread behind the progress dialog and opens it.
void OnXmlRestore();
