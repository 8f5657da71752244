#pragma once
// The places in use and their inflected forms (table conversions: Language, FromText the place, Rule the
// form's rule name or null for the place's own form in the language, ToText the form), as the inflection
// file exchanges them.
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "platform/db/Statement.h"

namespace db {
class Connection;
}

// Where a place text is used.
enum class PlaceSource {
    NoticePlace,
    NoticeCountry,
    RelationBegin,
    RelationEnd,
    // Addresses of births, christenings, deaths and burials without a post office: their parts are places.
    BirthAndDeathAddress,
};

struct PlaceUse {
    wxString text, tag;
    int count = 0;
};

// One row per text and tag with the number of notices or relations; with viewId above 0 only those of the
// units in that person set (a relation by its UnitIdA). DbError when they cannot be read.
std::vector<PlaceUse> ReadPlaceUses(db::Connection& connection, PlaceSource source, int viewId);

// The distinct rule names the forms carry (nulls left out). DbError when they cannot be read.
wxArrayString ReadConversionRuleNames(db::Connection& connection);

struct ConversionRow {
    wxString fromText, rule, toText;  // rule empty for the place's own form
};
// The forms of one language. DbError when they cannot be read.
std::vector<ConversionRow> ReadConversions(db::Connection& connection, const wxString& language);

// The writes of one import; the caller holds the transaction.
class ConversionWrites {
public:
    explicit ConversionWrites(db::Connection& connection);
    // Deletes every form of the language.
    void DeleteLanguage(const wxString& language);
    // Deletes the forms of the place with this rule (empty: the place's own form).
    void DeleteForm(const wxString& language, const wxString& fromText, const wxString& rule);
    // An empty language or rule is stored as null.
    void Insert(const wxString& language, const wxString& fromText, const wxString& rule,
                const wxString& toText);

private:
    db::Connection& m_connection;
    db::Statement m_insert;
};
