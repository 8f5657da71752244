#include "family/NoticeReads.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"

namespace {

// NoticeId breaks ties between equal rows, so "the last in notice order" is always the same notice.
const char kNoticeOrder[] = " ORDER BY NoticeRow, NoticeId";

// A blank first character is tested with substr, not with like(), which folds case in a function call per
// row and would dominate the scan of a large database.
const char kPlaced[] = "Place IS NOT NULL AND substr(Place, 1, 1) <> ' '";

wxString InSet(int viewId) {
    return viewId > 0
               ? wxString::Format(" AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d)", viewId)
               : wxString();
}

// NOCASE, the tag column's collation, folds only the ASCII letters; a null tag is a group of its own, first.
void TagKey(const db::Statement& s, int column, std::string& key) {
    if (s.FieldIsNull(column)) {
        key.assign(1, '\0');
        return;
    }
    key.assign(1, '\1');
    key += s.FieldUtf8(column);
    for (size_t i = 1; i < key.size(); ++i)
        if (key[i] >= 'A' && key[i] <= 'Z')
            key[i] = static_cast<char>(key[i] - 'A' + 'a');
}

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

// Nearly every notice takes part in the placed counts. Reached through the tag index, each would be a random
// read of the table, which on a large database is many times slower than reading the table once in order:
// the unary plus keeps the tag and the unit from choosing an index without changing the tag's collation, and
// the persons are a set made once from Units instead of a lookup per notice. The rows are grouped here, not
// by GROUP BY: SQLite groups by sorting every row, which cost more than the scan, where a hash table of the
// few groups costs next to nothing. The groups come out as SQLite would order them (a tag written in another
// case counts with the spelling met first).
std::vector<NoticeReads::TagCount> NoticeReads::CountPlacedByTag(int viewId) {
    db::Statement s =
        m_c.Prepare(wxString("SELECT +Tag FROM Notices WHERE +UnitId IN (SELECT UnitId FROM Units "
                             "WHERE ") +
                    family::PersonUnitSql() + ") AND " + kPlaced + InSet(viewId));
    std::unordered_map<std::string, TagCount> groups;
    std::string key;
    while (s.Step()) {
        TagKey(s, 0, key);
        const auto [group, added] = groups.try_emplace(key);
        if (added)
            group->second.tag = s.FieldText(0);
        ++group->second.count;
    }
    std::vector<TagCount> rows;
    for (auto& [tagKey, row] : std::map<std::string, TagCount>(groups.begin(), groups.end()))
        rows.push_back(std::move(row));
    return rows;
}

std::vector<NoticeReads::PlaceCount> NoticeReads::CountPlacedByPlace(const std::vector<wxString>& tags,
                                                                     int viewId) {
    if (tags.empty())
        return {};
    wxString marks;
    for (size_t i = 0; i < tags.size(); ++i)
        marks += i == 0 ? "?" : ",?";
    db::Statement s = m_c.Prepare(wxString("SELECT Place, +Tag FROM Notices WHERE ") + kPlaced +
                                  " AND +Tag IN (" + marks + ")" + InSet(viewId));
    for (size_t i = 0; i < tags.size(); ++i)
        s.BindText(static_cast<int>(i) + 1, tags[i]);
    struct Group {
        std::string place, tagKey;  // the order: the place's bytes (its collation is binary), then the tag
        PlaceCount row;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> index;  // place, a zero byte and the tag's key: the group
    std::string key, tagKey;
    while (s.Step()) {
        const std::string_view place = s.FieldUtf8(0);
        TagKey(s, 1, tagKey);
        key.assign(place);
        key += '\0';
        key += tagKey;
        const auto [found, added] = index.try_emplace(key, groups.size());
        if (added)
            groups.push_back({std::string(place),
                              tagKey,
                              {wxString::FromUTF8(place.data(), place.size()), s.FieldText(1), 0}});
        ++groups[found->second].row.count;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return std::tie(a.place, a.tagKey) < std::tie(b.place, b.tagKey);
    });
    std::vector<PlaceCount> rows;
    rows.reserve(groups.size());
    for (Group& group : groups)
        rows.push_back(std::move(group.row));
    return rows;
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
