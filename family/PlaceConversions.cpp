#include "family/PlaceConversions.h"

#include "platform/db/Connection.h"

namespace {

db::Value TextOrNull(const wxString& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

}  // namespace

std::vector<PlaceUse> ReadPlaceUses(db::Connection& connection, PlaceSource source, int viewId) {
    wxString column, table = "Notices", unit = "UnitId", extra;
    switch (source) {
        case PlaceSource::NoticePlace:
            column = "Place";
            break;
        case PlaceSource::NoticeCountry:
            column = "Country";
            break;
        case PlaceSource::RelationBegin:
            column = "BeginPlace";
            table = "Relations";
            unit = "UnitIdA";
            break;
        case PlaceSource::RelationEnd:
            column = "EndPlace";
            table = "Relations";
            unit = "UnitIdA";
            break;
        case PlaceSource::BirthAndDeathAddress:
            column = "Address";
            extra = " AND Tag IN ('BIRT', 'DEAT', 'CHR', 'BURI') AND PostOffice IS NULL";
            break;
    }
    wxString sql = wxString::Format("SELECT %s, Tag, count(*) FROM %s WHERE %s IS NOT NULL%s", column, table,
                                    column, extra);
    db::Params params;
    if (viewId > 0) {
        sql += wxString::Format(" AND %s IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)", unit);
        params.push_back(viewId);
    }
    sql += wxString::Format(" GROUP BY %s, Tag", column);
    std::vector<PlaceUse> uses;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        uses.push_back({db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToInt(rs[2])});
    return uses;
}

wxArrayString ReadConversionRuleNames(db::Connection& connection) {
    wxArrayString rules;
    for (db::Recordset rs = connection.Query("SELECT DISTINCT Rule FROM conversions WHERE Rule IS NOT NULL");
         !rs.IsEOF(); rs.MoveNext())
        rules.Add(db::VariantToString(rs[0]));
    return rules;
}

std::vector<ConversionRow> ReadConversions(db::Connection& connection, const wxString& language) {
    std::vector<ConversionRow> rows;
    for (db::Recordset rs = connection.Query(
             "SELECT FromText, Rule, ToText FROM conversions WHERE Language = ? ORDER BY conversionid",
             {language});
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back({db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2])});
    return rows;
}

ConversionWrites::ConversionWrites(db::Connection& connection)
    : m_connection(connection),
      m_insert(connection.Prepare(
          "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES (?, ?, ?, ?)")) {}

void ConversionWrites::DeleteLanguage(const wxString& language) {
    m_connection.Execute("DELETE FROM conversions WHERE Language = ?", {language});
}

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
    m_insert.Execute({TextOrNull(language), fromText, TextOrNull(rule), toText});
}
