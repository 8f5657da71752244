/*
 * Composes one SELECT over units and their notices and runs it. Find has Build make the text and
 * the bound values, logs both when logging is on, then copies the rows in the order of the
 * selected columns. The values are bound by position, so each piece of SQL must add its values in
 * the order its question marks appear.
 */
#include "family/SimilarPersons.h"

#include "core/Log.h"
#include "platform/db/Connection.h"

namespace {

// The parts of a text separated by ';', left to right; a ';' at the end leaves an empty last part.
std::vector<wxString> SplitAtSemicolons(const wxString& text) {
    // "A;B;" gives "A", "B" and an empty part. An empty text still gives one empty part, which is
    // why Build does not split an empty surname.
    std::vector<wxString> parts;
    size_t start = 0;
    for (;;) {
        const size_t separator = text.find(';', start);
        if (separator == wxString::npos) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, separator - start));
        start = separator + 1;
    }
}

// The name condition, for the unit row and for the name notices alike.
wxString NameCondition(const wxString& givenName, const std::vector<wxString>& surnames, db::Params& params) {
    wxString condition;
    if (givenName.empty()) {
        // A name left empty asks for rows without that name; it does not drop the condition.
        condition = "givenname is null ";
    } else {
        // The second pattern finds a later word: "Anna" gives "Anna%" and "% Anna%", so "Maria
        // Anna" matches and "Marianna" does not.
        condition = "(givenname like ? escape '\\' or givenname like ? escape '\\') ";
        params.emplace_back(db::EscapeLike(givenName) + "%");
        params.emplace_back("% " + db::EscapeLike(givenName) + "%");
    }
    if (surnames.empty())
        return condition + "and surname is null ";
    // AND binds tighter than OR in SQL, so without the brackets a second surname would match
    // whatever the given name is.
    condition += "and (";
    for (size_t i = 0; i < surnames.size(); ++i) {
        if (i > 0)
            condition += " or ";
        condition += "surname like ? escape '\\'";
        params.emplace_back(db::EscapeLike(surnames[i]) + "%");
    }
    return condition + ") ";
}

wxString ParamsText(const db::Params& params) {
    wxString text;
    for (const db::Value& value : params) {
        if (!text.empty())
            text += ", ";
        text += "'" + db::VariantToString(value) + "'";
    }
    return text;
}

}  // namespace

SimilarPersons::Query SimilarPersons::Build(const wxString& givenName, const wxString& surname,
                                            const wxString& birthDate, const wxString& deathDate, int limit) {
    Query query;
    const std::vector<wxString> surnames =
        surname.empty() ? std::vector<wxString>() : SplitAtSemicolons(surname);
    query.sql = "select unitid, givenname, surname, firstdate, lastdate from units where (";
    query.sql += NameCondition(givenName, surnames, query.params);
    // The condition is built again rather than reused because its values must be bound a second
    // time: one given name and two surnames add four values here and four above. Inside the
    // subquery the same column names mean those of notices.
    query.sql += " or unitid in (select unitid from notices where tag = 'NAME' and ";
    query.sql += NameCondition(givenName, surnames, query.params);
    // Closes the bracket around both name branches, so that the date conditions below narrow the
    // unit row's matches as well as the notices'.
    query.sql += ")) ";
    const struct {
        const char* tag;
        const wxString& date;
    } events[] = {{"BIRT", birthDate}, {"DEAT", deathDate}};
    // Each typed date gets a subquery of its own, since a notice has one tag and no single row
    // could be both birth and death.
    for (const auto& event : events) {
        if (event.date.empty())
            continue;
        query.sql += wxString::Format(
            " and unitid in (select unitid from notices where tag = '%s' and fromdate like ? escape '\\') ",
            event.tag);
        query.params.emplace_back(db::EscapeLike(event.date) + "%");
    }
    // The database need not order more than those listed.
    query.sql += wxString::Format(
        " order by surname collate PELLORAN, givenname collate PELLORAN, firstdate collate PELLORAN limit %d",
        limit);
    return query;
}

std::vector<SimilarPersons::Found> SimilarPersons::Find(const wxString& givenName, const wxString& surname,
                                                        const wxString& birthDate, const wxString& deathDate,
                                                        int limit) {
    // A limit of 0 finds nothing. A negative one means no limit both to SQLite and, turned into a
    // huge size_t, to the loop below.
    const Query query = Build(givenName, surname, birthDate, deathDate, limit);
    if (LogEnabled())
        Log(query.sql + " | " + ParamsText(query.params));
    std::vector<Found> found;
    for (db::Recordset rs = m_c.Query(query.sql, query.params);
         !rs.IsEOF() && found.size() < static_cast<size_t>(limit); rs.MoveNext())
        found.push_back({db::VariantToInt(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2]),
                         db::VariantToString(rs[3]), db::VariantToString(rs[4])});
    return found;
}
