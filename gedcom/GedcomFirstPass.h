#pragma once
// The first reading of a GEDCOM file. It settles the character set, writes the source records, keeps the
// shared note records whole (a note anywhere may point to one), counts the persons and families, collects
// the numbers of the persons and families with their links (each person's spouse and parent families, each
// family's partners and children) and keeps the lines of every adoption. The second pass reads what it found
// through the questions below.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "gedcom/GedcomFileReader.h"
#include "gedcom/GedcomFlatText.h"
#include "gedcom/GedcomIdMap.h"
#include "gedcom/GedcomLine.h"
#include "gedcom/GedcomRecordNumbers.h"
#include "platform/db/Connection.h"

class GedcomFirstPass {
public:
    // One adoption: a FAMC with a PEDI other than birth, or an ADOP event that names its family. The first
    // pass keeps its lines; before the second pass they are read into the columns the adoptive child rows
    // give them, each event is given the partners it is stored with, and the numbers of the lines taken are
    // kept, so that the person's record marks the same.
    struct Adoption {
        wxString person;     // the adopted person's id
        wxString family;     // the adoptive family's id
        bool event = false;  // an ADOP event, else a FAMC with a pedigree
        wxString kind;       // of an event BOTH, HUSB or WIFE; else the PEDI value
        // Of an event: the person's record also names the family in a FAMC line with no pedigree other than
        // birth, so the parent the event does not name is the person's own.
        bool alsoByBirth = false;
        GedcomLines lines;  // the person's record line, the ADOP or FAMC line and the lines below it
        wxString note, date, place, type, sourceText;
        int sourceNumber = 0;
        std::vector<int> taken;  // line numbers
        // The numbers of the person and the family, -1 for none; the partners an event is stored with;
        // whether its partner is adopted whatever the FAMC's pedigree, which the other partner keeps; and
        // what the log says at its line.
        int personNumber = -1, familyNumber = -1;
        bool forHusband = false, forWife = false, overPedigree = false;
        wxString message;
        Adoption() = default;
        // A list of them moves its entries when it grows; the lines cannot be copied.
        Adoption(Adoption&&) noexcept = default;
        Adoption& operator=(Adoption&&) noexcept = default;
    };

    // The source records go to the connection, in the transaction of the caller.
    GedcomFirstPass(db::Connection& connection, GedcomFileReader& file) : m_conn(connection), m_file(file) {}

    // Reads the open file to its end, or to a stop the reader was asked for, or to its first line when that
    // shows it is no GEDCOM file.
    void Run();

    // The file began with a GEDCOM record.
    bool IsGedcom() const { return m_bGedcom; }
    // The encoding (of ZZTextIO) the CHAR line named; 0 when it named nothing known.
    int CharEncoding() const { return m_charEncoding; }
    bool IsOlderProductFile() const { return m_bOlderProductFile; }
    // Written by this program's export: citations and source texts are read exactly.
    bool IsOwnFile() const { return m_bOwnFile; }
    int PersonCount() const { return m_nIndiRecords; }
    int FamilyCount() const { return m_nFamRecords; }
    int SpouseFamilyPointers() const { return m_nFamsPointers; }
    // The persons and families by number, with their links; the second pass adds what it learns.
    GedcomRecordNumbers& Numbers() { return m_ids; }
    // In file order.
    std::vector<Adoption>& Adoptions() { return m_adoptions; }
    // The number of the source record with the id; 0 for none.
    int SourceNumber(std::wstring_view id) const {
        const auto it = m_sourceIndex.find(id);
        return it == m_sourceIndex.end() ? 0 : it->second;
    }
    // The text of the shared note record with the id (in the extended UTF-8 form), which counts from now on
    // as taken; null for an id no note record has.
    const std::string* TakeSharedNote(const wxString& id);
    // The id and line of each shared note nothing took, in file order.
    std::vector<std::pair<wxString, int>> UntakenNotes() const;
    // Gives back the room of the notes and adoptions.
    void Release();

private:
    // Reads the next line into m_scanParts; false at the end of the file or when it is no GEDCOM.
    bool ScanLine();
    // The line ScanLine read, kept as a record's line (in m_scan) when first asked for.
    GedcomLine ScannedLine();
    void EndPendingSource();
    void EndPendingNote();
    void EndCapture();
    // Marks the adoption events of the person record that ended whose family the record also names by birth.
    void EndPersonRecord();
    void WriteSource(int number, const wxString& text);

    db::Connection& m_conn;
    GedcomFileReader& m_file;
    bool m_bSawLine = false, m_bGedcom = false;  // the first line decides whether the file is GEDCOM
    int m_charEncoding = 0;
    bool m_bOlderProductFile = false;
    bool m_bOwnFile = false;

    // The tags the line stands under, each packed with its length into a number (see PackedTag): most
    // lines matter to the first pass through their level and tag alone, and are compared as numbers.
    std::uint64_t m_tagStack[10] = {};
    std::vector<Adoption> m_adoptions;
    // The ADOP or FAMC structure of a person that the first pass is keeping, until a line of level 1 or 0,
    // after a copy of the person's record line.
    GedcomLines m_capture;
    GedcomLines m_scan, m_recordHead, m_captureHead;  // one line each
    std::string m_scanText;                           // the line ScanLine read
    GedcomLinePartsUtf8 m_scanParts;                  // its parts, views into m_scanText
    std::uint64_t m_scanTag = 0;                      // its tag, packed
    bool m_scanKept = false;                          // it is in m_scan
    bool m_captureHeadPending = false;
    bool m_captureOpen = false;
    // Of the person record being read: the families its FAMC lines name without a pedigree other than birth,
    // and where its adoptions begin in m_adoptions.
    std::vector<std::string> m_birthFamilies;
    size_t m_recordAdoptions = 0;

    int m_nSources = 0;  // the source records written or waiting for their notes
    GedcomIdMap<int> m_sourceIndex;
    wxString m_pendingSource;
    bool m_sourcePending = false;
    GedcomFlatText m_pendingSourceText;
    struct SourceAwaitingNotes {
        int number;
        wxString text;
        std::vector<std::pair<size_t, wxString>> notes;
    };
    std::vector<SourceAwaitingNotes> m_sourcesAwaitingNotes;
    // The shared note records (0 @N1@ NOTE), kept whole.
    struct SharedNote {
        std::string text;  // the extended UTF-8 form: a note record may run to millions of lines
        int line = 0;
        bool taken = false;  // a record took its text
        bool lastEndedInBlank = false;
    };
    GedcomIdMap<SharedNote> m_sharedNotes;
    std::vector<wxString> m_sharedNoteIds;  // in file order
    SharedNote* m_pendingNote = nullptr;
    int m_nIndiRecords = 0, m_nFamRecords = 0, m_nFamsPointers = 0;
    // The family record being read has named its husband, its wife.
    bool m_famHusband = false, m_famWife = false;
    std::string m_spouseLink;  // room for an entry of spousesByNumber

    GedcomRecordNumbers m_ids;
};
