/*
 * Works with the row ids of tables: the highest id used, the counters SQLite keeps for
 * AUTOINCREMENT tables in sqlite_sequence, and pairs of rows with the same text. ReadIdCounters
 * gives table names and values in the form RaiseIdCounter takes. Each query names the schema main,
 * so a temporary or attached table of the same name is not read or changed instead. Table and
 * column names are formatted into the SQL, so they must be plain identifiers.
 */
#include "family/TableIds.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/db/Connection.h"
#include "platform/text/CaseFold.h"

namespace family {

namespace {

// The tables whose keys a backup keeps or whose ids other files may name; the work tables are rebuilt.
const char* const kCountedTables[] = {"Units", "Notices", "Relations", "Sources",    "Groups",
                                      "Views", "Reports", "checkouts", "conversions"};

// Must be asked before sqlite_sequence is queried, because a statement that names a missing table
// is an error in SQLite.
bool HasSequenceTable(db::Connection& c) {
    return !c.QueryValue("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")
                .IsNull();
}

}  // namespace

long long LargestIdGiven(db::Connection& c, const char* table, const char* key) {
    const db::Value max =
        c.QueryValue(wxString::Format("SELECT max(%s) FROM main.%s", key, table).utf8_str().data());
    const long long present = max.IsNull() ? 0 : max.AsInt64();
    if (!HasSequenceTable(c))
        return present;
    // The counter remembers deleted rows: with 40 the highest id present and 57 once given, the
    // result is 57. max() returns null when no row matches, which counts as 0.
    const db::Value given =
        c.QueryValue("SELECT max(seq) FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE", {table});
    return std::max(present, given.IsNull() ? 0 : given.AsInt64());
}

std::vector<IdCounter> ReadIdCounters(db::Connection& c) {
    std::vector<IdCounter> counters;
    if (!HasSequenceTable(c))
        return counters;
    for (const char* table : kCountedTables) {
        const db::Value seq =
            c.QueryValue("SELECT max(seq) FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE", {table});
        // A table without a counter row is left out rather than reported as 0.
        if (!seq.IsNull())
            counters.push_back({table, seq.AsInt64()});
    }
    return counters;
}

bool RaiseIdCounter(db::Connection& c, const wxString& table, long long value) {
    const char* const* known =
        std::find_if(std::begin(kCountedTables), std::end(kCountedTables),
                     [&](const char* name) { return table.CmpNoCase(wxString(name)) == 0; });
    if (known == std::end(kCountedTables))
        return false;
    // SQLite makes the table with the first AUTOINCREMENT table and its rows with their first insert; a
    // row of its own is what the engine reads next time.
    if (!HasSequenceTable(c))
        return false;
    // No row updated means either that the counter is already high enough or that there is none,
    // and the second query tells these apart. A counter of 10 becomes 25 for the value 25 and
    // stays 10 for 5. Inserting without that check could leave two rows for one table.
    if (c.Execute("UPDATE main.sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE AND seq < ?",
                  {value, wxString(*known), value}) == 0 &&
        c.QueryValue("SELECT 1 FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE", {wxString(*known)})
            .IsNull())
        c.Execute("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)", {wxString(*known), value});
    return true;
}

std::vector<SameTextIds> SameTextBelow(db::Connection& c, const char* table, const char* key,
                                       const char* text, long long first) {
    const auto folded = [](const wxString& value) {
        std::u32string out;
        pf::text::FoldText(value, out);
        return out;
    };
    // The first row below of each folded text, then each row from `first` up looked up once.
    std::unordered_map<std::u32string, long long> older;
    const wxString read = wxString::Format("SELECT %s, %s FROM main.%s WHERE %s IS NOT NULL AND %s", key,
                                           text, table, text, key);
    // Reading in key order matters, as emplace keeps the entry already there. With the same text
    // at 3 and 5, and at 12 in other case, a first of 10 gives the pair 12 and 3.
    for (db::Recordset rs = c.Query(read + " < ? ORDER BY " + key, {first}); !rs.IsEOF(); rs.MoveNext())
        older.emplace(folded(rs[1].AsString()), rs[0].AsInt64());
    std::vector<SameTextIds> same;
    // Rows from first up are compared only with the older ones, so two new rows with the same text
    // are not paired with each other.
    for (db::Recordset rs = c.Query(read + " >= ?", {first}); !rs.IsEOF(); rs.MoveNext()) {
        const auto found = older.find(folded(rs[1].AsString()));
        if (found != older.end())
            same.push_back({rs[0].AsInt64(), found->second});
    }
    return same;
}

}  // namespace family
