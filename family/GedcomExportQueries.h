#pragma once
// What of the GEDCOM export over one family database, or one person set of it, no store keeps: the saved
// family query and its rows. The persons, notices, adoptions, marriages, families and sources come from their
// stores. A database error reaches the caller as db::DbError.
#include <wx/string.h>

#include "family/RecordCursor.h"
#include "family/RowText.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

// A row of the saved family query: the family and its couple's marriage row, all empty and 0 for a family
// without one.
struct FamilyMarriageTexts {
    long long FamilyId = 0;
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

    // The rows of the saved family query by FamilyId; a family whose couple has two marriages at the
    // family's orders has a row for each, in no particular order.
    RecordCursor<FamilyMarriageTexts> Marriages();
    // Of such a family's rows, the nth (from 0) by RelationId: the one the nth family of those orders takes
    // (family/Couples.h).
    RecordCursor<FamilyMarriageTexts> MarriageOfFamily(long long familyId, size_t nth);

private:
    db::Connection& m_c;
    int m_nViewId;
};
