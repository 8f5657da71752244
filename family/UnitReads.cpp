#include "family/UnitReads.h"

#include <string>

#include "family/NoticeReads.h"
#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"

namespace {

pf::OleDateTime ToOleDate(const db::Value& v) {
    if (v.IsNull())
        return pf::OleDateTime::MakeNull();
    return pf::OleDateTime::FromDateTime(v.AsDateTime());
}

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

int UnitReads::LargestUnitId() {
    return db::VariantToInt(m_c.QueryValue("SELECT max(UnitId) FROM Units"));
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

std::optional<UnitWithNotices> UnitReads::WithNotices(int unitId) {
    UnitWithNotices unit;
    if (!Read(unitId, unit.unit, true))
        return std::nullopt;
    unit.notices = NoticeReads(m_c).OfUnit(unitId);
    return unit;
}

RecordCursor<UnitTexts> UnitReads::TextsInRange(int viewId) {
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
    for (db::Recordset rs = m_c.Query(
             "SELECT UnitId, UnitId, Prefix, Givenname, Surname, Postfix FROM Units ORDER BY UnitId");
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back(NamePartsRow::FromRow(rs));
    return rows;
}
