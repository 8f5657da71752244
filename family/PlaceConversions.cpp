/*
 * Counts how often each place text is used with each tag, and reads and writes the conversions
 * table, which gives a text's other form by rule and language. Relation places are grouped by the
 * database, while notice places are counted in memory in one pass over the rows. ConversionWrites
 * keeps one prepared insert for many rows and runs its deletes as separate statements. No
 * transaction is opened here, so a caller that replaces a language's rows must group the calls
 * itself if they are to succeed or fail together.
 */
#include "family/PlaceConversions.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/Connection.h"

std::vector<PlaceUse> ReadRelationPlaceUses(db::Connection& connection, bool end, int viewId) {
    // A column name cannot be bound as a parameter, so it is formatted in from these two fixed
    // names.
    const wxString column = end ? "EndPlace" : "BeginPlace";
    wxString sql =
        wxString::Format("SELECT %s, Tag, count(*) FROM Relations WHERE %s IS NOT NULL", column, column);
    db::Params params;
    if (viewId > 0) {
        // A relation belongs to the set by its first unit alone; a member that is only the second
        // unit does not bring it in.
        sql += " AND UnitIdA IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
        params.push_back(viewId);
    }
    sql += wxString::Format(" GROUP BY %s, Tag", column);
    std::vector<PlaceUse> uses;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        uses.push_back({db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToInt(rs[2])});
    return uses;
}

NoticePlaceUses ReadNoticePlaceUses(db::Connection& connection, int viewId) {
    // An address counts only for these four tags and without a post office. The condition is used
    // twice: in the CASE, so that other addresses read as null, and in the WHERE, so that a notice
    // with nothing but such an address is still read.
    const wxString addressUse =
        "Address IS NOT NULL AND Tag IN ('BIRT', 'DEAT', 'CHR', 'BURI') AND PostOffice IS NULL";
    wxString sql = "SELECT Tag, Place, Country, CASE WHEN " + addressUse +
                   " THEN Address END FROM Notices WHERE (Place IS NOT NULL OR Country IS NOT NULL OR (" +
                   addressUse + "))";
    if (viewId > 0)
        sql += " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
    db::Statement statement = connection.Prepare(sql);
    // Bound under the same test that added the parameter to the text; the two must change
    // together.
    if (viewId > 0)
        statement.BindInt(1, viewId);
    // Counted here by their bytes: a GROUP BY would sort every notice, which costs several times the reading.
    std::unordered_map<std::string, int> counts[3];
    std::string key;
    while (statement.Step()) {
        const std::string_view tag = statement.FieldUtf8(0);
        for (int column = 1; column <= 3; ++column) {
            if (statement.FieldIsNull(column))
                continue;
            key.assign(tag);
            // The tab joins tag and text into one key: BIRT and Oslo become nine bytes with the
            // tab at index 4. The split below takes the first tab, so a text may contain tabs but
            // a tag must not.
            key += '\t';
            key += statement.FieldUtf8(column);
            ++counts[column - 1][key];
        }
    }
    NoticePlaceUses uses;
    // In the order of columns 1 to 3 of the SELECT, as counts is indexed by column - 1. The
    // entries within each list come in no particular order.
    std::vector<PlaceUse>* lists[] = {&uses.places, &uses.countries, &uses.addresses};
    for (int i = 0; i < 3; ++i) {
        lists[i]->reserve(counts[i].size());
        for (const auto& [tagAndText, count] : counts[i]) {
            const size_t tab = tagAndText.find('\t');
            lists[i]->push_back({wxString::FromUTF8(tagAndText.data() + tab + 1, tagAndText.size() - tab - 1),
                                 wxString::FromUTF8(tagAndText.data(), tab), count});
        }
    }
    return uses;
}

wxArrayString ReadConversionRuleNames(db::Connection& connection) {
    wxArrayString rules;
    for (db::Recordset rs = connection.Query("SELECT DISTINCT Rule FROM conversions WHERE Rule IS NOT NULL");
         !rs.IsEOF(); rs.MoveNext())
        rules.Add(db::VariantToString(rs[0]));
    return rules;
}

// Equality matches no null, so rows stored without a language are left out here, though
// ReadPlaceRules returns them.
std::vector<ConversionRow> ReadConversions(db::Connection& connection, const wxString& language) {
    std::vector<ConversionRow> rows;
    for (db::Recordset rs = connection.Query(
             "SELECT FromText, Rule, ToText FROM conversions WHERE Language = ? ORDER BY conversionid",
             {language});
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back({db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2])});
    return rows;
}

std::optional<wxString> ReadInflectedPlace(db::Connection& connection, const wxString& place,
                                           const wxString& rule, const wxString& language) {
    // Text and rule are compared under the PELLORAN collation, the language without it. If several
    // rows match, the lowest conversionid wins. No row gives nullopt, which a caller can tell from
    // an empty form.
    db::Recordset rs = connection.Query(
        "SELECT ToText FROM conversions WHERE FromText = ? COLLATE PELLORAN AND Rule = ? COLLATE PELLORAN "
        "AND Language = ? ORDER BY conversionid LIMIT 1",
        {place, rule, language});
    if (rs.IsEOF())
        return std::nullopt;
    return db::VariantToString(rs[0]);
}

ConversionWrites::ConversionWrites(db::Connection& connection)
    : m_connection(connection),
      m_insert(connection.Prepare(
          "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES (?, ?, ?, ?)")) {}

void ConversionWrites::DeleteLanguage(const wxString& language) {
    m_connection.Execute("DELETE FROM conversions WHERE Language = ?", {language});
}

// Insert stores an empty rule as null, which equality would not match, so an empty rule needs its
// own condition; that also covers rows holding an empty text.
void ConversionWrites::DeleteForm(const wxString& language, const wxString& fromText, const wxString& rule) {
    if (rule.empty())
        m_connection.Execute(
            "DELETE FROM conversions WHERE Language = ? AND FromText = ? AND (Rule IS NULL OR Rule = '')",
            {language, fromText});
    else
        m_connection.Execute("DELETE FROM conversions WHERE Language = ? AND FromText = ? AND Rule = ?",
                             {language, fromText, rule});
}

void ConversionWrites::Insert(const wxString& language, const wxString& fromText, const wxString& rule,
                              const wxString& toText) {
    // Language and rule become null when empty, while the two place texts are passed as they are.
    m_insert.Execute({db::Value::TextOrNull(language), fromText, db::Value::TextOrNull(rule), toText});
}

std::vector<PlaceRuleRecord> ReadPlaceRules(db::Connection& connection) {
    std::vector<PlaceRuleRecord> rules;
    for (db::Recordset rs = connection.Query(
             "SELECT Language, FromText, Rule, ToText FROM conversions ORDER BY Rule, FromText");
         !rs.IsEOF(); rs.MoveNext())
        rules.push_back({db::VariantToString(rs.Field(0)), db::VariantToString(rs.Field(1)),
                         db::VariantToString(rs.Field(2)), db::VariantToString(rs.Field(3))});
    return rules;
}
