#pragma once
// Converts a database of the older version (Morvane 8.0) into a new, empty family database: persons become
// Units rows, their notices Notices rows, parent/child and marriage links Relations rows, source texts and
// person groups Sources and Groups rows, the pictures stored in the old file picture files in the new
// database's media folder, and the owner information goes to VemoVariables.
//
// The older file (tables person, notice, relations and STT) is read through pf::OpenTableFile and never
// written; two readers read it side by side, one the notices, the other the persons and the relations. What
// the older program mended in the file before reading it is done while reading instead: a person without an
// id is left out, a notice or relation without an order reads as order 0. The rows are added in one
// transaction per phase, committed at the end of the phase and after a stop, so what was converted before a
// stop stays in the new database, its persons with the first and last dates of their notices. A database
// error (a full disk) fails the whole run: the new database then holds a part, which must not be kept.
#include <memory>
#include <wx/string.h>

#include "core/JobProgress.h"
#include "platform/PhaseTimes.h"

namespace db {
class DbError;
}

class OlderDatabaseConversion {
public:
    enum class Result {
        Completed,  // to the end: the result is opened
        Stopped,    // stopped by the person after a converted person: the result is opened
        Failed      // nothing worth keeping: an error, shown
    };

    // The progress (null: nobody watches) gets a step text and the bar's position at each step; a stop
    // asked for ends the run after the person being converted.
    OlderDatabaseConversion(const wxString& sourcePath, const wxString& targetPath, JobProgress* progress);
    ~OlderDatabaseConversion();

    Result Run();

    // The file the rows go into when it is not the target itself (a temporary database that takes the
    // target's place afterwards); the picture folder is always named after the target.
    void WriteInto(const wxString& databasePath) { m_strDatabasePath = databasePath; }

    int PersonsConverted() const { return m_nPersons; }
    int PicturesLost() const { return m_nPicturesLost; }
    // Where the last run's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    // The second reader of the older file, beside the first one's reading: persons and relations.
    const pf::PhaseTimes& ReaderTimes() const { return m_readerTimes; }

    // What is read from the older file before the new database is touched.
    struct Data;

private:
    // A failure to read the older file: the message (none after a stop), and the end of the run.
    Result RefuseSource(const db::DbError& error) const;

    wxString m_strSourcePath;
    wxString m_strTargetPath;
    wxString m_strDatabasePath;
    JobProgress* m_pProgress;
    int m_nPersons = 0;
    int m_nPicturesLost = 0;
    pf::PhaseTimes m_times, m_readerTimes;
};

// The one message for an older file that cannot be read (damaged, no database, views or triggers of its own,
// a reader that hangs): in Swedish, naming the file, with the reader's own words below. Empty for a stop
// the person asked for, which needs no message.
wxString OlderFileRefusal(const db::DbError& error, const wxString& path);

// String-table ids of the step texts.
constexpr unsigned IDS_OLDER_START = 32846;      // "Konverteringen börjar"
constexpr unsigned IDS_OLDER_PICTURES = 32847;   // "Konverterar bilder"
constexpr unsigned IDS_OLDER_PERSONS = 32848;    // "Konverterar personer"
constexpr unsigned IDS_OLDER_RELATIONS = 32852;  // "Konverterar släktskap"
constexpr unsigned IDS_OLDER_CLEANUP = 32853;    // "Städar litet"
constexpr unsigned IDS_OLDER_DONE = 32854;       // "Färdigt!"
constexpr unsigned IDS_OLDER_ORPHANS =
    32900;  // "%d släktskap hittades för obefintliga släktingar. Avlägsnat"
