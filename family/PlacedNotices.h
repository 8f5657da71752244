#pragma once
// The notices of a family database that have a place, counted as a location map needs them: per tag over the
// persons, and per place and tag for the places to look up. A place that begins with a blank is left out (it
// marks a place text that is not a place name). A person set (view id above 0) limits both to its members;
// 0 takes every unit. Every call throws db::DbError on a database error.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

class PlacedNotices {
public:
    explicit PlacedNotices(db::Connection& connection) : m_c(connection) {}

    struct TagCount {
        wxString tag;
        int count = 0;
    };
    // The placed notices of persons (units tagged INDI), one row per tag in tag order.
    std::vector<TagCount> CountByTag(int viewId);

    struct PlaceCount {
        wxString place;
        wxString tag;
        int count = 0;
    };
    // The placed notices of these tags, of units of any kind, one row per place and tag, in the order of
    // place and then tag. No tags, no rows.
    std::vector<PlaceCount> CountByPlace(const std::vector<wxString>& tags, int viewId);

private:
    db::Connection& m_c;
};
