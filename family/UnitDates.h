#pragma once
// The derived first and last dates of the units, recomputed from their notices for a whole database.
#include <optional>
#include <wx/string.h>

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

// The first and last events of one unit.
struct UnitEvents {
    wxString firstTag, firstDate, lastTag, lastDate;
    bool operator==(const UnitEvents& other) const {
        return firstTag == other.firstTag && firstDate == other.firstDate && lastTag == other.lastTag &&
               lastDate == other.lastDate;
    }
};

// The unit's first and last events as its stored notices give them, written into its row when the row holds
// others, in one transaction (joining one that is open) so that a notice written meanwhile by another
// program is counted. The person editor's rule: in notice order, a birth gives the first event (the last
// birth when there are several, dated or not) and a christening only without a birth (the first one); death
// and burial alike. Database errors reach the caller.
UnitEvents UpdateUnitEvents(db::Connection& connection, int unitId);
