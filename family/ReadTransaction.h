#pragma once
// One read transaction over many reads (a report run, an export): db::ReadTransaction, which says why, and
// the way the readers above the database begin one.
#include <optional>

#include "platform/db/Connection.h"

using ReadTransaction = db::ReadTransaction;

// Begins one in reading when it can. It only saves time: without it every read runs on its own, so a failure
// to begin is not shown.
inline void TryBeginReading(db::Connection& connection, std::optional<ReadTransaction>& reading) {
    try {
        reading.emplace(connection);
    } catch (const db::DbError&) {
    }
}
