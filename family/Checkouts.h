#pragma once
// The lendings of units to other databases (table checkouts): who took them and when. The units lent carry
// the lending's id as their CheckOutId (family/UnitReads.h). A database error reaches the caller as
// db::DbError.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct CheckoutRecord {
    long long CheckoutId = 0;  // read whole (64 bits)
    wxString CheckoutBy, CheckoutDate;
};

// Every lending by id, texts empty for null.
std::vector<CheckoutRecord> ReadCheckouts(db::Connection& connection);
