#pragma once
// Builds a new family database from an XML backup document, plain or gzip-compressed. The document is read
// as a stream, one row element at a time, so memory stays small whatever its size; parsing never touches
// the network and expands no entity. Rows go in through bound inserts on the restore's own connection in
// one transaction: a cancelled or failed restore leaves no half-filled database behind.
#include <memory>
#include <optional>
#include <wx/string.h>

#include "platform/db/DbError.h"

namespace db {
class Connection;
}
class WorkerStatus;

class XmlRestore {
public:
    enum class Outcome { Restored, Cancelled, NotReadable, WrongRoot, DatabaseError };

    XmlRestore();
    ~XmlRestore();

    // Makes the new database from the template and connects to it; false after the message is shown.
    bool CreateDatabase(const wxString& databasePath);
    // Connects to an already made empty database; false after the message is shown.
    bool OpenDatabase(const wxString& databasePath);
    // Fills the database made by CreateDatabase from the backup. On any outcome but Restored the new
    // database file is removed again. The job (may be null) gets the progress and may cancel.
    Outcome Restore(const wxString& backupPath, WorkerStatus* job);

    const wxString& GetReadError() const { return m_readError; }
    const std::optional<db::DbError>& GetDbError() const { return m_dbError; }
    // Tells the person how the restore ended (nothing after success or cancel). User-interface thread.
    void ShowOutcome(Outcome outcome, const wxString& backupPath) const;

    // Ends the restore's connection, so that the database can open in a window.
    void Close();
    // For the restore's own tests: the connection to the new database.
    db::Connection* GetConnection() const { return m_pConnection.get(); }

    struct Reader;

private:
    void RemoveDatabase();

    wxString m_strDatabasePath;
    std::unique_ptr<db::Connection> m_pConnection;
    wxString m_readError;
    std::optional<db::DbError> m_dbError;
};

// The name proposed for the new database: the backup's name without its last extension and without a
// trailing ".xml", with ".plb" ("Släkt.xml.gz" and "Släkt.xml" give "Släkt.plb").
wxString RestoreDatabaseName(const wxString& backupPath);

// The application's command "XML säkerhetskopia": asks for a backup and a new database, restores into it
// on a worker thread behind the progress dialog and opens it.
void OnXmlRestore();
