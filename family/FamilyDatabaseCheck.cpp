/*
 * Decides whether a database file may be opened as a family database and builds the Swedish
 * message when it may not. OpenFamilyDatabase runs the sequence: it tests the kind of file, opens
 * the connection, has CheckFamilyDatabase look at the content and then limits the keys of new
 * rows. A refusal travels as text and an empty text means accepted, while database errors that
 * have no message here go on to the caller as exceptions. The lists of tables, columns, known
 * objects and id columns drive the checks, and the id list serves both the search for bad ids and
 * the limits set on the connection.
 */
#include "family/FamilyDatabaseCheck.h"

#include <climits>
#include <set>
#include <sys/stat.h>

namespace {

// SQLite matches table and column names without regard to case, so both sides of a name comparison
// pass through here: a file that declares UNITS has the table Units.
wxString Lower(const wxString& text) {
    return text.Lower();
}

wxString NotAFamilyDatabase(const wxString& path, const wxString& finding = {}) {
    // The finding is appended after formatting, never used as part of the format, so a percent
    // sign in it stays plain text.
    wxString text =
        wxString::Format(wxString::FromUTF8("Filen %s är inte en släktdatabas och kan inte öppnas."), path);
    if (!finding.empty())
        text += "\n\n" + finding;
    return text;
}

// The finding is SQLite's own text, from the quick check or from the error, and is left out when
// empty.
wxString Damaged(const wxString& path, const wxString& finding) {
    wxString text = wxString::Format(wxString::FromUTF8("Databasen %s är skadad och kan inte öppnas.\n"
                                                        "Återställ den från en säkerhetskopia."),
                                     path);
    if (!finding.empty())
        text += wxString::FromUTF8("\n\nKontrollen av filen fann: ") + finding;
    return text;
}

wxString ForeignObject(const wxString& path, const wxString& type, const wxString& name) {
    // Whatever is not a view is called a trigger; that holds because CheckFamilyDatabase collects
    // only these two types as objects.
    const wxString what = type == "view" ? wxString("vyn") : wxString("triggern");
    return wxString::Format(wxString::FromUTF8("Databasen %s innehåller %s \"%s\", som inte hör till en "
                                               "släktdatabas. Databasen öppnas inte: den kunde köra "
                                               "främmande kod när programmet läser eller skriver i den."),
                            path, what, name);
}

// The first column the program reads that the table lacks; empty when it has them all.
wxString MissingColumn(db::Connection& connection, const FamilyTableColumns& table) {
    std::set<wxString> present;
    for (db::Recordset rs = connection.Query("SELECT name FROM pragma_table_info(?)", {table.table});
         !rs.IsEOF(); rs.MoveNext())
        present.insert(Lower(db::VariantToString(rs[0])));
    for (const wxString& column : table.columns)
        if (!present.contains(Lower(column)))
            return column;
    return {};
}

// The id columns the program reads, with the least id each may hold; the largest is kLargestId for all.
struct IdColumn {
    const char* table;
    const char* column;
    // It also decides how FindIdOutsideRange looks for the extremes, and whether
    // LimitIdsToReadable sets a limit for the column.
    bool key;  // an INTEGER PRIMARY KEY: always an integer
    long long least;
};
constexpr long long kLeast = INT_MIN;
// References take kLeast even where the key they point to starts at 1: a Notices.UnitId of 0
// passes, a Units.UnitId of 0 does not. The tables checkouts and conversions are not among the
// required ones, so a file may lack them.
constexpr IdColumn kIdColumns[] = {
    {"Units", "UnitId", true, 1},
    {"Units", "CheckOutId", false, kLeast},
    {"Units", "GroupId", false, kLeast},
    {"Units", "SourceId", false, kLeast},
    {"Notices", "NoticeId", true, 1},
    {"Notices", "UnitId", false, kLeast},
    {"Notices", "SourceId", false, kLeast},
    {"Relations", "RelationId", true, 1},
    {"Relations", "UnitIdA", false, kLeast},
    {"Relations", "UnitIdB", false, kLeast},
    {"Relations", "SourceId", false, kLeast},
    {"Sources", "SourceId", true, kLeast},
    {"Groups", "GroupId", true, kLeast},
    {"Views", "ViewId", true, kLeast},
    {"ViewUnits", "ViewId", false, kLeast},
    {"ViewUnits", "UnitId", false, kLeast},
    {"WorkFamily", "FamilyId", true, kLeast},
    {"WorkFamily", "FatherId", false, kLeast},
    {"WorkFamily", "MotherId", false, kLeast},
    {"WorkFamily", "SubjectId", false, kLeast},
    {"WorkFamilyRelation", "FamilyRelationId", true, kLeast},
    {"WorkFamilyRelation", "FamilyId", false, kLeast},
    {"WorkFamilyRelation", "ChildId", false, kLeast},
    {"Reports", "ReportId", true, kLeast},
    {"Reports", "SubjectId", false, kLeast},
    {"checkouts", "CheckOutId", true, kLeast},
    {"conversions", "conversionid", true, kLeast},
};

}  // namespace

// CheckFamilyDatabase stops at the first of these that is absent, and its message does not name
// the table.
const std::vector<wxString>& FamilyDatabaseTables() {
    static const std::vector<wxString> tables = {
        "Units", "Notices",   "Relations",     "Sources",    "Groups",
        "Views", "ViewUnits", "VemoVariables", "WorkFamily", "WorkFamilyRelation"};
    return tables;
}

// A column added here makes files without it unopenable, so one the program can do without must
// stay out. The order decides which missing column the message names.
const std::vector<FamilyTableColumns>& RequiredFamilyColumns() {
    // The template's columns. WorkFamilyRelation.Description came later: the family tables are built without
    // it in a file that lacks it.
    static const std::vector<FamilyTableColumns> columns = {
        {"Units",
         {"UnitId", "Tag", "privacy", "CheckOutId", "Prefix", "Surname", "Givenname", "Postfix", "GroupId",
          "Sex", "FirstDate", "FirstTag", "LastDate", "LastTag", "SourceId", "SourceText", "PrivateText",
          "UserREFN", "CreateDate"}},
        {"Notices", {"NoticeId",    "UnitId",         "NoticeRow", "Tag",       "privacy",  "NoticeType",
                     "Description", "fromdateprefix", "FromDate",  "todate",    "Place",    "Address",
                     "PostOffice",  "postalcode",     "Country",   "Email",     "NoteText", "MediaFilename",
                     "MediaTitle",  "Prefix",         "Surname",   "Givenname", "Postfix",  "SourceId",
                     "SourceText",  "PrivateText",    "CreateDate"}},
        {"Relations",
         {"RelationId",
          "Tag",
          "UnitIdA",
          "UnitIdB",
          "RelationRowA",
          "RelationRowB",
          "Description",
          "BeginType",
          "BeginFromDatePrefix",
          "BeginFromDate",
          "BeginToDate",
          "BeginPlace",
          "EndType",
          "EndFromDatePrefix",
          "EndFromDate",
          "EndToDate",
          "EndPlace",
          "NoteText",
          "SourceId",
          "SourceText",
          "PrivateText",
          "CreateDate"}},
        {"Sources", {"SourceId", "SourceNote", "CreateDate"}},
        {"Groups", {"GroupId", "Name", "Description", "CreateDate"}},
        {"Views", {"ViewId", "Description", "Author", "CreateDate"}},
        {"ViewUnits", {"ViewId", "UnitId", "Value"}},
        {"VemoVariables",
         {"OwnerName", "OwnerAddress", "OwnerPostOffice", "OwnerPostalCode", "OwnerCountry", "OwnerEmail",
          "OwnerInfo", "mediapath", "WorkFamilyDate"}},
        {"WorkFamily",
         {"FamilyId", "FatherId", "MotherId", "HusbandRow", "WifeRow", "TableNumber", "Generation",
          "SubjectId"}},
        {"WorkFamilyRelation",
         {"FamilyRelationId", "FamilyId", "ChildId", "ChildSex", "FatherRow", "MotherRow", "TableNumber"}},
    };
    return columns;
}

const std::vector<SchemaObject>& KnownSchemaObjects() {
    // The GEDCOM export drops this view and makes it again over the exported persons, so its text varies.
    static const std::vector<SchemaObject> known = {{"view", "zzGedExport"}};
    return known;
}

std::optional<IdOutsideRange> FindIdOutsideRange(db::Connection& connection) {
    for (const auto& id : kIdColumns) {
        // Besides optional tables, this guards the quoted names below: SQLite can take a
        // double-quoted name that matches no column as a text constant instead of reporting an
        // error.
        if (!connection.ColumnExists(id.table, id.column))
            continue;
        // The lowest and the highest number, each one step down an index: a column holds numbers before
        // texts in its order, and a text (no id the program reads as a number) is passed over.
        const wxString from = wxString::Format(" FROM main.\"%s\"", id.table);
        const wxString column = wxString::Format("\"%s\"", id.column);
        const db::Value lowest = id.key
                                     ? connection.QueryValue("SELECT min(" + column + ")" + from)
                                     : connection.QueryValue("SELECT " + column + from + " WHERE " + column +
                                                             " IS NOT NULL ORDER BY " + column + " LIMIT 1");
        // In SQLite's order numbers come before texts and texts before blobs, so "less than the
        // empty text" keeps just the numbers and drops nulls too. With 7, 2147483648 and 'abc' in
        // the column, the answer is 2147483648.
        const db::Value highest = id.key
                                      ? connection.QueryValue("SELECT max(" + column + ")" + from)
                                      : connection.QueryValue("SELECT " + column + from + " WHERE " + column +
                                                              " < '' ORDER BY " + column + " DESC LIMIT 1");
        // Testing the two ends is enough, since the other numbers lie between them. An empty table
        // gives null for both, which the type test passes over.
        for (const db::Value& value : {lowest, highest}) {
            const db::Value::Type type = value.GetType();
            if (type != db::Value::Type::Int && type != db::Value::Type::Int64 &&
                type != db::Value::Type::Double)
                continue;
            // A double holds both limits exactly, and a 64-bit integer too large to be exact still
            // lies far outside them. 2147483647 passes; 2147483648 and 2147483647.5 are refused.
            const double number = value.AsDouble();
            if (number < static_cast<double>(id.least) || number > static_cast<double>(kLargestId))
                return IdOutsideRange{id.table, id.column, value.AsString(), id.least, kLargestId};
        }
    }
    return std::nullopt;
}

// Only keys are limited, not the columns that refer to them. It takes the same ranges as
// FindIdOutsideRange, so a key accepted on writing is also accepted at the next opening.
void LimitIdsToReadable(db::Connection& connection) {
    for (const IdColumn& id : kIdColumns)
        if (id.key)
            connection.LimitKeys(id.table, id.column, id.least, kLargestId);
}

// The order matters: names from the schema are settled first, then the pages are checked, and only
// then are ids read from the tables.
wxString CheckFamilyDatabase(db::Connection& connection, const wxString& path) {
    try {
        std::set<wxString> tables;
        std::vector<SchemaObject> objects;
        // Indexes are not asked for and extra tables do no harm. A view called Units does not
        // count as the table Units, so such a file is refused.
        db::Recordset rs = connection.Query(
            "SELECT type, name FROM main.sqlite_master WHERE type IN ('table', 'view', 'trigger')");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const wxString type = db::VariantToString(rs[0]);
            const wxString name = db::VariantToString(rs[1]);
            if (type == "table")
                tables.insert(Lower(name));
            else
                objects.push_back({type, name});
        }
        rs.Close();
        for (const wxString& table : FamilyDatabaseTables())
            if (!tables.contains(Lower(table)))
                return NotAFamilyDatabase(path);
        for (const SchemaObject& object : objects) {
            bool known = false;
            // Type and name must both match: a trigger named zzGedExport is still foreign, while a
            // view named ZZGEDEXPORT is known.
            for (const SchemaObject& k : KnownSchemaObjects())
                known = known || (k.type == object.type && Lower(k.name) == Lower(object.name));
            if (!known)
                return ForeignObject(path, object.type, object.name);
        }
        for (const FamilyTableColumns& table : RequiredFamilyColumns()) {
            const wxString missing = MissingColumn(connection, table);
            if (!missing.empty())
                return NotAFamilyDatabase(
                    path, wxString::Format(wxString::FromUTF8("Tabellen %s saknar kolumnen %s."), table.table,
                                           missing));
        }
        // The quick check reads every page once but does not match indexes against their tables: a damaged
        // file is found at opening for a fraction of the full check's time.
        const wxString result = db::VariantToString(connection.QueryValue("PRAGMA quick_check(1)"));
        if (result != "ok")
            return Damaged(path, result);
        if (const std::optional<IdOutsideRange> outside = FindIdOutsideRange(connection))
            return wxString::Format(
                wxString::FromUTF8(
                    "Databasen %s öppnas inte: tabellen %s har id-värdet %s i kolumnen %s, "
                    "utanför %lld–%lld som programmet kan läsa. Programmet skulle läsa det som "
                    "ett annat id, och det som görs med den ena raden kunde träffa den andra."),
                path, outside->table, outside->value, outside->column, outside->least, outside->largest);
    } catch (const db::DbError& e) {
        // Damage can also surface as an exception from one of the earlier queries, before the
        // quick check has run, and gets the same message.
        if (e.Kind() == db::ErrorKind::Corrupt)
            return Damaged(path, e.Message());
        if (e.Kind() == db::ErrorKind::NotADatabase)
            return NotAFamilyDatabase(path);
        // Other errors, such as a locked file, say nothing about the content, so they are not
        // turned into a refusal.
        throw;
    }
    return {};
}

wxString RefusalOfUnopenableFile(const db::DbError& error, const wxString& path) {
    // The files on disk are examined before the error kind, because they explain more: a Jet file
    // would otherwise get only the general message that it is no family database.
    if (const wxString wal = db::ForeignWalFile(path); !wal.empty())
        return wxString::Format(
            wxString::FromUTF8("Databasen %s öppnas inte: filen %s bredvid den är en WAL-logg som inte hör "
                               "till databasen, och databasprogrammet skulle skriva in den andra databasens "
                               "sidor i den. Flytta bort filen %s och öppna databasen igen."),
            path, wal, wal);
    if (db::IsJetFile(path))
        return wxString::Format(
            wxString::FromUTF8("Filen %s är en databas av Windows-programmet (Jet-format) och "
                               "kan inte öppnas här."),
            path);
    if (error.Kind() == db::ErrorKind::NotADatabase)
        return NotAFamilyDatabase(path);
    if (error.Kind() == db::ErrorKind::Corrupt)
        return Damaged(path, error.Message());
    return {};
}

wxString RefusalOfIrregularFile(const wxString& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is refused and a link to a regular file
    // accepted. When stat fails the answer is empty, and opening the file then reports the real
    // error.
    if (::stat(path.utf8_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    const char* what = S_ISDIR(info.st_mode) ? "en mapp" : "ingen vanlig fil";
    return wxString::Format(wxString::FromUTF8("%s är %s och kan inte öppnas som släktdatabas."), path,
                            wxString::FromUTF8(what));
}

wxString OpenFamilyDatabase(db::Connection& connection, const wxString& path, db::Connection::Mode mode) {
    // This comes before Open because opening a named pipe could block. On this refusal the
    // connection has not been touched.
    wxString refusal = RefusalOfIrregularFile(path);
    if (!refusal.empty())
        return refusal;
    try {
        connection.Open(path, mode);
        refusal = CheckFamilyDatabase(connection, path);
        // The limits are set only on a file that passed, before the caller gets the connection and
        // can write.
        if (refusal.empty())
            LimitIdsToReadable(connection);
    } catch (const db::DbError& e) {
        // Closing first leaves the connection closed both when a message is returned and when the
        // original error is thrown on.
        connection.Close();
        refusal = RefusalOfUnopenableFile(e, path);
        if (refusal.empty())
            throw;
    }
    // A refusal from CheckFamilyDatabase arrives without an exception, with the connection still
    // open. After a caught error this is a second call, so Close has to accept a closed
    // connection.
    if (!refusal.empty())
        connection.Close();
    return refusal;
}
