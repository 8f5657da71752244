#pragma once
// A new family database is a copy of the template database beside the program, expanded on the way when
// the template is stored in the compress tool's SZDD format. A database that is built or filled before it
// may be used (a restore, an import) is made under a temporary name beside its target and moved over the
// target only when complete, so a failure leaves an existing file of that name as it was.
#include <wx/string.h>

#include "platform/AtomicFile.h"

// String table id of the message shown when the template cannot be read.
constexpr unsigned IDS_TEMPLATE_MISSING = 32843;

// Copies source to target, expanding an SZDD file and copying any other file unchanged. An existing target
// is replaced only once the whole new file is written: on any failure the target is as it was and no
// partial file is left. A template that cannot be read, an expansion that fails or yields nothing, and a
// target that cannot be written are each shown as a message; the result is then false.
bool ExpandTemplateDatabase(const wxString& source, const wxString& target);

// Removes the files SQLite keeps beside a database: its rollback journal, its write-ahead log and the log's
// index. A journal left beside a name is rolled back into whatever database next opens under that name.
void RemoveDatabaseCompanions(const wxString& databasePath);
// Removes a database file together with its companions.
void RemoveDatabaseFile(const wxString& databasePath);

// A new database under a temporary name in its target's folder. Fill it through GetPath(), close every
// connection to it, then Commit; anything else (a failure, a cancel, the object going out of scope) removes
// the temporary database and its journal and leaves the target as it was.
class NewDatabaseFile {
public:
    explicit NewDatabaseFile(const wxString& target);
    ~NewDatabaseFile();
    NewDatabaseFile(const NewDatabaseFile&) = delete;
    NewDatabaseFile& operator=(const NewDatabaseFile&) = delete;

    // Expands the template into the temporary file; false after the message is shown.
    bool Create(const wxString& templatePath);
    // An empty temporary file, for a producer that writes the whole database itself (VACUUM INTO); false
    // with GetErrorText() set.
    bool Reserve();
    // The temporary database (empty before Create and after Commit or Discard).
    const wxString& GetPath() const { return m_file.TempPath(); }
    const wxString& GetTarget() const { return m_file.TargetPath(); }
    // Syncs the database and moves it over the target, whose stale journal files go first. False with
    // GetErrorText() set (the system's reason) and the temporary database removed.
    bool Commit();
    void Discard();
    const wxString& GetErrorText() const { return m_file.ErrorText(); }

private:
    pf::AtomicFile m_file;
};
