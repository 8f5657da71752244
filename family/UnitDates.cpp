#include "family/UnitDates.h"

#include "core/Log.h"
#include "core/Utilities.h"
#include "family/JoinedTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

bool RecomputeUnitDates(db::Connection& connection, DateNotice pick, std::optional<db::DbError>* failure) {
    // One statement per event kind. The subquery picks one qualifying notice by notice order, so the
    // result does not depend on the engine's join order; the IN list limits the work to units that have
    // such a notice (index Notices(Tag, FromDate)). The '+' keeps the planner on Notices(UnitId, Tag), which
    // finds the one or two candidates directly, instead of walking all of a unit's notices in row order.
    const char* order =
        pick == DateNotice::LastInOrder ? "+n.NoticeRow DESC, n.NoticeId DESC" : "+n.NoticeRow, n.NoticeId";
    auto fill = [order](const char* dateColumn, const char* tagColumn, const char* tag, bool onlyWhenEmpty) {
        return wxString::Format(
            "UPDATE Units SET (%s, %s) = (SELECT n.FromDate, n.Tag FROM Notices AS n "
            "WHERE n.UnitId = Units.UnitId AND n.Tag = '%s' AND n.FromDate IS NOT NULL "
            "ORDER BY %s LIMIT 1) "
            "WHERE UnitId IN (SELECT UnitId FROM Notices WHERE Tag = '%s' AND FromDate IS NOT NULL)%s",
            dateColumn, tagColumn, tag, order, tag,
            onlyWhenEmpty ? wxString::Format(" AND %s IS NULL", tagColumn) : "");
    };
    const wxString statements[] = {
        "UPDATE Units SET FirstDate = NULL, FirstTag = NULL, LastDate = NULL, LastTag = NULL",
        fill("FirstDate", "FirstTag", UnitDateRule::kFirstTags[0], false),
        fill("FirstDate", "FirstTag", UnitDateRule::kFirstTags[1], true),
        fill("LastDate", "LastTag", UnitDateRule::kLastTags[0], false),
        fill("LastDate", "LastTag", UnitDateRule::kLastTags[1], true),
    };
    // The updates rewrite index pages all over the file; a larger page cache for their length keeps those
    // pages from being read and journaled again and again.
    const db::ScopedPageCache cache(connection, 64 * 1024);
    try {
        db::Transaction transaction(connection);
        for (const wxString& sql : statements)
            connection.Execute(sql);
        transaction.Commit();
        return true;
    } catch (const db::DbError& e) {
        Log("Units dates not updated: " + e.Message());
        if (failure)
            failure->emplace(e);
        return false;
    }
}

bool HasUnitsOrNotices(db::Connection& connection) {
    return connection.QueryValue("SELECT EXISTS (SELECT 1 FROM Units) OR EXISTS (SELECT 1 FROM Notices)")
               .AsInt64() != 0;
}

UnitEvents UpdateUnitEvents(db::Connection& connection, int unitId) {
    JoinedTransaction transaction(connection);
    UnitEvents events;
    for (db::Recordset rs = connection.Query(
             "SELECT Tag, FromDate FROM Notices WHERE UnitId = ? AND Tag IN ('BIRT', 'CHR', 'DEAT', 'BURI') "
             "ORDER BY NoticeRow, NoticeId",
             {unitId});
         !rs.IsEOF(); rs.MoveNext()) {
        const wxString tag = VariantToString(rs[0]).Upper(), date = VariantToString(rs[1]);
        if (tag == "BIRT") {
            events.firstTag = tag;
            events.firstDate = date;
        } else if (tag == "DEAT") {
            events.lastTag = tag;
            events.lastDate = date;
        } else if (tag == "CHR" && events.firstTag.empty()) {
            events.firstTag = tag;
            events.firstDate = date;
        } else if (tag == "BURI" && events.lastTag.empty()) {
            events.lastTag = tag;
            events.lastDate = date;
        }
    }
    UnitEvents stored;
    {
        db::Recordset unit = connection.Query(
            "SELECT FirstTag, FirstDate, LastTag, LastDate FROM Units WHERE UnitId = ?", {unitId});
        if (unit.IsEOF())
            return events;
        stored = {VariantToString(unit[0]), VariantToString(unit[1]), VariantToString(unit[2]),
                  VariantToString(unit[3])};
    }
    if (!(stored == events)) {
        // An empty event is stored as null, as the other writers of these columns store it.
        connection.Execute(
            "UPDATE Units SET FirstTag = NULLIF(?, ''), FirstDate = NULLIF(?, ''), LastTag = NULLIF(?, ''), "
            "LastDate = NULLIF(?, '') WHERE UnitId = ?",
            {events.firstTag, events.firstDate, events.lastTag, events.lastDate, unitId});
    }
    transaction.Commit();
    return events;
}
