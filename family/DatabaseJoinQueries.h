#pragma once
// The reads and writes of the database join, which copies persons of one family database (the source) into
// another (the target) with their notices, the relations among them and the sources and groups they use.
// The target's connection reads the source through an attachment named "src" (SourceAttachment); the
// source's own connection keeps its working set, view 0: one row for each unit taken, with Value its new id
// in the target. What concerns one kind of row of the target alone (its largest ids, its person sets, its
// groups and sources of the same name, its list rows) is read and written through that kind's store. Every
// call throws db::DbError on a database error.
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/FamilyDatabaseCheck.h"
#include "family/TableIds.h"

namespace db {
class Connection;
}

// The source file attached to the target's connection for as long as the object lives. SQLite attaches
// only outside a transaction; the detach on destruction follows whatever ended the work, so a transaction
// still open on the target is rolled back first.
class SourceAttachment {
public:
    SourceAttachment(db::Connection& target, const wxString& sourcePath);
    ~SourceAttachment();
    SourceAttachment(const SourceAttachment&) = delete;
    SourceAttachment& operator=(const SourceAttachment&) = delete;

private:
    db::Connection& m_target;
};

// The longest text the join copies, in characters: far above anything the editor or the import writes (the
// import keeps a GEDCOM line of a megabyte whole), so only a hostile cell of hundreds of megabytes is cut,
// and the closing message names every cut.
inline constexpr int kLongestCopiedText = 1 << 24;

// The ids one run starts from, read from the target: the highest id present or given before, whichever is
// higher, since AUTOINCREMENT keeps the ids of deleted rows from being handed out again (an empty table
// counts 0).
struct JoinIds {
    long long maxUnit = 0, maxSource = 0, maxGroup = 0, maxView = 0, maxNotice = 0, maxRelation = 0;
    // The view named by the source's path, where an earlier fetch put its persons; 0 when none.
    long long importView = 0;

    // Imported ids above 0 are shifted by these; a target without sources (groups) keeps their ids.
    long long SourceOffset() const { return maxSource > 0 ? maxSource + 1 : 0; }
    long long GroupOffset() const { return maxGroup > 0 ? maxGroup + 1 : 0; }
};

class DatabaseJoinQueries {
public:
    // target with the source attached (SourceAttachment); source: the source's own connection.
    DatabaseJoinQueries(db::Connection& target, db::Connection& source)
        : m_target(target), m_source(source) {}

    JoinIds ReadIds(const wxString& sourcePath);
    // The rows a fetch of viewId copies, counted before anything is written: the units the source's view 0
    // will hold (as NumberSourceUnits takes them), their notices and the relations between two of them.
    struct SourceRows {
        long long units = 0, notices = 0, relations = 0;
    };
    SourceRows CountSourceRows(int viewId);
    // False when a unit, source, group, view, notice or relation id of the run would pass kLargestId (ids are
    // read as 32-bit numbers throughout the program): the join is then refused before anything is read.
    bool IdsFit(const JoinIds& ids, const SourceRows& rows);
    // The first non-empty REFN that a target unit shares with a source unit of view viewId (all units for
    // 0), compared without regard to case as the column compares; none when they share none.
    std::optional<wxString> CommonRefn(int viewId);
    // Rebuilds the source's view 0 in one transaction: the distinct units of view viewId that exist, or
    // every person (INDI) for 0, numbered maxUnit + 1, + 2, ... in unit-id order. Answers the count.
    long long NumberSourceUnits(int viewId, long long maxUnit);

    // The possible duplicates: target persons whose first date, surname and given name (a null read as
    // empty) equal those of a unit of the source's view 0, each incoming unit matching at most one target
    // unit. Both lists are read in binary order and merged by code points. The matches replace view -3 of
    // the target, in one transaction; answers their number.
    int CollectDuplicates();
    // The review view: id maxView + 1 named "<word> <id>" (author "V2004"), which receives the members of
    // view -3. Answers its id.
    long long MakeReviewView(long long maxView, const wxString& word);

    // The fetch, in this order, inside a transaction the caller holds on the target:
    // the source's sources and groups under shifted ids, the units of view 0 under their new ids,
    void CopySourcesGroupsAndUnits(const JoinIds& ids);
    // units moved to the target group of the same name (compared without regard to case) and the imported
    // groups no unit uses deleted,
    void MergeGroups(const JoinIds& ids);
    // the notices of the units taken, MediaTitle included,
    void CopyNotices(const JoinIds& ids);
    // the relations between two units taken (the family tables are then marked stale),
    void CopyRelations(const JoinIds& ids);
    // every reference to an imported source whose note equals that of a target source (without regard to
    // case) moved to the target's, and the imported sources nothing uses deleted,
    void MergeSources(const JoinIds& ids);
    // the new units made members of the import view, made first (named by the source's path) when there is
    // none. Answers the import view.
    long long FillImportView(const JoinIds& ids, long long importView, long long lastUnit,
                             const wxString& sourcePath);

    // A text longer than kLongestCopiedText is cut to it as it is copied: a cell of hundreds of megabytes
    // would otherwise reach the list, the duplicate search and every later reader whole. Shorter texts are
    // copied whole, whatever the column's declared width: the import stores them so. Before the copy: how
    // many cells of each column of the units, notices, relations and groups taken will be cut (columns
    // without a cut left out).
    struct CutColumn {
        wxString table, column;
        int width = 0;
        long long cells = 0;
    };
    std::vector<CutColumn> CountCutCells();

private:
    // The length a text of the column is cut to.
    static int Width(const wxString& table, const wxString& column);
    // The column of the source row A, cut to its width.
    wxString Capped(const wxString& table, const wxString& column);
    wxString CappedList(const wxString& table, const std::vector<const char*>& columns);

    // Imported ids mapped to the target ids of the same text, through a temporary table that an UPDATE ...
    // FROM joins on the imported id.
    void FillIdMap(const std::vector<family::SameTextIds>& ids);

    db::Connection& m_target;
    db::Connection& m_source;
};
