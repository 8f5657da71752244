/*
 * Copies the whole checkouts table into records in id order; the braces fill CheckoutRecord by
 * position, so the selected columns must keep its field order.
 */
#include "family/Checkouts.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

std::vector<CheckoutRecord> ReadCheckouts(db::Connection& connection) {
    std::vector<CheckoutRecord> checkouts;
    for (db::Recordset rs = connection.Query(
             "SELECT CheckOutId, checkoutby, checkoutdate FROM checkouts ORDER BY CheckOutId");
         !rs.IsEOF(); rs.MoveNext())
        checkouts.push_back(
            {rs.Field(0).AsInt64(), db::VariantToString(rs.Field(1)), db::VariantToString(rs.Field(2))});
    return checkouts;
}
