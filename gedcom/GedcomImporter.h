#pragma once
// Reads a GEDCOM file into a new, empty family database. The file is read twice: the first pass writes the
// source records, keeps the shared note records, settles the character set and counts persons and families,
// collecting each person's spouse families, each family's children and every adoption; the second pass turns
// each record into Units, Notices and Relations rows, a note that points to a shared note taking its text,
// and lists every line it did not take in the import log (UTF-8, so every logged character survives);
// clean-up statements then set the marriage orders and remove relations to persons the file never defined.
// The rows and log lines go through a GedcomRowWriter (a large file's on a thread of their own while the next
// records are read); the numbers of the persons and families between the passes are a GedcomRecordNumbers.
// The class talks to the person only through ui::Get(); the dialog drives it.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "core/DatabaseCommands.h"
#include "core/JobProgress.h"
#include "core/ZZTextIO.h"
#include "gedcom/GedcomFileReader.h"
#include "gedcom/GedcomFirstPass.h"
#include "gedcom/GedcomIdMap.h"
#include "gedcom/GedcomLine.h"
#include "gedcom/GedcomRecordNumbers.h"
#include "gedcom/GedcomRecordLinks.h"
#include "gedcom/GedcomRowWriter.h"
#include "gedcom/ImportShared.h"
#include "platform/PhaseTimes.h"
#include "platform/db/Connection.h"
#include "platform/text/Utf.h"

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
    const wxString& GetPictureFiles() const { return m_strPictureFiles; }
    // Where the last run's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    int GetOrphanCount() const { return m_nOrphans; }
    // Families with husband and wife but no marriage or divorce that were not stored as couples.
    int GetCouplesNotStored() const { return m_nCouplesNotStored; }
    // Records left out because an earlier record had the same id.
    int GetDuplicateRecords() const { return m_nDuplicateRecords; }

    // Table size of the original design (see GedcomRecordNumbers).
    static int GetTableSize(int count) { return GedcomRecordNumbers::GetTableSize(count); }

private:
    void SecondPass();
    bool ReadAllRecords(int& n, wxString& lastTag);  // true when the progress callback stopped it
    int ReadRecord();
    // Whether the line, a CONC or CONT of a long run, went into the chunk the run's lines are kept in.
    bool MergeIntoContinuationRun(const GedcomLinePartsUtf8& line);
    int m_nContinuationRun = 0;  // CONC and CONT lines in a row at one level, ending with the last line read
    size_t m_nLastValueChars = 0;  // of the value of the last line kept, a chunk's included
    // The record read is a note record, and every line after its first has been of level 1 so far: its
    // continuations are those HandleNoteRecord marks.
    bool m_bNoteRecordText = false;
    int FindPath(const wxString& path, int start);
    void LogUnusedLines();
    void CleanUp();

    void HandleHead();
    void HandleSubm();
    void HandleIndi();
    void HandleNoteRecord();
    void HandleFam();
    int HandleNotice(int i, int person);
    int MarkAdoptionLines(int i);
    bool TakeDuplicate(std::vector<bool>& written, int number);
    static int LastSourceLine(GedcomLines& lines, int from, int level);
    int SkipSubordinates(int i);
    // The citation of the SOUR line at i: the number of the source it names (or, for a citation of text
    // only from another program, of the source that text becomes) and the citation text, cut to the
    // column's width with a log line for what the cut took. i moves past the lines it read.
    void ReadCitation(GedcomLines& lines, int& i, int& sourceNumber, wxString& sourceText);
    // The lines below a picture (OBJE) from i + 1 on, as deep as `depth` or deeper: its file and title, a
    // note into the notice's note text when that is free. The form is the file's own; the rest (a second
    // note, user tags) is left to the log, and so is the folder of the file, which the database does not
    // keep. i moves to the last of them.
    void ReadMedia(int& i, int depth, bool noteFree);
    // The text of the line at i and the CONC and CONT lines one level below it; a NOTE that points to a
    // shared note record gives that record's text instead (a pointer to none is left to the log).
    void AppendContinuation(GedcomLines& lines, int& i, wxString& text);
    void AppendContinuation(int& i, wxString& text) { AppendContinuation(m_lines, i, text); }
    // The same into wide text or the extended UTF-8 form (std::string).
    template <class Text>
    void JoinText(GedcomLines& lines, int& i, Text& text);
    // The text of the NOTE line at i when it points to a shared note and has no continuation lines of its
    // own, marked read and i moved as JoinText does; else null and nothing done.
    const std::string* SharedNoteAlone(int& i);
    struct AddressParts {
        wxString address, postalCode, postOffice, country, email;
        bool Empty() const {
            return address.empty() && postalCode.empty() && postOffice.empty() && country.empty() &&
                   email.empty();
        }
    };
    // The address of the ADDR line at i and the lines one level below it. Parts given one by one (ADR1,
    // CITY, POST, CTRY) are taken as they are, the free text lines without those they repeat; otherwise the
    // lines are split by their look. A line neither way keeps is left to the log. i moves past them.
    AddressParts ReadAddress(int& i);
    // The number of the source a pointer (as a line keeps it) names; 0 for none.
    int SourceNumber(std::string_view pointer);
    std::wstring m_idScratch;  // an id made wide to be looked up
    // Whether the DIV line at i says that there was no divorce.
    bool IsNoDivorce(int i);
    int m_nLastIndi = 0, m_nLastFam = 0;  // the numbers of the last person and family records read
    void LogLine(const wxString& text);
    // One line of the log for what a line of a record lost, with the line's number.
    void LogAt(GedcomLines& lines, GedcomLine line, const wxString& what);
    void LogAt(GedcomLine line, const wxString& what) { LogAt(m_lines, line, what); }
    // The same of a text in the extended UTF-8 form, which need not become wide text to be logged.
    void LogAtUtf8(GedcomLines& lines, GedcomLine line, std::string_view what);

    using Column = GedcomRowWriter::Column;
    using enum GedcomRowWriter::Column;
    using Table = GedcomRowWriter::Table;
    using enum GedcomRowWriter::Table;
    // A date the stored form says in full goes into the three date columns of the row; false, with the
    // phrase a date in words gives, for one it does not. An interpreted date's phrase goes into *phrase
    // with its date stored.
    bool AddDateFields(std::string_view value, Column from, Column to, Column prefix,
                       std::string* phrase = nullptr);
    bool AddDateFields(const wxString& value, Column from, Column to, Column prefix);
    std::string m_dateFrom, m_dateTo, m_datePrefix, m_datePhrase;  // the date read last
    // The tag and date a notice offers the person's dates, as wide text.
    wxString m_offerTag, m_offerDate;
    // The first DATE line of an event into the three date columns; a second one is left for the log. A date
    // the stored form cannot say in full goes into the description as written when `asText`, else it is
    // left for the log too; so does the phrase of an interpreted date. True when the description was set.
    bool ReadEventDate(GedcomLine line, bool& taken, Column from, Column to, Column prefix, bool asText);
    // The first PLAC line of an event; a second one is left for the log.
    void ReadEventPlace(GedcomLine line, bool& taken, Column place);
    // The citation of the SOUR line at i into the row's source columns; i moves past the lines it read.
    void AddCitationFields(int& i);
    // The first TYPE line of a structure into the column; a second one is left for the log.
    void ReadType(GedcomLine line, bool& taken, Column column);
    // The row built goes to the table; a notice offers its date to the person's dates.
    void InsertRow(Table table);
    void UpdateVemoVariables(const db::ColumnValues& values);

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
    using Adoption = GedcomFirstPass::Adoption;
    std::vector<Adoption>& m_adoptions = m_firstPass.Adoptions();
    void ReadAdoption(Adoption& adoption);
    // The adoptions by the family they name (those that name none under ""), in list order, and which of them
    // a family has already taken: a family looks at its own few instead of the whole list.
    GedcomIdMap<std::vector<size_t>> m_adoptionsByFamily;
    std::unordered_map<int, size_t> m_adoptionsByLine;  // by the number of its ADOP or FAMC line
    std::vector<bool> m_adoptionTaken;
    void IndexAdoptions();
    void LogUntakenNotes();
    std::vector<int> m_marriedFamilies;

    // Second pass.
    GedcomLines m_lines;
    std::string m_strPendingLine;  // in the extended UTF-8 form
    bool m_pendingValid = false;
    int m_nCouplesNotStored = 0, m_nDuplicateRecords = 0, m_nRecordsFailed = 0;
    // The submitter the header names; the owner columns take that one, or the first.
    wxString m_strSubmitter;
    bool m_bSubmitterTaken = false;
    // What the clean-up has to work on.
    bool m_bRelations = false;
    // A person's first and last dates, by the rule the restore of a backup follows too (each dated notice
    // is offered as it is written).
    UnitDateRule m_unitDates{DateNotice::LowestNoticeRow};
    long long m_nCharsRead = 0;
    long long m_nFileLength = 0;
    wxString m_strPictureFiles;
    std::unordered_set<wxString> m_loggedFolders;
    int m_nOrphans = 0;
};
