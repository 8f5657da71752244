#include "family/UnitReads.h"

#include "platform/db/Connection.h"

namespace {

pf::OleDateTime ToOleDate(const db::Value& v) {
    if (v.IsNull())
        return pf::OleDateTime::MakeNull();
    return pf::OleDateTime::FromDateTime(v.AsDateTime());
}

// NoticeId breaks ties between equal rows, so "the last in notice order" is always the same notice.
const char kNoticeOrder[] = " ORDER BY NoticeRow, NoticeId";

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

bool UnitReads::Read(int unitId, CDataPerson& person, bool allColumns) {
    db::Recordset rs = UnitRow(unitId);
    if (rs.IsEOF())
        return false;
    ReadColumns(rs, person, allColumns);
    return true;
}

std::optional<CListPerson> UnitReads::ListRow(int unitId) {
    CListPerson person;
    // The list shows the user's own reference number too, which only the full column set holds.
    if (!Read(unitId, person, true))
        return std::nullopt;
    return person;
}

void UnitReads::ReadColumns(const db::Recordset& rs, CDataPerson& person, bool allColumns) {
    using db::VariantToInt;
    using db::VariantToString;
    person.UnitId = VariantToInt(rs["unitid"]);
    person.Tag = VariantToString(rs["tag"]);
    person.Sex = VariantToString(rs["sex"]);
    person.Privacy = VariantToString(rs["privacy"]);
    person.CheckoutId = VariantToInt(rs["checkoutid"]);
    person.Prefix = VariantToString(rs["prefix"]);
    person.GivenName = VariantToString(rs["givenname"]);
    person.Surname = VariantToString(rs["surname"]);
    person.Postfix = VariantToString(rs["postfix"]);
    person.FirstTag = VariantToString(rs["firsttag"]);
    person.FirstDate = VariantToString(rs["firstdate"]);
    person.LastTag = VariantToString(rs["lasttag"]);
    person.LastDate = VariantToString(rs["lastdate"]);
    person.GroupId = VariantToInt(rs["GroupId"]);
    if (allColumns) {
        person.PrivateText = VariantToString(rs["privatetext"]);
        person.UserREFN = VariantToString(rs["UserREFN"]);
        person.SourceId = VariantToInt(rs["SourceId"]);
        person.SourceText = VariantToString(rs["SourceText"]);
        person.CreateDate = ToOleDate(rs["CreateDate"]);
    }
}

void UnitReads::ReadNoticeSummary(CDataPerson& person) {
    using db::VariantToString;
    person.FirstDate.clear();
    person.LastDate.clear();
    db::Recordset rs =
        m_c.Query(wxString("SELECT Tag, FromDate, Place, Description, MediaFilename FROM Notices "
                           "WHERE Tag IN ('BIRT','CHR','DEAT','BURI','OCCU','EDUC','PHOT') AND "
                           "UnitId = ?") +
                      kNoticeOrder,
                  {person.UnitId});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Exact comparison: a tag stored in other letters is no event of these.
        const wxString tag = VariantToString(rs[0]);
        if (tag == "BIRT" || (tag == "CHR" && person.FirstDate.empty())) {
            person.FirstDate = VariantToString(rs[1]);
            person.FirstPlace = VariantToString(rs[2]);
            person.FirstTag = tag;
        } else if (tag == "DEAT" || (tag == "BURI" && person.LastDate.empty())) {
            person.LastDate = VariantToString(rs[1]);
            person.LastPlace = VariantToString(rs[2]);
            person.LastTag = tag;
        } else if (tag == "OCCU") {
            person.Occupation = VariantToString(rs[3]);
        } else if (tag == "EDUC") {
            person.Education = VariantToString(rs[3]);
        } else if (tag == "PHOT") {
            person.MediaFilename = VariantToString(rs[4]);
        }
    }
}

std::vector<NoticeRecord> UnitReads::Notices(int unitId) {
    std::vector<NoticeRecord> notices;
    for (db::Recordset rs = m_c.Query(
             wxString("SELECT ") + NoticeRecord::kColumns + " FROM Notices WHERE UnitId = ?" + kNoticeOrder,
             {unitId});
         !rs.IsEOF(); rs.MoveNext())
        notices.push_back(NoticeRecord::FromRow(rs));
    return notices;
}

std::optional<UnitWithNotices> UnitReads::WithNotices(int unitId) {
    UnitWithNotices unit;
    if (!Read(unitId, unit.unit, true))
        return std::nullopt;
    unit.notices = Notices(unitId);
    return unit;
}

db::Recordset UnitReads::UnitRow(int unitId) {
    return m_c.Query("SELECT * FROM Units WHERE UnitId = ?", {unitId});
}

db::Recordset UnitReads::NoticeRows(int unitId) {
    return m_c.Query(wxString("SELECT * FROM Notices WHERE UnitId = ?") + kNoticeOrder, {unitId});
}
