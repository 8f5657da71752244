#pragma once
// The shared source notes of a database (table Sources) and their citations by units, notices and
// relations: found, read, added, changed and removed. Every call throws db::DbError on a database error.
#include <optional>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"
#include "family/RowRecords.h"
#include "family/TableIds.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

class SourceNotes {
public:
    explicit SourceNotes(db::Connection& connection) : m_c(connection) {}

    std::optional<SourceRecord> Source(int sourceId);
    // Every source in the order of their ids.
    std::vector<SourceRecord> All();
    // The same, the notes as stored, for a writer that passes them on.
    RecordCursor<SourceTexts> NotesById();
    // The same, each note as a value reads it (a blob that is no UTF-8 text one character a byte), the ids
    // read whole (64 bits).
    struct NoteById {
        long long sourceId = 0;
        wxString note;
    };
    std::vector<NoteById> NoteValuesById();
    // The ids alone, in order, read whole (64 bits).
    std::vector<long long> Ids();
    // The note of a source; empty when there is no such source.
    wxString Note(int sourceId);
    // The sources whose note begins with `prefix` (without regard to case; its own % and _ match themselves),
    // in the order of their notes (collation PELLORAN), then of their ids; at most `limit` of them, 0 for
    // all.
    std::vector<SourceRecord> BeginningWith(const wxString& prefix, size_t limit);
    // The oldest source with exactly this note; 0 when there is none.
    int FindByNote(const wxString& note);
    // A new source (an empty note is stored as null): its id.
    int Add(const wxString& note);
    void SetNote(int sourceId, const wxString& note);

    // How many rows cite the source, by citing table.
    struct Uses {
        int units = 0, notices = 0, relations = 0;
        int Total() const { return units + notices + relations; }
    };
    Uses UsesOf(int sourceId);
    // Clears every citation of the source (their citation texts stay) and deletes it, all or nothing: the
    // rows changed, the deletion included.
    long long Remove(long long sourceId);
    // Moves every citation of `drop` to `keep`, all or nothing: the citations moved. `drop` is deleted only
    // when something cited it.
    long long Merge(long long keep, long long drop);

    // The largest source id present or handed out before, whichever is higher (family/TableIds.h), read
    // whole.
    long long LargestIdGiven();
    // The sources from id `first` up whose note equals that of a source below it without regard to case, each
    // with the first such source: the sources a copy brought paired with those that were there.
    std::vector<family::SameTextIds> SameNoteBelow(long long first);

    // The sources the unit's row, its notices and its relations cite, each once, by id.
    std::vector<SourceRecord> OfUnit(int unitId);
    // The ids, read whole, of the sources the units of the person set viewId cite in their rows, their
    // notices and the relations whose side A they stand on; of every source, cited or not, for viewId 0 (the
    // whole database).
    std::unordered_set<long long> CitedIds(int viewId);

private:
    db::Statement PrepareNotesById();

    db::Connection& m_c;
};
