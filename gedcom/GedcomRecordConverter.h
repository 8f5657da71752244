#pragma once
// The second reading of a GEDCOM file: each record becomes Units, Notices and Relations rows, a note that
// points to a shared note taking its text, a citation its source's number, and every line of a record that
// nothing took goes to the import log. It reads what the first pass found (the sources, the shared notes,
// the numbers of the persons and families, the adoptions) through that pass's questions, and writes through
// a GedcomRowWriter.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "core/DatabaseCommands.h"
#include "core/JobProgress.h"
#include "gedcom/GedcomFileReader.h"
#include "gedcom/GedcomFirstPass.h"
#include "gedcom/GedcomIdMap.h"
#include "gedcom/GedcomLine.h"
#include "gedcom/GedcomRecordNumbers.h"
#include "gedcom/GedcomRecordReader.h"
#include "gedcom/GedcomRowWriter.h"
#include "platform/PhaseTimes.h"
#include "platform/db/Connection.h"

class GedcomRecordConverter {
public:
    GedcomRecordConverter(db::Connection& connection, GedcomRowWriter& rows, GedcomFileReader& file,
                          GedcomFirstPass& firstPass, pf::PhaseTimes& times);

    bool allMarriages = false;  // a marriage row for every family with two parents
    bool noGedcomId = true;     // REFN values become UserREFN instead of the GEDCOM id
    // Where the percent read is given after every record (null: nobody watches); a stop asked for there
    // ends the reading after that record.
    JobProgress* progress = nullptr;
    // The log is open: the lines nothing took go to it.
    bool logOpen = false;

    // Starts at the beginning of the file the reader has opened again, of this many bytes, in the character
    // set the header named (see GedcomRecordReader::Begin).
    void Begin(long long fileLength, int charEncoding);
    // Reads the adoptions the first pass kept into the columns of the adoptive child rows.
    void IndexAdoptions();
    // Reads the records to the trailer or the end of the file: n, the number of lines of the last record
    // read, and its tag. True when the person stopped it.
    bool ReadAllRecords(int& n, wxString& lastTag);
    void LogLine(const wxString& text);

    // Gives back the room of the records and adoptions.
    void Release();

    const wxString& PictureFiles() const { return m_strPictureFiles; }
    int CouplesNotStored() const { return m_nCouplesNotStored; }
    // The links of families to persons the file does not define, each named in the log.
    int MissingLinks() const { return m_nMissingLinks; }
    int DuplicateRecords() const { return m_nDuplicateRecords; }
    // Records the tables refused.
    int RecordsFailed() const { return m_nRecordsFailed; }
    // A Relations row was written.
    bool WroteRelations() const { return m_bRelations; }
    // The families stored as couples, in the order their rows were written.
    const std::vector<int>& MarriedFamilies() const { return m_marriedFamilies; }

private:
    int FindPath(const wxString& path, int start);
    void LogUnusedLines();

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
    // wholeLines: an address of free lines keeps them whole in its street instead of being split into
    // parts (the owner's).
    AddressParts ReadAddress(int& i, bool wholeLines = false);
    // The number of the source a pointer (as a line keeps it) names; 0 for none.
    int SourceNumber(std::string_view pointer);
    // Whether the DIV line at i says that there was no divorce.
    bool IsNoDivorce(int i);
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

    using Adoption = GedcomFirstPass::Adoption;
    void ReadAdoption(Adoption& adoption);
    // Gives the events of one person's adoptions into one family (m_adoptionOrder from begin to end) the
    // partners they are stored with; what has no place is left to the log.
    void PlaceAdoptions(size_t begin, size_t end);
    // Says in the log what became of a person's FAMC line other than a link the family's CHIL line makes.
    void LogParentLink(GedcomLine line, int person);

    db::Connection& m_conn;
    GedcomRowWriter& m_rows;
    GedcomFirstPass& m_firstPass;
    pf::PhaseTimes& m_times;
    GedcomRecordNumbers& m_ids;
    std::vector<Adoption>& m_adoptions;

    GedcomLines m_lines;  // the record read
    GedcomRecordReader m_recordReader;
    long long m_nFileLength = 0;

    // The adoptions by the numbers of their family and person, in list order within each, and which of them
    // a family has already taken: a family's child looks at its own few instead of the whole list.
    std::vector<size_t> m_adoptionOrder;
    std::unordered_map<int, size_t> m_adoptionsByLine;  // by the number of its ADOP or FAMC line
    std::vector<bool> m_adoptionTaken;

    std::wstring m_idScratch;             // an id made wide to be looked up
    int m_nLastIndi = 0, m_nLastFam = 0;  // the numbers of the last person and family records read
    std::string m_dateFrom, m_dateTo, m_datePrefix, m_datePhrase;  // the date read last
    // The tag and date a notice offers the person's dates, as wide text.
    wxString m_offerTag, m_offerDate;
    // The submitter the header names; the owner columns take that one, or the first.
    wxString m_strSubmitter;
    bool m_bSubmitterTaken = false;
    // A person's first and last dates, by the rule the restore of a backup follows too (each dated notice
    // is offered as it is written).
    UnitDateRule m_unitDates{DateNotice::LowestNoticeRow};
    std::unordered_set<wxString> m_loggedFolders;
    std::unordered_set<std::string> m_loggedNotes;  // the shared notes whose text the log holds

    int m_nCouplesNotStored = 0, m_nDuplicateRecords = 0, m_nRecordsFailed = 0, m_nMissingLinks = 0;
    bool m_bRelations = false;
    wxString m_strPictureFiles;
    std::vector<int> m_marriedFamilies;
};
