#pragma once
// The reads of the GEDCOM export over one family database, or one person set of it, that no store keeps: the
// saved family query and what the export asks of it, and the measures of the person pass. The persons,
// notices, adoptions, families and sources come from their stores. A database error reaches the caller as
// db::DbError.
#include <unordered_set>
#include <utility>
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

    // The lowest and the highest UnitId of the database; 0 and -1 when it has no units.
    std::pair<long long, long long> UnitIdRange();
    // Every unit of the database, at least 1: the measure of the person pass's progress.
    int UnitCountForProgress();
    // The wives of all marriages: a parent of unknown sex among them is a mother.
    std::unordered_set<int> Wives();
    bool IsMarriedCouple(int husbandId, int wifeId);
    // The rows of the saved family query by FamilyId.
    RecordCursor<FamilyMarriageTexts> Marriages();
    // The sources the exported units, notices and relations cite (all sources for the whole database).
    std::unordered_set<long long> CitedSourceIds();

private:
    db::Connection& m_c;
    int m_nViewId;
};
