/*
 * Reads Units rows in three forms: single values and records, whole lists held in vectors, and
 * cursors over a prepared statement that the caller steps through. Reads that fill a person share
 * kUnitColumns and ReadColumns, which take columns by place, so the select list and the mapping
 * must change together. Read applies them to one id, and ListRow and WithNotices build on Read. A
 * cursor works on the connection it was prepared on, which must stay open while rows are taken.
 */
#include "family/UnitReads.h"

#include <algorithm>
#include <string>

#include "family/CollatedRanks.h"
#include "family/Couples.h"
#include "family/NoticeReads.h"
#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "family/RelationTags.h"
#include "family/TableIds.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

namespace {

// Null is tested before the conversion, so a unit without a creation date gets the null date and
// not some real day.
pf::OleDateTime ToOleDate(const db::Value& v) {
    if (v.IsNull())
        return pf::OleDateTime::MakeNull();
    return pf::OleDateTime::FromDateTime(v.AsDateTime());
}

// The register's units are found through the index of their first dates, which lists them in no order of the
// file: in SQLite's default page cache of a few megabytes every unit would be read from the file again.
constexpr int kRegisterReadCacheKiB = 64 * 1024;

}  // namespace

bool UnitReads::Exists(int unitId) {
    return !m_c.Query("SELECT UnitId FROM Units WHERE UnitId = ?", {unitId}).IsEOF();
}

std::optional<int> UnitReads::CheckoutId(int unitId) {
    db::Recordset rs = m_c.Query("SELECT CheckOutId FROM Units WHERE UnitId = ?", {unitId});
    if (rs.IsEOF())
        return std::nullopt;
    return db::VariantToInt(rs[0]);
}

// The selected constant is never null, so a null value can only mean that no row matched. LIMIT 1
// ends the search at the first lent unit.
bool UnitReads::AnyLentUnder(long long checkoutId) {
    return !m_c.QueryValue("SELECT 1 FROM Units WHERE CheckOutId = ? LIMIT 1", {checkoutId}).IsNull();
}

// Only rows still present count: when units 1 to 5 exist and 5 is deleted, this falls to 4, while
// LargestIdGiven stays at 5. Take that one when choosing an id that must be new.
int UnitReads::LargestUnitId() {
    return db::VariantToInt(m_c.QueryValue("SELECT max(UnitId) FROM Units"));
}

std::pair<long long, long long> UnitReads::UnitIdRange() {
    // Apart, each is read at one end of the key; together they were a scan of the table.
    db::Statement range =
        m_c.Prepare("SELECT (SELECT min(UnitId) FROM Units), (SELECT max(UnitId) FROM Units)");
    // A SELECT without FROM yields one row even when the table is empty, so emptiness shows as a
    // null minimum and not as a missing row.
    if (!range.Step() || range.FieldIsNull(0))
        return {0, -1};
    return {range.FieldInt(0), range.FieldInt(1)};
}

long long UnitReads::LargestIdGiven() {
    return family::LargestIdGiven(m_c, "Units", "UnitId");
}

// The bound is exclusive: given 10, the list starts with the first unit above 10. Passing the
// largest id known before units were added gives just the units with higher ids.
std::vector<CListPerson> UnitReads::ListRowsAbove(long long unitId) {
    static const std::string sql =
        std::string("SELECT ") + kUnitColumns + " FROM Units WHERE UnitId > ? ORDER BY UnitId";
    std::vector<CListPerson> rows;
    for (db::Recordset rs = m_c.Query(sql.c_str(), {unitId}); !rs.IsEOF(); rs.MoveNext()) {
        // The element is created first and filled in place, which saves copying a person with all
        // its texts.
        rows.emplace_back();
        ReadColumns(rs, rows.back(), true);
    }
    return rows;
}

std::optional<family::UnitName> UnitReads::Name(int unitId) {
    db::Recordset rs =
        m_c.Query("SELECT Givenname, Prefix, Surname, Postfix, Sex FROM Units WHERE UnitId = ?", {unitId});
    if (rs.IsEOF())
        return std::nullopt;
    family::UnitName name;
    name.givenName = db::VariantToString(rs[0]);
    name.prefix = db::VariantToString(rs[1]);
    name.surname = db::VariantToString(rs[2]);
    name.postfix = db::VariantToString(rs[3]);
    name.sex = db::VariantToString(rs[4]);
    return name;
}

std::optional<UnitReads::Citation> UnitReads::CitationOf(int unitId) {
    db::Recordset rs =
        m_c.Query("SELECT privacy, SourceId, SourceText FROM Units WHERE UnitId = ?", {unitId});
    if (rs.IsEOF())
        return std::nullopt;
    Citation citation;
    citation.privacy = rs.FieldText(0);
    // A null SourceId becomes 0, so 0 means that the unit cites no source record; the source text
    // may still be filled.
    citation.sourceId = db::VariantToInt(rs[1]);
    citation.sourceText = rs.FieldText(2);
    return citation;
}

// The columns named and taken by place: a report reads a unit row for every person it writes, and finding
// nineteen columns by name in a "SELECT *" row cost more than the read itself.
const char* const UnitReads::kUnitColumns = UnitRecord::kColumns;

std::optional<UnitRecord> UnitReads::Unit(int unitId) {
    return RecordById<UnitRecord>(m_c, "Units", "UnitId", unitId);
}

// The statement selects the full column list whatever allColumns says; the flag only decides how
// much of the row is copied into person.
bool UnitReads::Read(int unitId, CDataPerson& person, bool allColumns) {
    static const std::string sql = std::string("SELECT ") + kUnitColumns + " FROM Units WHERE UnitId = ?";
    db::Recordset rs = m_c.Query(sql.c_str(), {unitId});
    if (rs.IsEOF())
        return false;
    ReadColumns(rs, person, allColumns);
    return true;
}

void UnitReads::ReadColumns(const db::Recordset& rs, CDataPerson& person, bool allColumns) {
    using db::VariantToInt;
    person.UnitId = VariantToInt(rs[0]);
    person.Tag = rs.FieldText(1);
    person.Sex = rs.FieldText(2);
    person.Privacy = rs.FieldText(3);
    // Null ids become 0 here and for GroupId and SourceId, so the fields cannot tell a stored 0
    // from null.
    person.CheckoutId = VariantToInt(rs[4]);
    person.Prefix = rs.FieldText(5);
    person.GivenName = rs.FieldText(6);
    person.Surname = rs.FieldText(7);
    person.Postfix = rs.FieldText(8);
    person.FirstTag = rs.FieldText(9);
    person.FirstDate = rs.FieldText(10);
    person.LastTag = rs.FieldText(11);
    person.LastDate = rs.FieldText(12);
    person.GroupId = VariantToInt(rs[13]);
    // Without allColumns these five fields keep what person held before: an object reused for
    // another unit would still carry the previous unit's private text and source.
    if (allColumns) {
        person.PrivateText = rs.FieldText(14);
        person.UserREFN = rs.FieldText(15);
        person.SourceId = VariantToInt(rs[16]);
        person.SourceText = rs.FieldText(17);
        person.CreateDate = ToOleDate(rs[18]);
    }
}

std::optional<CListPerson> UnitReads::ListRow(int unitId) {
    CListPerson person;
    // The list shows the user's own reference number too, which only the full column set holds.
    if (!Read(unitId, person, true))
        return std::nullopt;
    return person;
}

// A unit without a row returns before its notices are looked for. The row and the notices are
// separate reads, so a caller that needs both from one state of the database holds a transaction
// open around the call.
std::optional<UnitWithNotices> UnitReads::WithNotices(int unitId) {
    UnitWithNotices unit;
    if (!Read(unitId, unit.unit, true))
        return std::nullopt;
    unit.notices = NoticeReads(m_c).OfUnit(unitId);
    return unit;
}

std::vector<UnitReads::RegisterCandidate> UnitReads::RegisterCandidates(bool withDead, int viewId) {
    // The dates are compared as text: '18700101' is longer than '1870' and sorts after it,
    // '18691231' sorts before it. The length test then drops partial dates such as '1871' or
    // '187105'.
    wxString sql =
        "SELECT UserREFN, FirstDate, FirstTag, LastDate, Surname, Prefix, Givenname, UnitId FROM Units "
        "WHERE FirstDate IS NOT NULL AND FirstDate > '1870' AND length(FirstDate) = 8";
    db::Params params;
    if (!withDead)
        sql += " AND LastDate IS NULL";
    // The placeholder and its value are added together, so the parameter list matches the
    // statement with or without a person set.
    if (viewId > 0) {
        sql += " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
        params.push_back(viewId);
    }
    const db::ScopedPageCache cache(m_c, kRegisterReadCacheKiB);
    // Sorted here by the names' places, the key last, so that namesakes come in one order every time.
    const CollatedRanks surnames(m_c, "Surname"), givennames(m_c, "Givenname");
    // The ranks stand in for the collated names, so that the sort compares numbers and not texts.
    struct Row {
        long long surname, givenname, unit;
        RegisterCandidate candidate;
    };
    std::vector<Row> rows;
    for (db::Recordset rs = m_c.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        rows.push_back({surnames.Of(rs[4]),
                        givennames.Of(rs[6]),
                        rs[7].AsInt64(),
                        {db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2]),
                         db::VariantToString(rs[3]), db::VariantToString(rs[4]), db::VariantToString(rs[5]),
                         db::VariantToString(rs[6])}});
    // Two units with equal surname and given name ranks, ids 31 and 12, come out as 12, 31. The id
    // makes the order total, which std::sort needs for a repeatable result, as it does not keep
    // equal elements in place.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.surname != b.surname)
            return a.surname < b.surname;
        if (a.givenname != b.givenname)
            return a.givenname < b.givenname;
        return a.unit < b.unit;
    });
    std::vector<RegisterCandidate> candidates;
    candidates.reserve(rows.size());
    // The texts are moved out, so rows holds only emptied candidates from here on.
    for (Row& row : rows)
        candidates.push_back(std::move(row.candidate));
    return candidates;
}

RecordCursor<UnitTexts> UnitReads::TextsInRange(int viewId) {
    // ORDER BY is appended without a space of its own and leans on the where text to end in one.
    return RecordCursor<UnitTexts>(m_c.Prepare(wxString("SELECT ") + UnitTexts::kColumns + " FROM Units " +
                                               PersonSets::UnitRangeWhereSql(viewId) + "ORDER BY UnitId"));
}

RecordCursor<StoredUnit> UnitReads::Stored() {
    return StoredRecords<StoredUnit>(
        m_c, "Units",
        m_c.Prepare(wxString("SELECT ") + StoredUnit::kColumns + " FROM Units ORDER BY UnitId"));
}

long long UnitReads::Count() {
    return m_c.QueryValue("SELECT count(*) FROM Units").AsInt64();
}

// FromRow takes these by place, so a change of their order needs the same change there; the same
// holds for UnitSexAndTag.
const char UnitSex::kColumns[] = "UnitId, Sex";

UnitSex UnitSex::FromRow(const db::Statement& row) {
    return {static_cast<int>(row.FieldInt(0)), row.FieldText(1)};
}

const char UnitSexAndTag::kColumns[] = "UnitId, Sex, Tag";

UnitSexAndTag UnitSexAndTag::FromRow(const db::Statement& row) {
    return {static_cast<int>(row.FieldInt(0)), row.FieldText(1), row.FieldText(2)};
}

RecordCursor<UnitSex> UnitReads::PersonSexes() {
    static const wxString sql = wxString("SELECT ") + UnitSex::kColumns + " FROM Units WHERE " +
                                family::PersonUnitSql() + " ORDER BY UnitId";
    return RecordCursor<UnitSex>(m_c.Prepare(sql));
}

RecordCursor<UnitSexAndTag> UnitReads::SexesAndTags() {
    return RecordCursor<UnitSexAndTag>(
        m_c.Prepare(wxString("SELECT ") + UnitSexAndTag::kColumns + " FROM Units ORDER BY UnitId"));
}

std::vector<NamePartsRow> UnitReads::NamePartsById() {
    std::vector<NamePartsRow> rows;
    // UnitId fills the first two places, because the key of a unit's name row is the unit's id
    // itself.
    for (db::Recordset rs = m_c.Query(
             "SELECT UnitId, UnitId, Prefix, Givenname, Surname, Postfix FROM Units ORDER BY UnitId");
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back(NamePartsRow::FromRow(rs));
    return rows;
}

// The list is taken by value because it is sorted here. FirstDate may come from a christening when
// the unit has no birth notice (see UpdateUnitEvents), and it is returned as the birth date all
// the same.
std::unordered_map<int, int> UnitReads::BirthDates(std::vector<int> unitIds) {
    std::unordered_map<int, int> births;
    // unique drops only neighbouring equals, so the sort must come first: 7, 3, 7 becomes 3, 7.
    std::sort(unitIds.begin(), unitIds.end());
    unitIds.erase(std::unique(unitIds.begin(), unitIds.end()), unitIds.end());
    // A few hundred ids to a statement; the ids are numbers, never text from outside.
    constexpr size_t kIdsPerRead = 500;
    // 1200 ids make three statements of 500, 500 and 200. An empty list runs none, so the IN list
    // is never empty.
    for (size_t from = 0; from < unitIds.size(); from += kIdsPerRead) {
        wxString ids;
        for (size_t k = from; k < std::min(unitIds.size(), from + kIdsPerRead); ++k)
            ids += wxString::Format(k == from ? "%d" : ",%d", unitIds[k]);
        // A date key of 0 means no usable date, and such a unit gets no entry; callers must look
        // an id up with find, since operator[] would add a 0.
        for (db::Statement rs =
                 m_c.Prepare("SELECT UnitId, FirstDate FROM Units WHERE UnitId IN (" + ids + ")");
             rs.Step();)
            if (const int date = family::DateKey(rs.FieldUtf8(1)); date != 0)
                births[static_cast<int>(rs.FieldInt(0))] = date;
    }
    return births;
}
