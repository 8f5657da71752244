#include "family/NoticeReads.h"

#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "platform/db/Connection.h"

namespace {

// NoticeId breaks ties between equal rows, so "the last in notice order" is always the same notice.
const char kNoticeOrder[] = " ORDER BY NoticeRow, NoticeId";

}  // namespace

std::vector<NoticeRecord> NoticeReads::OfUnit(int unitId) {
    std::vector<NoticeRecord> notices;
    for (db::Recordset rs = m_c.Query(
             wxString("SELECT ") + NoticeRecord::kColumns + " FROM Notices WHERE UnitId = ?" + kNoticeOrder,
             {unitId});
         !rs.IsEOF(); rs.MoveNext())
        notices.push_back(NoticeRecord::FromRow(rs));
    return notices;
}

void NoticeReads::ForEachOpen(int unitId, const std::function<void(const ReportNotice&)>& visit) {
    // Texts taken straight from the row: a list report reads every unit's notices here.
    static const wxString sql =
        wxString(
            "SELECT Tag, NoticeType, Description, fromdateprefix, FromDate, todate, Place, NoteText, "
            "MediaFilename, MediaTitle, Address, postalcode, PostOffice, Country, Givenname, Prefix, "
            "Surname, Postfix, SourceId, SourceText FROM Notices "
            "WHERE UnitId = ? AND NoticeRow > 0 AND privacy IS NULL") +
        kNoticeOrder;
    db::Recordset rs = m_c.Query(sql, {unitId});
    ReportNotice n;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int c = 0;
        for (wxString* text :
             {&n.tag, &n.noticeType, &n.description, &n.datePrefix, &n.fromDate, &n.toDate, &n.place,
              &n.noteText, &n.mediaFilename, &n.mediaTitle, &n.address, &n.postalCode, &n.postOffice,
              &n.country, &n.givenName, &n.prefix, &n.surname, &n.postfix})
            *text = rs.FieldText(c++);
        n.sourceId = db::VariantToInt(rs[c++]);
        n.sourceText = rs.FieldText(c);
        visit(n);
    }
}

void NoticeReads::ReadSummary(CDataPerson& person) {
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

std::optional<NoticeRecord> NoticeReads::Notice(int noticeId) {
    return RecordById<NoticeRecord>(m_c, "Notices", "NoticeId", noticeId);
}

RecordCursor<NoticeTexts> NoticeReads::TextsInRange(int viewId) {
    return RecordCursor<NoticeTexts>(m_c.Prepare(wxString("SELECT ") + NoticeTexts::kColumns +
                                                 " FROM Notices " + PersonSets::UnitRangeWhereSql(viewId) +
                                                 "ORDER BY UnitId, NoticeRow, NoticeId"));
}

RecordCursor<StoredNotice> NoticeReads::StoredByUnit() {
    return StoredRecords<StoredNotice>(m_c, "Notices",
                                       m_c.Prepare(wxString("SELECT ") + StoredNotice::kColumns +
                                                   " FROM Notices WHERE UnitId IS NOT NULL ORDER BY UnitId, "
                                                   "NoticeRow"));
}

std::vector<NamePartsRow> NoticeReads::NamePartsById() {
    std::vector<NamePartsRow> rows;
    for (db::Recordset rs = m_c.Query(
             "SELECT NoticeId, UnitId, Prefix, Givenname, Surname, Postfix FROM Notices WHERE Tag = 'NAME' "
             "ORDER BY NoticeId");
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back(NamePartsRow::FromRow(rs));
    return rows;
}
