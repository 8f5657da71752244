#pragma once
// The lines of a GEDCOM file as the exporter makes them. A line is built as UTF-8 bytes in one buffer and
// then handed on whole: to the file, which converts it for the code page, ANSEL and UTF-16, or to a block of
// text that a thread of the person pass fills and the file's writer later hands on in order. Each thread has
// its own GedcomLineWriter; the settings they share are only read.
//
// No value ever ends a line of the file: a reader takes a CR or a LF anywhere for a line end (and a reader
// that splits text the Unicode way also VT, FF, FS, GS, RS, NEL, LS and PS), and the rest of the value would
// be read as a line of its own, a new event perhaps (what ends a line is platform/text/LineEnds.h's rule). A
// line break of a text whose tag takes CONT lines goes on a CONT line; any other line end is written as a
// blank, and counted, and so is a control character other than tab, which readers drop without a word.
//
// No value reads as a pointer either: every value goes into its line through one place, which writes an "@"
// as GEDCOM 5.5 has it (AddValue).
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "family/RowText.h"

class ZZTextIO;

// True when tag is one whole entry of a "|"-separated list (never a part of one: "IRT" is not BIRT).
bool InGedcomTagList(std::string_view list, std::string_view tag);

class GedcomLineWriter {
public:
    // false: the texts as reports show them (markup removed).
    bool m_bKeepMarkup = true;
    // The sources the file has records for: a citation of any other is written as its text alone.
    const std::unordered_set<long long>* m_pSourceIds = nullptr;
    // Where each source a citation points to is noted, in the order written (null: nowhere): a file cut short
    // writes only the source records of what it holds.
    std::vector<long long>* m_pCitedSources = nullptr;

    // Each line goes to the file as it is made.
    void SendTo(ZZTextIO& file) {
        m_pFile = &file;
        m_pText = nullptr;
        m_pLineEnds = nullptr;
    }
    // Each line is appended to text with a LF after it; lineEnds, when given, gets the offset of each line's
    // end (before the LF), for a file that takes its lines one by one.
    void CollectIn(std::string& text, std::vector<size_t>* lineEnds) {
        m_pFile = nullptr;
        m_pText = &text;
        m_pLineEnds = lineEnds;
    }
    // One line of UTF-8 bytes to the file, in its character set; characters it cannot hold are counted there.
    static void WriteLine(ZZTextIO& file, std::string_view utf8);

    void Start(int level, std::string_view tag);
    // A blank and the text, markup removed unless kept. GEDCOM 5.5 writes an "@" of a value as "@@", which
    // readers read back as one "@" wherever it stands; a value starting with a single "@" would be read as
    // a pointer. An "@" that starts the value, and each of a run of them, is doubled; one alone inside a
    // value (an e-mail address, a@example.se) is written as it is, as readers that do not read "@@" expect
    // it, and the others read it the same.
    void AddValue(std::string_view utf8);
    void AddPointer(char kind, long long id);
    void Emit();
    void Put(int level, std::string_view tag) {
        Start(level, tag);
        Emit();
    }
    void Put(int level, std::string_view tag, std::string_view utf8) {
        Start(level, tag);
        AddValue(utf8);
        Emit();
    }
    void PutPointer(int level, std::string_view tag, char kind, long long id) {
        Start(level, tag);
        AddPointer(kind, id);
        Emit();
    }
    // "0 @Xn@ TAG", the first line of a record; the note records of the record before go first.
    void PutRecord(char kind, long long id, std::string_view tag);
    // The note records the record written last points to (see LongText); nothing when it points to none. A
    // record's lines end with them; a line of level 0 ends the record before it too.
    void EndRecord();
    // A tagged text with CONT lines for its stored lines and CONC lines where a line passes 60 characters.
    // A NOTE of a record whose text reads whole as a pointer ("@I2@", its blanks and line ends aside) points
    // to a note record of its own ("@I12N1@") that EndRecord writes: a reader may take such a note for a
    // pointer even with its "@" doubled, and creates a record in its place, but keeps a note record's text.
    void LongText(int level, std::string_view tag, std::string_view utf8);
    // A NOTE of one line, as LongText takes a NOTE.
    void PutNote(int level, std::string_view utf8);
    // A citation: a pointer to the source record with the citation text as its page, or the citation text
    // alone when it names no source the file holds; nothing when both are empty.
    void Citation(int level, long long sourceId, std::string_view sourceText);
    // An event's DATE line, when any of its date columns holds something (HasStoredDate), and its PLAC line,
    // from the texts of its row.
    void DateAndPlace(const RowText& prefix, const RowText& from, const RowText& to, const RowText& place);
    // A DATE line of a value FormatGedcomDate made; a date phrase is counted.
    void PutDate(int level, std::string_view value);
    // An address as GEDCOM 5.5 has it: the street's lines as stored under ADDR; with a postal code or post
    // office, each part under its own tag below (the street on ADR1 and ADR2 as AddressStreetLines gives it,
    // a post office with a comma as CITY and STAE); the e-mail beside the ADDR under a user tag (5.5 has
    // none). An address without a street names one part on the ADDR line, or none when no part can stand
    // there alone. Readers compare the pieces between commas of the ADDR text with the structured lines and
    // drop any they do not find there.
    void Address(int level, std::string_view street, std::string_view postalCode, std::string_view postOffice,
                 std::string_view country, std::string_view email);
    // The NAME value of the four name columns, as FormatGedcomName makes it.
    void PutName(int level, std::string_view prefix, std::string_view given, std::string_view surname,
                 std::string_view postfix);

    // The line ends and control characters written as blanks so far.
    int BlankedLineEnds() const { return m_nBlankedLineEnds; }
    // The dates written as date phrases so far.
    int DatePhrases() const { return m_nDatePhrases; }

    std::string m_line;

private:
    std::string_view Prepared(std::string_view utf8);
    // As Put and LongText, of a text whose markup is already removed; xref names the record a text at level
    // 0 starts.
    void PutAsIs(int level, std::string_view tag, std::string_view utf8);
    void LongTextAsIs(int level, std::string_view tag, std::string_view text, std::string_view xref = {});
    // A NOTE line pointing to a note record of the text, when the text reads whole as a pointer inside a
    // record; false (nothing written) otherwise.
    bool NoteAsRecord(int level, std::string_view text);

    ZZTextIO* m_pFile = nullptr;
    std::string* m_pText = nullptr;
    std::vector<size_t>* m_pLineEnds = nullptr;
    std::string m_prepared, m_value;
    std::string m_addressParts[5];  // kept to reuse their room
    int m_nBlankedLineEnds = 0;
    int m_nDatePhrases = 0;
    // The record being written ("I12"; empty outside one, in the header) and its note records to come.
    std::string m_recordXref;
    std::vector<std::pair<std::string, std::string>> m_noteRecords;  // id and text
    int m_nNoteRecords = 0;
};
