/*
 * Rewrites noticerow so that a unit's notices stand in a wanted order. One function derives the
 * order from tags; the other takes rows from the caller and moves the unit's remaining notices
 * behind them. Both write inside a JoinedTransaction, so an error part way leaves no half-numbered
 * unit once the transaction's owner rolls back.
 */
#include "family/NoticeOrder.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/Utilities.h"
#include "family/JoinedTransaction.h"
#include "platform/db/Connection.h"

namespace {

struct Notice {
    int id;
    int row;
    wxString tag;
};

}  // namespace

int RenumberPersonNotices(db::Connection& connection, int unitId, const wxArrayString& order) {
    if (order.empty())
        return 0;
    std::vector<Notice> notices;
    // The key closes the order, as the editor's loading does, so that equal rows have one order.
    for (db::Recordset rs = connection.Query(
             "select noticeid, noticerow, tag from notices where unitid = ? order by noticerow, noticeid",
             {unitId});
         !rs.IsEOF(); rs.MoveNext())
        notices.push_back({VariantToInt(rs[0]), VariantToInt(rs[1]), VariantToString(rs[2])});
    if (notices.empty())
        return 0;

    // Only the front notice is tested: rows 0, 0, 5 keep the first and renumber the others 1 and
    // 2.
    const size_t start = notices.front().row == 0 ? 1 : 0;
    // Points into notices, which must not grow from here on.
    std::vector<const Notice*> target;
    target.reserve(notices.size());
    // Keeps a notice from being taken twice when the order repeats a tag.
    std::vector<bool> placed(notices.size(), false);
    for (const wxString& tag : order) {
        for (size_t i = start; i < notices.size(); ++i) {
            if (!placed[i] && notices[i].tag == tag) {
                target.push_back(&notices[i]);
                placed[i] = true;
            }
        }
    }
    for (size_t i = start; i < notices.size(); ++i)
        if (!placed[i])
            target.push_back(&notices[i]);

    bool inOrder = true;
    for (size_t k = 0; k < target.size() && inOrder; ++k)
        inOrder = target[k] == &notices[start + k];
    if (inOrder)
        return 0;

    JoinedTransaction transaction(connection);
    int row = 0;
    for (const Notice* notice : target)
        connection.Execute("update notices set noticerow = ? where noticeid = ?", {++row, notice->id});
    transaction.Commit();
    return row;
}

void NumberNotices(db::Connection& connection, int unitId, const std::vector<std::pair<int, int>>& rows) {
    JoinedTransaction transaction(connection);
    std::set<int> held;
    int last = 0;
    for (const auto& [id, row] : rows) {
        connection.Execute("update notices set noticerow = ? where noticeid = ?", {row, id});
        held.insert(id);
        last = std::max(last, row);
    }
    // Collected before any is updated, because the updates change the column the query sorts by.
    // With held rows 1 and 3, the others get 4, 5 and so on.
    std::vector<int> others;
    for (db::Recordset rs = connection.Query(
             "select noticeid from notices where unitid = ? order by noticerow, noticeid", {unitId});
         !rs.IsEOF(); rs.MoveNext())
        if (const int id = VariantToInt(rs[0]); held.count(id) == 0)
            others.push_back(id);
    for (int id : others)
        connection.Execute("update notices set noticerow = ? where noticeid = ?", {++last, id});
    transaction.Commit();
}
