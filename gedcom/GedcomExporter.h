#pragma once
// Writes one family database, or one person set of it, as a GEDCOM 5.5 file: header, submitter, one INDI
// record per unit, one FAM record per family of the family work tables (which the caller rebuilds first),
// a FAM record of its own for every adoption whose parents have no family there, and the trailer.
//
// Families are read in one forward pass. Persons and notices are read in blocks of unit ids, each block with
// its own two statements merged by their ordered unit ids with the persons' family links, and the blocks are
// made on several threads (GedcomPersonRecords) while this one writes them in order: the file is the same as
// one pass would write. Sources are written as records of their own that citations
// point to, so that a source cited many times stays one source for any reader. The file goes to a temporary
// name and replaces the target only when it is complete, so a failed export leaves whatever was there before.
// A stop asked for among the persons ends their pass and the file is still finished, with the persons
// written so far and only what they need: a family none of whose persons was written is left out, a family
// written points to none that was not, and a source record is written only where a record written cites it.
// A stop asked for before the first person leaves the target as it was.
// Talks to the person only through ui::Get().
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "core/JobProgress.h"
#include "core/ZZTextIO.h"
#include "family/DatabaseVariables.h"
#include "family/GedcomExportQueries.h"
#include "gedcom/GedcomLineWriter.h"
#include "gedcom/GedcomPersonRecords.h"
#include "platform/PhaseTimes.h"

namespace db {
class Connection;
}

// One adoption of the exported persons: the child, the adoptive parents and the family the child's ADOP
// event points to.
struct CAdoptionData {
    int m_nFamilyNumber = 0;  // n of @Fn@
    wxString m_strAdoptedBy;  // "BOTH", "HUSB" or "WIFE"
    wxString m_strDate;       // date phrase
    wxString m_strPlace;
    wxString m_strNote;
    wxString m_strType;  // the kind of adoption, as the file gave it (a court order, ...)
    long long m_nSourceId = 0;
    wxString m_strSourceText;
    int m_nFatherId = 0;
    int m_nMotherId = 0;
    int m_nChildId = 0;
    // The family of the tables the event points to where the export chose it (a step-parent's adoption);
    // else 0, and the family is the one of the adoptive parents.
    long long m_nFamilyId = 0;
};

class GedcomExporter {
public:
    enum class Result {
        Written,    // complete, or cut short by a stop among the persons (WasCancelled)
        NotOpened,  // the target could not be created; reported
        Failed,     // a database or write error; reported, the target left as it was
        Stopped,    // a stop asked for before the first person: no file made, the target left as it was
    };
    // Character-set settings, as the text files know them.
    enum { kCodePage = 0, kAnsel = 1, kUtf8 = 2, kUtf16 = 3 };

    explicit GedcomExporter(db::Connection& connection);

    int m_nViewId = 0;           // 0: the whole database
    bool m_bKeepMarkup = true;   // false: the texts as reports show them
    int m_nCharset = kCodePage;  // kCodePage..kUtf16
    // Where the export shows the percent of the individual pass (null: nobody watches); a stop asked for ends
    // that pass early, or, asked for before it, the export.
    JobProgress* m_pProgress = nullptr;

    // Re-creates the saved family query, collects the adoptions and writes the file at path.
    Result Run(const wxString& path);

    // What a file of this export cannot carry: importing it gives back every other column of the database as
    // it was. A column is "Table.Column"; why says which of its values go and what comes back instead.
    struct NotCarriedColumn {
        const char* column;
        const char* why;
    };
    static const std::vector<NotCarriedColumn>& NotCarried();

    // The picture files the file refers to, each followed by CR LF.
    const wxString& GetPictureFiles() const { return m_strPictureFiles; }
    // The folder the FILE lines name them in, as written: relative to the file's own folder, empty for it.
    const wxString& GetPictureFolder() const { return m_strMediaPath; }
    // Where the last run's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }
    const std::vector<CAdoptionData>& GetAdoptions() const { return m_adoptions; }
    // True when a stop asked for ended the individual records before the last: the file lacks persons.
    bool WasCancelled() const { return m_bCancelled; }
    // The person and family records the last run wrote.
    long long GetPersonCount() const { return m_nPersons; }
    long long GetFamilyCount() const { return m_nFamilies; }
    // The persons a whole run writes: of the person set, or of the database.
    long long GetTotalPersonCount() const { return m_nTotalPersons; }
    // What a run cut short left out beside the persons: the families none of whose persons was written, and
    // the HUSB, WIFE and CHIL lines of the families written that would name a person not written.
    long long GetFamiliesLeftOut() const { return m_nFamiliesLeftOut; }
    long long GetPointersLeftOut() const { return m_nPointersLeftOut; }
    // Characters the chosen character set could not hold, written as "?".
    int GetUnconvertedCount() const { return m_nUnconverted; }
    // Characters written as plain equivalents (the code page's typographic signs).
    int GetReplacedCount() const { return m_nReplaced; }
    // Line ends of texts written as blanks: GEDCOM has no line break for them (GedcomLineWriter.h).
    int GetBlankedLineEndCount() const { return m_nBlankedLineEnds; }
    // Dates written as a date phrase of the stored date: no GEDCOM date says them whole (GedcomExportText.h).
    int GetDatePhraseCount() const { return m_nDatePhrases; }

    void CollectAdoptions();
    // The husband and the wife of the couple of two persons (family/Couples.h); none when they are not
    // married.
    std::optional<std::pair<int, int>> MarriedCouple(int first, int second);

    // The stored text with its markup removed unless it is kept.
    wxString PrepareExportText(const wxString& text) const;
    // A tagged text with CONT lines for its stored lines and CONC lines where a line passes 60 characters.
    void WriteLongText(int level, const wxString& tag, const wxString& text);
    // A citation: a pointer to the source record with the citation text as its page, or the citation text
    // alone when it names no source the file holds; nothing when both are empty.
    void WriteCitation(int level, long long sourceId, const wxString& sourceText);

    // How the person records are made: on this many threads (0: one for each core, at most 8; 1: on the
    // calling thread alone), in blocks of this many unit ids. The file is the same either way.
    int m_nThreads = 0;
    long long m_nUnitsPerBlock = 2048;
    // Where the person pass's time went when threads made the blocks, for the benchmarks.
    struct PersonPassTimes {
        int threads = 0;          // 0: the calling thread made the blocks itself
        double busy = 0;          // seconds the threads spent making blocks, summed
        double processor = 0;     // the processor time they took for it, summed
        double writerWaits = 0;   // seconds the writer waited for the next block
        double writerWrites = 0;  // seconds the writer spent handing blocks to the file
    };
    const PersonPassTimes& PersonTimes() const { return m_personTimes; }

    ZZTextIO m_file;
    pf::PhaseTimes m_times;

private:
    struct FamilyRow {
        long long id = 0;
        int father = 0, mother = 0, husbandRow = 0, wifeRow = 0;
    };
    struct ChildRow {
        long long family = 0;
        int child = 0;
        wxString pedigree;  // how the child is the family's when not by birth ("adopted", "foster", ...)
    };

    GedcomExportQueries Queries();
    // The line maker of the serial parts, writing to m_file with this run's settings.
    GedcomLineWriter& Lines();
    void WriteHeader();
    void WriteSubmitter(const std::optional<DatabaseVariables::Owner>& owner);
    void LoadFamilies();
    void PairParentsOfOneSide();
    void JoinStepParentAdoptions();
    // Leaves out the child rows marked, the rest kept in family order.
    void DropChildRows(const std::vector<bool>& dropped);
    // Leaves out the families of those given that no child row names any more.
    void DropEmptiedFamilies(std::unordered_set<long long>& emptied);
    // Whether the child has the parent before the other among its own parents, in its order of them.
    bool FirstInOrderOfParents(int childId, int parent, int other);
    void LoadSources();
    void NumberAdoptions(int firstFamily, int lastFamily);
    void LinkPersons(int firstFamily, std::vector<GedcomPersonLink>& spouses,
                     std::vector<GedcomPersonLink>& parents);
    bool WriteIndividuals(int firstFamily);
    // Hands a block to the file person by person, with the progress; false when a stop was asked for (the
    // persons up to the one that saw it are written).
    bool WriteBlock(const GedcomPersonBlock& block, long long& rowCount, int unitCount, int& lastPercent);
    void WriteFamilies(int firstFamily, int lastFamily);
    void WriteSources();
    // Whether the person's record is in the file: always but in a run cut short.
    bool PersonWritten(int unitId) const;

    db::Connection& m_connection;
    std::vector<CAdoptionData> m_adoptions;
    // The records of each adopted child in array order, so a person finds theirs without a scan.
    std::unordered_map<int, std::vector<size_t>> m_adoptionsByChild;
    std::vector<FamilyRow> m_families;
    std::vector<ChildRow> m_children;  // by family, in the children's order
    std::unordered_set<long long> m_sourceIds;
    wxString m_strMediaPath;
    wxString m_strPictureFiles;
    bool m_bCancelled = false;
    int m_nUnconverted = 0;
    long long m_nPersons = 0, m_nFamilies = 0, m_nTotalPersons = 0;
    long long m_nFamiliesLeftOut = 0, m_nPointersLeftOut = 0;
    // The persons written, in the order written (that of their ids), and the sources the records written
    // cite: what a run cut short may point to.
    std::vector<int> m_writtenPersons;
    std::unordered_set<long long> m_citedSources;
    std::vector<long long> m_citedInFamilies;  // in the families' pass
    int m_nReplaced = 0;
    int m_nBlankedLineEnds = 0;  // the person records' as they are written, then the whole run's
    int m_nDatePhrases = 0;      // counted as the line ends are
    std::string m_pictureFilesUtf8;
    GedcomLineWriter m_lines;
    PersonPassTimes m_personTimes;
};
