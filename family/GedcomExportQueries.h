#pragma once
// What of the GEDCOM export over one family database, or one person set of it, no store keeps: the saved
// family query, and the marriage rows the families' lines are written from. The persons, notices,
// adoptions, families and sources come from their stores. A database error reaches the caller as
// db::DbError.
#include <wx/string.h>

#include "family/Couples.h"
#include "family/RecordCursor.h"
#include "family/RowText.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

// The texts of a marriage row that a family's lines give.
struct FamilyMarriageTexts {
    long long RelationId = 0;
    RowText Description;
    RowText Tag;
    RowText NoteText;
    RowText BeginFromDatePrefix;
    RowText BeginFromDate;
    RowText BeginToDate;
    RowText BeginType;
    RowText BeginPlace;
    RowText EndFromDatePrefix;
    RowText EndFromDate;
    RowText EndToDate;
    RowText EndType;
    RowText EndPlace;
    RowText SourceText;
    long long SourceId = 0;

    static const char kColumns[];
    static FamilyMarriageTexts FromRow(const db::Statement& row);
};

class GedcomExportQueries {
public:
    // viewId 0: the whole database.
    GedcomExportQueries(db::Connection& connection, int viewId) : m_c(connection), m_nViewId(viewId) {}

    // The saved family query: per family of WorkFamily the couple's marriage row and its source.
    static wxString ExportViewSql(int viewId);
    // Makes the saved query again, for this person set (other tools read it too).
    void CreateExportView();

    // The marriage rows the export may write, as the saved query joins them: every one, or of a person set
    // those whose two persons are both in it. In no particular order: the families take theirs through
    // family::FamilyMarriages, one read for all, where the saved query reads a couple's rows again for each
    // of its families.
    RecordCursor<family::CoupleMarriage> MarriageRows();
    // The texts of one marriage row: Restart the cursor with its RelationId, then read the one record.
    RecordCursor<FamilyMarriageTexts> MarriageTexts();

private:
    db::Connection& m_c;
    int m_nViewId;
};
