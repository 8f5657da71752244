/*
 * Reads and edits the Sources table and the SourceId columns that point to it from the three
 * citing tables. Most calls are a single statement; Remove and Merge change the citations first
 * and the source last, inside one JoinedTransaction. The readers of whole notes share one prepared
 * SELECT and differ in whether they copy the texts.
 */
#include "family/SourceNotes.h"

#include "family/JoinedTransaction.h"
#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "platform/db/Connection.h"

namespace {

// The tables whose rows can cite a source.
const char* const kCitingTables[] = {"Units", "Notices", "Relations"};

// Looks at no citations itself, so the callers must have cleared or moved them before, in the same
// transaction.
long long DeleteRow(db::Connection& connection, long long sourceId) {
    return connection.Execute("DELETE FROM Sources WHERE SourceId = ?", {db::Value(sourceId)});
}

}  // namespace

std::optional<SourceRecord> SourceNotes::Source(int sourceId) {
    return RecordById<SourceRecord>(m_c, "Sources", "SourceId", sourceId);
}

std::vector<SourceRecord> SourceNotes::All() {
    std::vector<SourceRecord> all;
    for (db::Recordset rs =
             m_c.Query(wxString("SELECT ") + SourceRecord::kColumns + " FROM Sources ORDER BY SourceId");
         !rs.IsEOF(); rs.MoveNext())
        all.push_back(SourceRecord::FromRow(rs));
    return all;
}

// A source whose note is null reads as empty too, so the result does not tell it from a missing
// source.
wxString SourceNotes::Note(int sourceId) {
    return db::VariantToString(
        m_c.QueryValue("SELECT SourceNote FROM Sources WHERE SourceId = ?", {sourceId}));
}

// The limit is kept by the loop, not by the SQL. The id in the ordering settles the order of equal
// notes, so the same sources come first each time. An empty prefix matches every note that is not
// null.
std::vector<SourceRecord> SourceNotes::BeginningWith(const wxString& prefix, size_t limit) {
    std::vector<SourceRecord> found;
    // The Unicode like() folds case.
    for (db::Recordset rs = m_c.Query(wxString("SELECT ") + SourceRecord::kColumns +
                                          " FROM Sources WHERE SourceNote LIKE ? ESCAPE '\\' "
                                          "ORDER BY SourceNote COLLATE PELLORAN, SourceId",
                                      {db::EscapeLike(prefix) + "%"});
         !rs.IsEOF() && (limit == 0 || found.size() < limit); rs.MoveNext())
        found.push_back(SourceRecord::FromRow(rs));
    return found;
}

// Ordering by id makes the first row the lowest id. Null equals nothing in SQL, so a source that
// Add stored with an empty note is not found here.
int SourceNotes::FindByNote(const wxString& note) {
    return db::VariantToInt(
        m_c.QueryValue("SELECT SourceId FROM Sources WHERE SourceNote = ? ORDER BY SourceId", {note}));
}

int SourceNotes::Add(const wxString& note) {
    db::ColumnValues columns;
    columns.Set("SourceNote", db::Value::TextOrNull(note));
    return static_cast<int>(m_c.InsertRow("Sources", columns));
}

void SourceNotes::SetNote(int sourceId, const wxString& note) {
    // Written the same way as in Add, so that an empty note has one form in the table, null.
    m_c.Execute("UPDATE Sources SET SourceNote = ? WHERE SourceId = ?",
                {db::Value::TextOrNull(note), sourceId});
}

SourceNotes::Uses SourceNotes::UsesOf(int sourceId) {
    int counts[3] = {};
    for (size_t i = 0; i < std::size(kCitingTables); ++i)
        counts[i] = db::VariantToInt(m_c.QueryValue(
            wxString::Format("SELECT count(*) FROM %s WHERE SourceId = ?", kCitingTables[i]), {sourceId}));
    // The counts stand in the order of kCitingTables, which must stay the order of the members of
    // Uses. A fourth table would also need a larger array.
    return {counts[0], counts[1], counts[2]};
}

long long SourceNotes::Remove(long long sourceId) {
    // A citation that names a deleted source would name nothing.
    JoinedTransaction transaction(m_c);
    // A source cited by one unit and two notices gives 4: three citations cleared and the source's
    // own row.
    long long changed = 0;
    for (const char* table : kCitingTables)
        changed += m_c.Execute(wxString::Format("UPDATE %s SET SourceId = NULL WHERE SourceId = ?", table),
                               {db::Value(sourceId)});
    changed += DeleteRow(m_c, sourceId);
    transaction.Commit();
    return changed;
}

long long SourceNotes::Merge(long long keep, long long drop) {
    JoinedTransaction transaction(m_c);
    long long moved = 0;
    for (const char* table : kCitingTables)
        moved += m_c.Execute(wxString::Format("UPDATE %s SET SourceId = ? WHERE SourceId = ?", table),
                             {db::Value(keep), db::Value(drop)});
    // The deletion is not added to the result, unlike in Remove: three citations moved give 3.
    // With nothing moved the result is 0 and the source stays.
    if (moved > 0)
        DeleteRow(m_c, drop);
    transaction.Commit();
    return moved;
}

long long SourceNotes::LargestIdGiven() {
    return family::LargestIdGiven(m_c, "Sources", "SourceId");
}

std::vector<family::SameTextIds> SourceNotes::SameNoteBelow(long long first) {
    return family::SameTextBelow(m_c, "Sources", "SourceId", "SourceNote", first);
}

std::vector<SourceRecord> SourceNotes::OfUnit(int unitId) {
    std::vector<SourceRecord> found;
    // The same id is bound four times, once for each question mark. A relation counts from either
    // side here, whereas CitedIds takes side A only.
    for (db::Recordset rs = m_c.Query(
             wxString("SELECT ") + SourceRecord::kColumns +
                 " FROM Sources WHERE SourceId IN (SELECT SourceId FROM Units WHERE UnitId = ? "
                 "UNION SELECT SourceId FROM Notices WHERE UnitId = ? "
                 "UNION SELECT SourceId FROM Relations WHERE UnitIdA = ? OR UnitIdB = ?) ORDER BY SourceId",
             {unitId, unitId, unitId, unitId});
         !rs.IsEOF(); rs.MoveNext())
        found.push_back(SourceRecord::FromRow(rs));
    return found;
}

std::unordered_set<long long> SourceNotes::CitedIds(int viewId) {
    wxString sql = "SELECT SourceId FROM Sources";
    if (viewId > 0) {
        // This text is joined straight to the word UNION, so what MemberSql returns must end where
        // a new SQL word can begin. Selecting from Sources rather than from the citations leaves
        // out cited ids that no source has.
        const wxString units = PersonSets::MemberSql("UnitId", viewId);
        sql += " WHERE SourceId IN (SELECT SourceId FROM Units WHERE " + units +
               "UNION SELECT SourceId FROM Notices WHERE " + units +
               "UNION SELECT SourceId FROM Relations WHERE " + PersonSets::MemberSql("UnitIdA", viewId) + ")";
    }
    std::unordered_set<long long> ids;
    for (db::Statement rows = m_c.Prepare(sql); rows.Step();)
        ids.insert(rows.FieldInt(0));
    return ids;
}

// The one statement behind NotesById and NoteValuesById, so both give the same rows in the same
// order; the columns are id, then note.
db::Statement SourceNotes::PrepareNotesById() {
    return m_c.Prepare(wxString("SELECT ") + SourceTexts::kColumns + " FROM Sources ORDER BY SourceId");
}

RecordCursor<SourceTexts> SourceNotes::NotesById() {
    return RecordCursor<SourceTexts>(PrepareNotesById());
}

// Copies every note into memory, so the result stays valid after the statement is gone, unlike the
// records of NotesById.
std::vector<SourceNotes::NoteById> SourceNotes::NoteValuesById() {
    std::vector<NoteById> notes;
    for (db::Statement s = PrepareNotesById(); s.Step();)
        notes.push_back({s.FieldInt(0), s.Field(1).AsString()});
    return notes;
}

std::vector<long long> SourceNotes::Ids() {
    std::vector<long long> ids;
    for (db::Recordset rs = m_c.Query("SELECT SourceId FROM Sources ORDER BY SourceId"); !rs.IsEOF();
         rs.MoveNext())
        ids.push_back(rs.Field(0).AsInt64());
    return ids;
}
