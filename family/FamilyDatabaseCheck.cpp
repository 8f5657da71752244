#include "family/FamilyDatabaseCheck.h"

#include <set>

#include "platform/db/Connection.h"

namespace {

wxString Lower(const wxString& text) {
    return text.Lower();
}

wxString NotAFamilyDatabase(const wxString& path) {
    return wxString::Format(wxString::FromUTF8("Filen %s är inte en släktdatabas och kan inte öppnas."),
                            path);
}

wxString Damaged(const wxString& path, const wxString& finding) {
    wxString text = wxString::Format(wxString::FromUTF8("Databasen %s är skadad och kan inte öppnas.\n"
                                                        "Återställ den från en säkerhetskopia."),
                                     path);
    if (!finding.empty())
        text += wxString::FromUTF8("\n\nKontrollen av filen fann: ") + finding;
    return text;
}

wxString ForeignObject(const wxString& path, const wxString& type, const wxString& name) {
    const wxString what = type == "view" ? wxString("vyn") : wxString("triggern");
    return wxString::Format(wxString::FromUTF8("Databasen %s innehåller %s \"%s\", som inte hör till en "
                                               "släktdatabas. Databasen öppnas inte: den kunde köra "
                                               "främmande kod när programmet läser eller skriver i den."),
                            path, what, name);
}

}  // namespace

const std::vector<wxString>& FamilyDatabaseTables() {
    static const std::vector<wxString> tables = {
        "Units", "Notices",   "Relations",     "Sources",    "Groups",
        "Views", "ViewUnits", "VemoVariables", "WorkFamily", "WorkFamilyRelation"};
    return tables;
}

const std::vector<SchemaObject>& KnownSchemaObjects() {
    // The GEDCOM export drops this view and makes it again over the exported persons, so its text varies.
    static const std::vector<SchemaObject> known = {{"view", "zzGedExport"}};
    return known;
}

wxString CheckFamilyDatabase(db::Connection& connection, const wxString& path) {
    try {
        std::set<wxString> tables;
        std::vector<SchemaObject> objects;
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
            for (const SchemaObject& k : KnownSchemaObjects())
                known = known || (k.type == object.type && Lower(k.name) == Lower(object.name));
            if (!known)
                return ForeignObject(path, object.type, object.name);
        }
        // The quick check reads every page once but does not match indexes against their tables: a damaged
        // file is found at opening for a fraction of the full check's time.
        const wxString result = db::VariantToString(connection.QueryValue("PRAGMA quick_check(1)"));
        if (result != "ok")
            return Damaged(path, result);
    } catch (const db::DbError& e) {
        if (e.Kind() == db::ErrorKind::Corrupt)
            return Damaged(path, e.Message());
        if (e.Kind() == db::ErrorKind::NotADatabase)
            return NotAFamilyDatabase(path);
        throw;
    }
    return {};
}

wxString RefusalOfUnopenableFile(const db::DbError& error, const wxString& path) {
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
