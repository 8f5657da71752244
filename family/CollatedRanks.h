#pragma once
// The places of a name column's texts in the program's collation (PELLORAN), read once, so that a long list
// of units is sorted by integers rather than by texts. A name is shared by many units: the database then
// compares the distinct names only, a few thousand in a database of a hundred thousand persons, where
// ORDER BY ... COLLATE PELLORAN over the units compares two texts for every step of the sort.
#include <unordered_map>
#include <wx/string.h>

namespace db {
class Connection;
class Value;
}  // namespace db

class CollatedRanks {
public:
    // Every distinct text of Units.<column> (a name column of the program's own) with its place in ORDER BY
    // <column> COLLATE PELLORAN: texts the collation holds equal, "Ahl" and "ahl", share a place. DbError
    // when they cannot be read.
    CollatedRanks(db::Connection& connection, const char* unitColumn);

    // The place of a value read from that column: 0 for null, before every text, as the database orders a
    // null; places of texts start at 1.
    long long Of(const db::Value& value) const;

private:
    std::unordered_map<wxString, long long> m_ranks;
};
