#pragma once
// The derived first and last dates of the units, recomputed from their notices for a whole database.
#include <optional>

#include "core/DatabaseCommands.h"
#include "platform/db/DbError.h"

namespace db {
class Connection;
}

// The first and last dates and tags of every unit from its notices (UnitDateRule), set-based. All or
// nothing: false, with the old values kept, when a statement fails; the error then goes into *failure when
// one is given (a full disk is a reason the person must hear).
bool RecomputeUnitDates(db::Connection& connection, DateNotice pick = DateNotice::LastInOrder,
                        std::optional<db::DbError>* failure = nullptr);

// Whether the database holds any unit or notice.
bool HasUnitsOrNotices(db::Connection& connection);
