#pragma once
// The reads of one unit: its row, as stored or as a person of the lists, trees and reports, and with its
// notices (their own reads: family/NoticeReads.h); and of every unit at once, whole or as the kinship index
// takes them. Every read throws db::DbError; the caller decides how a failure is shown.
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/DataPerson.h"
#include "core/ListPerson.h"
#include "family/FamilyRecords.h"
#include "family/RowRecords.h"
#include "family/StoredRecords.h"
#include "family/UnitName.h"

namespace db {
class Connection;
class Recordset;
class Statement;
}  // namespace db

// A unit's id with its sex text as stored.
struct UnitSex {
    int UnitId = 0;
    wxString Sex;

    static const char kColumns[];
    static UnitSex FromRow(const db::Statement& row);
};

// A unit's id with its sex and tag texts as stored.
struct UnitSexAndTag {
    int UnitId = 0;
    wxString Sex;
    wxString Tag;

    static const char kColumns[];
    static UnitSexAndTag FromRow(const db::Statement& row);
};

// A unit with its notices in notice order.
struct UnitWithNotices {
    CDataPerson unit;
    std::vector<NoticeRecord> notices;
};

class UnitReads {
public:
    explicit UnitReads(db::Connection& connection) : m_c(connection) {}

    bool Exists(int unitId);
    // Above 0 while the unit is lent to another database (its CheckOutId, 0 for null); none when the unit has
    // no row.
    std::optional<int> CheckoutId(int unitId);
    // True when some unit is lent under the lending id checkoutId.
    bool AnyLentUnder(long long checkoutId);
    // The largest unit id, 0 in an empty database.
    int LargestUnitId();
    // The lowest and the highest unit id, read whole (64 bits); 0 and -1 in an empty database, so that a walk
    // from the one to the other visits nothing.
    std::pair<long long, long long> UnitIdRange();
    // The largest unit id present or handed out before, whichever is higher (family/TableIds.h), read whole:
    // the id after it is the next one free for good.
    long long LargestIdGiven();
    // The rows of the units above unitId, as ListRow reads them, in unit-id order.
    std::vector<CListPerson> ListRowsAbove(long long unitId);

    // The unit's name columns and sex; none when there is no row.
    std::optional<family::UnitName> Name(int unitId);
    // The unit's own citation and protection; none when there is no row.
    struct Citation {
        wxString privacy;
        int sourceId = 0;
        wxString sourceText;
    };
    std::optional<Citation> CitationOf(int unitId);
    // The unit's row as stored; none when there is no row.
    std::optional<UnitRecord> Unit(int unitId);
    // The unit row as a person list holds it; none when there is no row.
    std::optional<CListPerson> ListRow(int unitId);
    // Reads the unit row into person; with allColumns also the private text, REFN, source and creation
    // date. False when there is no row: person keeps its fields.
    bool Read(int unitId, CDataPerson& person, bool allColumns);
    // The Units columns ReadColumns takes, in its order (UnitRecord's): "SELECT " + kUnitColumns + " FROM
    // Units ...".
    static const char* const kUnitColumns;
    // The current row of a recordset over kUnitColumns, columns taken by place.
    static void ReadColumns(const db::Recordset& row, CDataPerson& person, bool allColumns);
    // The unit row with the unit's notices in notice order; none when there is no row.
    std::optional<UnitWithNotices> WithNotices(int unitId);
    // The units a population-register file may list: born on a full date (eight digits) from 1870 on, in
    // the order of their names. Units of every tag whose FirstDate is a full date after the text "1870";
    // without withDead only those without LastDate; with viewId above 0 only those of that person set. By
    // surname, then given names, in the connection's PELLORAN order.
    struct RegisterCandidate {
        wxString userRefn, firstDate, firstTag, lastDate, surname, prefix, givenname;
    };
    std::vector<RegisterCandidate> RegisterCandidates(bool withDead, int viewId);
    // The units of a range of ids by UnitId, members of the person set viewId (0: all units): the range is
    // given to Restart(first, last), both included, once for each range read.
    RecordCursor<UnitTexts> TextsInRange(int viewId);
    // Every unit row, whole (64-bit numbers included), by UnitId, its texts as stored; and their number.
    RecordCursor<StoredUnit> Stored();
    long long Count();
    // Every person (Tag "INDI") with its sex, by UnitId.
    RecordCursor<UnitSex> PersonSexes();
    // Every unit of any type with its sex and tag, by UnitId.
    RecordCursor<UnitSexAndTag> SexesAndTags();
    // The name parts of every unit row by UnitId, the UnitId as the key.
    std::vector<NamePartsRow> NamePartsById();
    // The birth dates (FirstDate as family::DateKey gives it) of the units, by unit id; a unit without one,
    // or without a row, is left out.
    std::unordered_map<int, int> BirthDates(std::vector<int> unitIds);

private:
    db::Connection& m_c;
};
