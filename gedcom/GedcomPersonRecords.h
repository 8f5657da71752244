#pragma once
// The INDI records of the GEDCOM export, made in blocks of persons: a block is the persons of one range of
// unit ids, read with their notices by its own two statements, so that several threads can each make blocks
// on connections of their own while the file's writer hands the finished blocks to the file in unit order.
// The text of a block does not depend on which thread made it or on the blocks around it, so the file is the
// same whatever the number of threads.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "family/RowRecords.h"
#include "gedcom/GedcomLineWriter.h"

struct CAdoptionData;

// A person's family link: the family number and the key it is written in order of.
struct GedcomPersonLink {
    int person = 0;
    long long order = 0;
    int family = 0;
    const wxString* pedigree = nullptr;  // how the child is the family's when not by birth
};

// Whether a child's link of this pedigree to a family is told by the child's ADOP event alone ("adopted"):
// its FAMC line then has no PEDI, as one of a child by birth has none.
bool PedigreeToldByAdoptionEvent(const wxString& pedigree);

// What every block reads, made before the pass and left as it is during it, except that an ADOP notice fills
// in its adoption record: a record belongs to one child, so only the thread making that child's block
// touches it.
struct GedcomPersonContext {
    bool keepMarkup = true;
    const std::unordered_set<long long>* sourceIds = nullptr;
    std::string mediaPath;  // the database's picture folder, UTF-8
    std::vector<CAdoptionData>* adoptions = nullptr;
    // The records of each adopted child in array order.
    const std::unordered_map<int, std::vector<size_t>>* adoptionsByChild = nullptr;
    // Sorted by person and then by the order each is written in.
    const std::vector<GedcomPersonLink>* spouses = nullptr;
    const std::vector<GedcomPersonLink>* parents = nullptr;
};

// The records of one block: the text of its lines, each followed by LF, and where each person's lines,
// picture files and cited sources end, so that the writer can stop after any person.
struct GedcomPersonBlock {
    struct Person {
        int unitId = 0;
        size_t textEnd = 0, lineCount = 0, picturesEnd = 0, sourcesEnd = 0;
        int blankedLineEnds = 0;  // of the block up to this person's end
        int datePhrases = 0;      // the same
    };
    std::string text;
    std::vector<size_t> lineEnds;    // kept only when the file takes its lines one by one
    std::string pictures;            // the picture files the records name, each followed by CR LF
    std::vector<long long> sources;  // the sources the records' citations point to, as they are written
    std::vector<Person> persons;

    void Clear() {
        text.clear();
        lineEnds.clear();
        pictures.clear();
        sources.clear();
        persons.clear();
    }
};

class GedcomPersonRecords {
public:
    // lineEnds: the block keeps where each line ends (for a file not in UTF-8).
    GedcomPersonRecords(const GedcomPersonContext& context, bool lineEnds);

    // The records of the units persons gives, with the notices notices gives (both in unit order and limited
    // to the same range of units), into block. A database error reaches the caller as db::DbError.
    void Make(RecordCursor<UnitTexts>& persons, RecordCursor<NoticeTexts>& notices, GedcomPersonBlock& block);

private:
    void WriteNotice(const NoticeTexts& n, int unitId, GedcomPersonBlock& block);
    void WriteAdoptionEvents(int unitId);
    void PutFamilies(const std::vector<GedcomPersonLink>& links, long long unitId, std::string_view tag);
    CAdoptionData* FirstAdoptionOf(int childId);

    const GedcomPersonContext& m_context;
    bool m_bLineEnds;
    GedcomLineWriter m_lines;
    std::string m_written, m_path;  // kept to reuse their room
};
