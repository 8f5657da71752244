#pragma once
// The user reference ids of the units (Units.UserREFN, the GEDCOM REFN, at most 50 characters): made for the
// units that have none, numbered by unit id, by name or by birth date, and removed again. All units take
// part, not only persons.
#include <optional>
#include <utility>
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct RefnNumbering {
    enum Method { ByUnitId, ByName, ByBirth };
    Method method = ByUnitId;
    // Padded with zeros to this many digits; 0 or less pads nothing. The prefix is written only for 3 to 9
    // digits.
    int digits = 0;
    // The first number of the name and birth orders (below 1 counts 1); the unit-id method ignores it.
    long long firstNumber = 1;
    wxString prefix;
    // The person set whose units take part; 0 or less for all.
    int viewId = 0;
};

// The id of one number: the prefix, taken literally, and the padded number.
wxString RefnText(const RefnNumbering& numbering, long long number);

inline constexpr size_t kRefnWidth = 50;

struct RefnResult {
    int written = 0;
    // Ids that another unit already carries (compared without regard to case, as the column compares):
    // left out. A numbered order gives the unit the next free number instead; numbered by unit id, the unit
    // stays without an id.
    int skipped = 0;
    // Set when an id would be longer than the column: the longest one; nothing was written then.
    std::optional<wxString> tooLong;
};

// Gives an id to every unit without one (of the set, when one is chosen), in one transaction, never one that
// is already in use: two units with one id could not be told apart, and a database holding them cannot be
// joined with another. The ids are read first and written after, so no write meets the query that chose the
// rows. DbError, with nothing written, when it fails.
RefnResult CreateRefnIds(db::Connection& connection, const RefnNumbering& numbering);
// The units that carry an id, of the set viewId when it is above 0: what "Ta bort id" would clear.
long long CountRefnIds(db::Connection& connection, int viewId);
// Removes the ids of every unit, or of the units of the set viewId when it is above 0, in one transaction.
// Answers the units changed.
long long RemoveRefnIds(db::Connection& connection, int viewId);
// The first unit (lowest id) whose id is refn, compared without regard to case; unitId 0 when none.
struct RefnMatch {
    int unitId = 0;
    wxString sex;
};
RefnMatch FindUnitByRefn(db::Connection& connection, const wxString& refn);
// Every unit's id and its user id (empty where it has none), in unit-id order: what a list shows after the
// ids were made or removed.
std::vector<std::pair<int, wxString>> ReadRefnIds(db::Connection& connection);
