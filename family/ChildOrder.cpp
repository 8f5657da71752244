#include "family/ChildOrder.h"

#include <vector>

#include "family/FamilyTables.h"
#include "family/JoinedTransaction.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

namespace {

// The Units rows of both ends are joined, so a relation whose child or parent is gone keeps its number.
wxString ChildrenInOrder() {
    return "SELECT R.RelationId, R.UnitIdB, R.RelationRowB FROM Relations AS R "
           "INNER JOIN Units AS P ON P.UnitId = R.UnitIdB INNER JOIN Units AS C ON C.UnitId = R.UnitIdA "
           "WHERE " +
           family::ChildRowSql("R") + " ";
}
const char kParentInView[] = "AND P.UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?) ";
// The row number and the key close the order, so that equal dates keep the children where they stand.
const char kOrder[] = "ORDER BY P.UnitId, C.FirstDate, R.RelationRowB, R.RelationId";

constexpr int kFirstChildRow = 64;

// The rows written lie all over the relations and their parent index: in SQLite's default page cache of a
// few megabytes the same pages would be read, spilled to the journal and read again.
constexpr int kWriteCacheKiB = 64 * 1024;

struct Renumbered {
    long long relationId;
    int row;
};

}  // namespace

int RenumberChildren(db::Connection& connection, int viewId) {
    const db::ScopedPageCache cache(connection, kWriteCacheKiB);
    JoinedTransaction transaction(connection);
    std::vector<Renumbered> changes;
    {
        wxString sql = ChildrenInOrder();
        db::Params params;
        if (viewId > 0) {
            sql += kParentInView;
            params.push_back(viewId);
        }
        sql += kOrder;
        int previousParent = 0, row = 0;
        bool first = true;
        for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext()) {
            const int parent = db::VariantToInt(rs[1]);
            row = !first && parent == previousParent ? row + 1 : kFirstChildRow;
            first = false;
            previousParent = parent;
            const db::Value current = rs[2];
            if (current.IsNull() || db::VariantToInt(current) != row)
                changes.push_back({rs[0].AsInt64(), row});
        }
    }
    if (!changes.empty()) {
        db::Statement update =
            connection.Prepare("UPDATE Relations SET RelationRowB = ? WHERE RelationId = ?");
        for (const Renumbered& change : changes) {
            update.Execute({change.row, change.relationId});
        }
        MarkFamilyTablesStale(connection);
    }
    transaction.Commit();
    return static_cast<int>(changes.size());
}

int FillBirthDateView(db::Connection& connection, int viewId, bool datesKnown) {
    if (viewId <= 0)
        return 0;
    JoinedTransaction transaction(connection);
    connection.Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {viewId});
    const wxString parentsOfUndated =
        "SELECT DISTINCT R.UnitIdB FROM Relations AS R INNER JOIN Units AS P ON P.UnitId = R.UnitIdB "
        "INNER JOIN Units AS C ON C.UnitId = R.UnitIdA WHERE C.FirstDate IS NULL AND " +
        family::ChildRowSql("R");
    long long added = 0;
    if (datesKnown)
        added =
            connection.Execute(wxString("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitId, ? FROM Units "
                                        "WHERE Tag = 'INDI' AND UnitId NOT IN (") +
                                   parentsOfUndated + ")",
                               {viewId});
    else
        added =
            connection.Execute(wxString("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitIdB, ? FROM (") +
                                   parentsOfUndated + ")",
                               {viewId});
    transaction.Commit();
    return static_cast<int>(added);
}
