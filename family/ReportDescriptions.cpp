/*
 * Keeps the rows of the Reports table: lists and reads them, saves their texts, records the table
 * range of a numbering and finds where the next one may start. Saving and recording write
 * different columns, apart from the proband, which both set. A report therefore needs its row
 * saved first, as recording only updates an existing one.
 */
#include "family/ReportDescriptions.h"

#include <algorithm>

#include "core/PathArray.h"
#include "platform/db/Connection.h"

namespace {

ReportDescription ReadRow(const db::Recordset& rs) {
    ReportDescription row;
    row.reportId = db::VariantToInt(rs[0]);
    row.description = db::VariantToString(rs[1]);
    row.subjectId = db::VariantToInt(rs[2]);
    row.noteText = db::VariantToString(rs[3]);
    row.firstTable = db::VariantToInt(rs[4]);
    row.lastTable = db::VariantToInt(rs[5]);
    return row;
}

// Ends in a space so that a WHERE or ORDER BY can be appended. ReadRow takes the columns by
// position, so a change of order here must be made there too.
constexpr const char* kColumns =
    "SELECT ReportId, Description, SubjectId, NoteText, FirstTableNumber, LastTableNumber FROM Reports ";

}  // namespace

std::vector<ReportDescription> ReportDescriptions::List() {
    std::vector<ReportDescription> rows;
    for (db::Recordset rs = m_c.Query(wxString(kColumns) + "ORDER BY ReportId"); !rs.IsEOF(); rs.MoveNext())
        rows.push_back(ReadRow(rs));
    return rows;
}

std::vector<ReportRecord> ReportDescriptions::Records() {
    std::vector<ReportRecord> reports;
    for (db::Recordset rs = m_c.Query(
             "SELECT ReportId, FirstTableNumber, LastTableNumber, SubjectId, Description, NoteText, "
             "MediaFilename, MediaTitle, CreateDate FROM Reports ORDER BY ReportId");
         !rs.IsEOF(); rs.MoveNext()) {
        // Both lambdas hold rs by reference and so read whichever row it stands on.
        const auto number = [&rs](int column) { return rs.Field(column).AsInt64(); };
        const auto text = [&rs](int column) { return db::VariantToString(rs.Field(column)); };
        // The braces fill ReportRecord in the order its members are declared, which the SELECT
        // above follows; it is not the order of kColumns.
        reports.push_back(
            {number(0), number(1), number(2), number(3), text(4), text(5), text(6), text(7), text(8)});
    }
    return reports;
}

std::optional<ReportDescription> ReportDescriptions::Read(int reportId) {
    db::Recordset rs = m_c.Query(wxString(kColumns) + "WHERE ReportId = ?", {reportId});
    if (rs.IsEOF())
        return std::nullopt;
    return ReadRow(rs);
}

int ReportDescriptions::Save(int reportId, int subjectId, const wxString& name, const wxString& note) {
    CPathArray row;
    row.AddInt("SubjectId", subjectId);
    row.AddString("Description", name);
    row.AddString("NoteText", note);
    // An id of 0 skips the update. An update that reaches no row falls through to the insert, and
    // the caller must then go on with the returned id, not the one it passed.
    if (reportId != 0 && row.Update(m_c, "Reports", "ReportId", reportId) > 0)
        return reportId;
    return static_cast<int>(row.AddNew(m_c, "Reports"));
}

void ReportDescriptions::RecordNumbering(int reportId, int firstTable, int lastTable, int subjectId,
                                         const wxString& time) {
    // The values are bound in placeholder order, with reportId last. An id without a row changes
    // nothing and raises no error.
    m_c.Execute(
        "UPDATE Reports SET FirstTableNumber = ?, LastTableNumber = ?, SubjectId = ?, WorkFamilyDate = ? "
        "WHERE ReportId = ?",
        {firstTable, lastTable, subjectId, time, reportId});
}

void ReportDescriptions::RemoveAll() {
    m_c.Execute("DELETE FROM Reports");
}

int ReportDescriptions::NextFreeTable() {
    const int saved = db::VariantToInt(m_c.QueryValue("SELECT max(LastTableNumber) FROM Reports"));
    const int numbered = db::VariantToInt(m_c.QueryValue("SELECT max(TableNumber) FROM WorkFamily"));
    // Each maximum is null for an empty table and counts as 0, so the first number ever is 1. With
    // saved ranges up to 120 and work tables up to 135, the answer is 136.
    return std::max({saved, numbered, 0}) + 1;
}
