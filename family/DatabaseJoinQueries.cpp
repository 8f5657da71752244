#include "family/DatabaseJoinQueries.h"

#include <tuple>

#include "family/FamilyTables.h"
#include "family/PersonSets.h"
#include "family/RelationTags.h"
#include "family/SourceNotes.h"
#include "family/UnitGroups.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"

namespace {

const char kAlias[] = "src";

long long MaxOf(db::Connection& c, const char* sql) {
    const db::Value value = c.QueryValue(sql);
    return value.IsNull() ? 0 : value.AsInt64();
}

// The working set of the duplicate search's matches in the target.
constexpr int kDuplicateSet = -3;

// The rows of the source that the copy reads: the units of view 0 (A) and the relations between two of them.
const char kTakenUnits[] =
    " FROM src.ViewUnits AS V INNER JOIN src.Units AS A ON A.UnitId = V.UnitId WHERE V.ViewId = 0";
const char kTakenNotices[] =
    " FROM src.ViewUnits AS V INNER JOIN src.Notices AS A ON A.UnitId = V.UnitId WHERE V.ViewId = 0";
// CROSS JOIN fixes the order: without statistics SQLite put the second set right after the first and walked
// all of it for every member (quadratic: minutes at 100,000 persons), finding each relation late.
const char kTakenRelations[] =
    " FROM src.ViewUnits AS C CROSS JOIN src.Relations AS A ON A.UnitIdA = C.UnitId CROSS JOIN src.ViewUnits "
    "AS B ON B.UnitId = A.UnitIdB AND B.ViewId = 0 WHERE C.ViewId = 0";
// A group of id 0 or below keeps its id, as the units naming it do; the target's group of that id, when it
// has one, stands for it.
const char kTakenGroups[] =
    " FROM src.Groups AS A WHERE A.GroupId > 0 OR A.GroupId NOT IN (SELECT GroupId FROM main.Groups)";

// The text columns of each copied table, every one that may carry a width.
const std::vector<const char*> kUnitTexts = {"Tag",     "privacy",    "Prefix",      "Surname",  "Givenname",
                                             "Postfix", "Sex",        "FirstDate",   "FirstTag", "LastDate",
                                             "LastTag", "SourceText", "PrivateText", "UserREFN"};
const std::vector<const char*> kNoticeTexts = {
    "Tag",           "privacy",    "NoticeType", "Description", "fromdateprefix", "FromDate", "todate",
    "Place",         "Address",    "PostOffice", "postalcode",  "Country",        "Email",    "NoteText",
    "MediaFilename", "MediaTitle", "Prefix",     "Surname",     "Givenname",      "Postfix"};
const std::vector<const char*> kRelationTexts = {
    "Description", "BeginType",         "BeginFromDatePrefix", "BeginFromDate", "BeginToDate", "BeginPlace",
    "EndType",     "EndFromDatePrefix", "EndFromDate",         "EndToDate",     "EndPlace",    "NoteText"};
const std::vector<const char*> kGroupTexts = {"Name", "Description"};

wxString Joined(const std::vector<const char*>& columns) {
    wxString list;
    for (const char* column : columns)
        list += (list.empty() ? "" : ", ") + wxString(column);
    return list;
}

// An id of the source shifted into the target's range; 0 and null name nothing and stay as they are.
wxString Shifted(const char* column) {
    return wxString::Format("CASE WHEN %s > 0 THEN %s + ? ELSE %s END", column, column, column);
}

// The key's three parts, each as the copy would store it (cut to its width, a null read as empty).
const char* const kKeyParts[] = {"FirstDate", "Surname", "Givenname"};

using Key = std::tuple<wxString, wxString, wxString>;

Key ReadKey(const db::Recordset& rs, int first) {
    return {rs[first].AsString(), rs[first + 1].AsString(), rs[first + 2].AsString()};
}

// wxString compares its characters, which are code points here, as SQLite's binary order compares UTF-8.
int Compare(const Key& a, const Key& b) {
    for (int c : {std::get<0>(a).compare(std::get<0>(b)), std::get<1>(a).compare(std::get<1>(b)),
                  std::get<2>(a).compare(std::get<2>(b))})
        if (c != 0)
            return c < 0 ? -1 : 1;
    return 0;
}

}  // namespace

SourceAttachment::SourceAttachment(db::Connection& target, const wxString& sourcePath) : m_target(target) {
    target.Attach(sourcePath, kAlias);
}

SourceAttachment::~SourceAttachment() {
    try {
        if (m_target.InTransaction())
            m_target.Rollback();
        m_target.Detach(kAlias);
    } catch (const db::DbError&) {
        // A destructor must not throw; the attachment ends with the connection at the latest.
    }
}

JoinIds DatabaseJoinQueries::ReadIds(const wxString& sourcePath) {
    JoinIds ids;
    PersonSets sets(m_target);
    ids.maxUnit = UnitReads(m_target).LargestIdGiven();
    ids.maxSource = SourceNotes(m_target).LargestIdGiven();
    ids.maxGroup = UnitGroups(m_target).LargestIdGiven();
    ids.maxView = sets.LargestIdGiven();
    ids.maxNotice = family::LargestIdGiven(m_target, "Notices", "NoticeId");
    ids.maxRelation = family::LargestIdGiven(m_target, "Relations", "RelationId");
    ids.importView = sets.FirstNamed(sourcePath);
    return ids;
}

DatabaseJoinQueries::SourceRows DatabaseJoinQueries::CountSourceRows(int viewId) {
    // The units view 0 will hold, as a temporary table of the source's connection: nothing of the source
    // is written before the run is known to fit.
    m_source.Execute("CREATE TEMP TABLE IF NOT EXISTS JoinCounted (UnitId INTEGER PRIMARY KEY)");
    m_source.Execute("DELETE FROM temp.JoinCounted");
    if (viewId != 0)
        m_source.Execute(
            "INSERT OR IGNORE INTO temp.JoinCounted (UnitId) SELECT V.UnitId FROM ViewUnits AS V INNER JOIN "
            "Units AS U ON U.UnitId = V.UnitId WHERE V.ViewId = ?",
            {viewId});
    else
        m_source.Execute("INSERT INTO temp.JoinCounted (UnitId) SELECT UnitId FROM Units WHERE " +
                         family::PersonUnitSql());
    SourceRows rows;
    rows.units = MaxOf(m_source, "SELECT count(*) FROM temp.JoinCounted");
    rows.notices = MaxOf(m_source,
                         "SELECT count(*) FROM temp.JoinCounted AS C INNER JOIN Notices AS N ON N.UnitId = "
                         "C.UnitId");
    rows.relations =
        MaxOf(m_source,
              "SELECT count(*) FROM temp.JoinCounted AS C CROSS JOIN Relations AS R ON R.UnitIdA = "
              "C.UnitId WHERE R.UnitIdB IN (SELECT UnitId FROM temp.JoinCounted)");
    m_source.Execute("DROP TABLE temp.JoinCounted");
    return rows;
}

bool DatabaseJoinQueries::IdsFit(const JoinIds& ids, const SourceRows& rows) {
    const long long sources = MaxOf(m_source, "SELECT max(SourceId) FROM Sources");
    const long long groups = MaxOf(m_source, "SELECT max(GroupId) FROM Groups");
    return ids.maxUnit + rows.units <= kLargestId && ids.SourceOffset() + sources <= kLargestId &&
           ids.GroupOffset() + groups <= kLargestId && ids.maxView + 1 <= kLargestId &&
           ids.maxNotice + rows.notices <= kLargestId && ids.maxRelation + rows.relations <= kLargestId;
}

std::optional<wxString> DatabaseJoinQueries::CommonRefn(int viewId) {
    // An empty REFN is no id; left in, one empty in both would hide a real clash.
    wxString sql =
        "SELECT T.UserREFN FROM main.Units AS T WHERE T.UserREFN <> '' AND T.UserREFN IN "
        "(SELECT S.UserREFN FROM src.Units AS S WHERE S.UserREFN <> ''";
    db::Params params;
    if (viewId != 0) {
        sql += " AND S.UnitId IN (SELECT UnitId FROM src.ViewUnits WHERE ViewId = ?)";
        params.push_back(viewId);
    }
    sql += ") ORDER BY T.UnitId LIMIT 1";
    const db::Value refn = m_target.QueryValue(sql, params);
    if (refn.IsNull())
        return std::nullopt;
    return refn.AsString();
}

long long DatabaseJoinQueries::NumberSourceUnits(int viewId, long long maxUnit) {
    db::Transaction transaction(m_source);
    m_source.Execute("DELETE FROM ViewUnits WHERE ViewId = 0");
    long long count = 0;
    if (viewId != 0) {
        // A member naming no unit would enter the target's views without a person.
        count = m_source.Execute(
            "INSERT INTO ViewUnits (ViewId, UnitId, Value) SELECT 0, UnitId, ? + row_number() OVER (ORDER BY "
            "UnitId) FROM (SELECT DISTINCT V.UnitId FROM ViewUnits AS V INNER JOIN Units AS U ON U.UnitId = "
            "V.UnitId WHERE V.ViewId = ?)",
            {maxUnit, viewId});
    } else {
        count = m_source.Execute(
            "INSERT INTO ViewUnits (ViewId, UnitId, Value) SELECT 0, UnitId, ? + row_number() OVER (ORDER BY "
            "UnitId) FROM Units WHERE " +
                family::PersonUnitSql(),
            {maxUnit});
    }
    transaction.Commit();
    return count;
}

int DatabaseJoinQueries::CollectDuplicates() {
    wxString keyColumns, keyOrder;
    for (const char* part : kKeyParts) {
        const int width = Width("Units", part);
        const wxString value = width > 0 ? wxString::Format("coalesce(substr(%s, 1, %d), '')", part, width)
                                         : wxString::Format("coalesce(%s, '')", part);
        keyColumns += (keyColumns.empty() ? "" : ", ") + value;
        // Compared as the column is stored: binary, so the merge below may compare code points.
        keyOrder += (keyOrder.empty() ? " ORDER BY " : ", ") + value + " COLLATE BINARY";
    }
    keyOrder += ", UnitId";
    std::vector<Key> keys;
    for (db::Recordset rs = m_source.Query("SELECT " + keyColumns +
                                           " FROM Units WHERE UnitId IN (SELECT UnitId FROM ViewUnits WHERE "
                                           "ViewId = 0)" +
                                           keyOrder);
         !rs.IsEOF(); rs.MoveNext())
        keys.push_back(ReadKey(rs, 0));

    // The target's ids fit an int: a run whose ids would not is refused before the search (IdsFit).
    std::vector<int> matches;
    size_t k = 0;
    for (db::Recordset rs = m_target.Query("SELECT UnitId, " + keyColumns + " FROM Units" + keyOrder);
         !rs.IsEOF() && k < keys.size(); rs.MoveNext()) {
        const Key row = ReadKey(rs, 1);
        // Keys below the row can match no later row either; a key above it waits for a later row.
        while (k < keys.size() && Compare(row, keys[k]) > 0)
            ++k;
        if (k < keys.size() && Compare(row, keys[k]) == 0) {
            ++k;
            matches.push_back(static_cast<int>(rs[0].AsInt64()));
        }
    }
    PersonSets(m_target).Fill(kDuplicateSet, matches);
    return static_cast<int>(matches.size());
}

long long DatabaseJoinQueries::MakeReviewView(long long maxView, const wxString& word) {
    const long long id = maxView + 1;
    PersonSets(m_target).AddMadeTaking(id, wxString::Format("%s %lld", word, id), kDuplicateSet);
    return id;
}

void DatabaseJoinQueries::CopySourcesGroupsAndUnits(const JoinIds& ids) {
    const long long sources = ids.SourceOffset(), groups = ids.GroupOffset();
    // A source of id 0 or below (left by older programs) keeps its id, as every reference to it does: where
    // the target has a source of that id already, the references go to that one.
    m_target.Execute("INSERT INTO Sources (SourceId, SourceNote, CreateDate) SELECT " + Shifted("SourceId") +
                         ", SourceNote, CreateDate FROM src.Sources WHERE SourceId > 0 OR SourceId NOT IN "
                         "(SELECT SourceId FROM main.Sources)",
                     {sources});
    m_target.Execute("INSERT INTO Groups (GroupId, " + Joined(kGroupTexts) + ", CreateDate) SELECT " +
                         Shifted("A.GroupId") + ", " + CappedList("Groups", kGroupTexts) + ", A.CreateDate" +
                         kTakenGroups,
                     {groups});
    // CheckOutId stays behind: a check-out belongs to the database that lent the person.
    m_target.Execute("INSERT INTO Units (UnitId, GroupId, SourceId, CreateDate, " + Joined(kUnitTexts) +
                         ") SELECT V.Value, " + Shifted("A.GroupId") + ", " + Shifted("A.SourceId") +
                         ", A.CreateDate, " + CappedList("Units", kUnitTexts) + kTakenUnits +
                         " ORDER BY V.Value",
                     {groups, sources});
}

void DatabaseJoinQueries::FillIdMap(const std::vector<family::SameTextIds>& ids) {
    m_target.Execute("CREATE TEMP TABLE IF NOT EXISTS JoinIdMap (OldId INTEGER PRIMARY KEY, NewId INTEGER)");
    m_target.Execute("DELETE FROM temp.JoinIdMap");
    db::Statement insert = m_target.Prepare("INSERT INTO temp.JoinIdMap (OldId, NewId) VALUES (?, ?)");
    for (const family::SameTextIds& same : ids)
        insert.Execute({same.id, same.olderId});
}

void DatabaseJoinQueries::MergeGroups(const JoinIds& ids) {
    // A target without groups has none to merge with.
    const long long offset = ids.GroupOffset();
    FillIdMap(offset > 0 ? UnitGroups(m_target).SameNameBelow(offset) : std::vector<family::SameTextIds>());
    m_target.Execute(
        "UPDATE Units SET GroupId = M.NewId FROM temp.JoinIdMap AS M WHERE Units.GroupId = M.OldId");
    // NOT EXISTS, not NOT IN: a unit without a group (null) would make NOT IN delete nothing.
    m_target.Execute(
        "DELETE FROM Groups WHERE GroupId > ? AND NOT EXISTS (SELECT 1 FROM Units WHERE Units.GroupId = "
        "Groups.GroupId)",
        {offset});
}

void DatabaseJoinQueries::CopyNotices(const JoinIds& ids) {
    m_target.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, SourceId, SourceText, PrivateText, CreateDate, " +
            Joined(kNoticeTexts) + ") SELECT V.Value, A.NoticeRow, " + Shifted("A.SourceId") + ", " +
            Capped("Notices", "SourceText") + ", " + Capped("Notices", "PrivateText") + ", A.CreateDate, " +
            CappedList("Notices", kNoticeTexts) + kTakenNotices,
        {ids.SourceOffset()});
}

void DatabaseJoinQueries::CopyRelations(const JoinIds& ids) {
    m_target.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, SourceId, SourceText, "
        "PrivateText, CreateDate, " +
            Joined(kRelationTexts) + ") SELECT " + Capped("Relations", "Tag") +
            ", C.Value, B.Value, A.RelationRowA, A.RelationRowB, " + Shifted("A.SourceId") + ", " +
            Capped("Relations", "SourceText") + ", " + Capped("Relations", "PrivateText") +
            ", A.CreateDate, " + CappedList("Relations", kRelationTexts) + kTakenRelations,
        {ids.SourceOffset()});
    MarkFamilyTablesStale(m_target);
}

void DatabaseJoinQueries::MergeSources(const JoinIds& ids) {
    const long long offset = ids.SourceOffset();
    FillIdMap(offset > 0 ? SourceNotes(m_target).SameNoteBelow(offset) : std::vector<family::SameTextIds>());
    for (const char* table : {"Units", "Notices", "Relations"})
        m_target.Execute(
            wxString::Format("UPDATE %s SET SourceId = M.NewId FROM temp.JoinIdMap AS M WHERE "
                             "%s.SourceId = M.OldId",
                             table, table));
    m_target.Execute(
        "DELETE FROM Sources WHERE SourceId > ? AND NOT EXISTS (SELECT 1 FROM Units WHERE Units.SourceId = "
        "Sources.SourceId) AND NOT EXISTS (SELECT 1 FROM Notices WHERE Notices.SourceId = Sources.SourceId) "
        "AND "
        "NOT EXISTS (SELECT 1 FROM Relations WHERE Relations.SourceId = Sources.SourceId)",
        {offset});
    m_target.Execute("DROP TABLE IF EXISTS temp.JoinIdMap");
}

long long DatabaseJoinQueries::FillImportView(const JoinIds& ids, long long importView, long long lastUnit,
                                              const wxString& sourcePath) {
    PersonSets sets(m_target);
    if (importView == 0) {
        importView = ids.maxView + 1;
        sets.AddMade(importView, sourcePath);
    }
    sets.AddUnitRange(importView, ids.maxUnit, lastUnit);
    return importView;
}

int DatabaseJoinQueries::Width(const wxString&, const wxString&) {
    return kLongestCopiedText;
}

wxString DatabaseJoinQueries::Capped(const wxString& table, const wxString& column) {
    const int width = Width(table, column);
    return width > 0 ? wxString::Format("substr(A.%s, 1, %d)", column, width) : "A." + column;
}

wxString DatabaseJoinQueries::CappedList(const wxString& table, const std::vector<const char*>& columns) {
    wxString list;
    for (const char* column : columns)
        list += (list.empty() ? "" : ", ") + Capped(table, column);
    return list;
}

std::vector<DatabaseJoinQueries::CutColumn> DatabaseJoinQueries::CountCutCells() {
    const struct {
        const char* table;
        std::vector<const char*> columns;
        const char* rows;
    } tables[] = {
        {"Units", kUnitTexts, kTakenUnits},
        {"Notices",
         [] {
             std::vector<const char*> all = kNoticeTexts;
             all.insert(all.end(), {"SourceText", "PrivateText"});
             return all;
         }(),
         kTakenNotices},
        {"Relations",
         [] {
             std::vector<const char*> all = kRelationTexts;
             all.insert(all.end(), {"Tag", "SourceText", "PrivateText"});
             return all;
         }(),
         kTakenRelations},
        {"Groups", kGroupTexts, kTakenGroups},
    };
    std::vector<CutColumn> cuts;
    for (const auto& table : tables) {
        std::vector<CutColumn> measured;
        wxString sums;
        for (const char* column : table.columns) {
            const int width = Width(table.table, column);
            if (width <= 0)
                continue;
            measured.push_back({table.table, column, width, 0});
            sums += wxString::Format("%stotal(length(A.%s) > %d)", sums.empty() ? "" : ", ", column, width);
        }
        if (measured.empty())
            continue;
        db::Recordset rs = m_target.Query("SELECT " + sums + table.rows);
        for (size_t i = 0; i < measured.size(); ++i) {
            measured[i].cells = rs.IsEOF() ? 0 : static_cast<long long>(rs[static_cast<int>(i)].AsDouble());
            if (measured[i].cells > 0)
                cuts.push_back(measured[i]);
        }
    }
    return cuts;
}
