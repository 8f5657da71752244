#pragma once
// Reads a GEDCOM file into a new, empty family database. The file is read twice, a line at a time
// (GedcomFileReader): the first pass (GedcomFirstPass) writes the source records, keeps the shared note
// records, settles the character set and counts persons and families, collecting each person's spouse
// families, each family's children and every adoption; the second (GedcomRecordConverter) turns each record
// into Units, Notices and Relations rows, a note that points to a shared note taking its text, and lists
// every line it did not take in the import log (UTF-8, so every logged character survives). This class runs
// them: the transactions, the indexes, the progress and the log; clean-up statements then set the marriage
// orders and remove relations to persons the file never defined. The rows and log lines go through a
// GedcomRowWriter (a large file's on a thread of their own while the next records are read).
// The class talks to the person only through ui::Get(); the dialog drives it.
#include <string>
#include <wx/string.h>

#include "core/JobProgress.h"
#include "core/ZZTextIO.h"
#include "gedcom/GedcomFileReader.h"
#include "gedcom/GedcomFirstPass.h"
#include "gedcom/GedcomRecordConverter.h"
#include "gedcom/GedcomRecordNumbers.h"
#include "gedcom/GedcomRowWriter.h"
#include "platform/PhaseTimes.h"
#include "platform/db/Connection.h"

class GedcomImporter {
public:
    enum class Result {
        Imported,         // the database holds what was read (perhaps after a cancel)
        NotOpened,        // the GEDCOM file could not be opened; reported, nothing written
        FirstPassFailed,  // a database error before any person was written; reported
        // A database error (a full disk) while the persons were written or cleaned up; reported. What the
        // database holds then is a part of the file at best: the caller must not keep it.
        DatabaseFailed,
        NotGedcom,  // the file does not begin with a GEDCOM record; reported, nothing written
        Stopped,    // stopped by the person before any person was written
    };

    // An empty log path writes no log.
    GedcomImporter(db::Connection& connection, const wxString& gedcomPath, const wxString& logPath);
    ~GedcomImporter();

    bool m_bAllMarriages = false;  // a marriage row for every family with two parents
    bool m_bNoGedcomId = true;     // REFN values become UserREFN instead of the GEDCOM id
    // A file smaller than this many bytes is read with the tables' indexes kept up to date row by row.
    long long m_nKeepIndexesBelow = 1 << 20;
    // A file of this many bytes or more has the rows and log lines of its second pass written on a thread of
    // their own while the next records are read: the same rows and lines, in the same order.
    static constexpr long long kWriteOnThreadFrom = 1 << 20;
    long long m_nWriteOnThreadFrom = kWriteOnThreadFrom;
    // Where the import shows how far it has come (null: nobody watches). Once the persons are counted its
    // text becomes "Hämtas %d personer från GEDCOM filen"; the second pass gives the percent read after every
    // record, and a stop asked for there ends the import after that record. While the file is first read a
    // stop is looked for every few thousand lines and between the pieces of a very long line, and ends the
    // import there with nothing written.
    JobProgress* m_pProgress = nullptr;

    Result Run();

    int GetPersonCount() const { return m_firstPass.PersonCount(); }
    // The picture files the file names, one per line.
    const wxString& GetPictureFiles() const { return m_records.PictureFiles(); }
    // Where the last run's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    int GetOrphanCount() const { return m_nOrphans; }
    // Families with husband and wife but no marriage or divorce that were not stored as couples.
    int GetCouplesNotStored() const { return m_records.CouplesNotStored(); }
    // Records left out because an earlier record had the same id.
    int GetDuplicateRecords() const { return m_records.DuplicateRecords(); }

    // Table size of the original design (see GedcomRecordNumbers).
    static int GetTableSize(int count) { return GedcomRecordNumbers::GetTableSize(count); }

private:
    // The second pass as one transaction, the tables' secondary indexes dropped for its length when the
    // file is large, and what it could not store told to the person.
    void SecondPass();
    void LogUntakenNotes();
    void CleanUp();

    db::Connection& m_conn;
    wxString m_strSourcePath, m_strLogPath;
    GedcomFileReader m_file;
    ZZTextIO m_log;
    bool m_logOpen = false;
    pf::PhaseTimes m_times;
    // Its thread reads texts the members below keep (the shared notes): the destructor ends it first.
    GedcomRowWriter m_rows{m_conn, m_log, m_times};
    GedcomFirstPass m_firstPass{m_conn, m_file};
    GedcomRecordNumbers& m_ids = m_firstPass.Numbers();
    GedcomRecordConverter m_records{m_conn, m_rows, m_file, m_firstPass, m_times};
    long long m_nFileLength = 0;
    int m_nOrphans = 0;
};
