#pragma once
// The places in use and their inflected forms (table conversions: Language, FromText the place, Rule the
// form's rule name or null for the place's own form in the language, ToText the form), as the inflection
// file exchanges them.
#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "platform/db/Statement.h"

namespace db {
class Connection;
}

struct PlaceUse {
    wxString text, tag;
    int count = 0;
};

// The places of the relations (BeginPlace, or with end EndPlace): one row per text and tag with the number of
// relations; with viewId above 0 only those whose UnitIdA is in that person set. DbError when they cannot be
// read.
std::vector<PlaceUse> ReadRelationPlaceUses(db::Connection& connection, bool end, int viewId);

// The notices' places, countries, and addresses of births, christenings, deaths and burials without a post
// office (whose parts are places), in one pass over the notices, which a large database takes far longer to
// read than to count: one row per text and tag with the number of notices; with viewId above 0 only those of
// that person set's units. DbError when they cannot be read.
struct NoticePlaceUses {
    std::vector<PlaceUse> places, countries, addresses;
};
NoticePlaceUses ReadNoticePlaceUses(db::Connection& connection, int viewId);

// The distinct rule names the forms carry (nulls left out). DbError when they cannot be read.
wxArrayString ReadConversionRuleNames(db::Connection& connection);

struct ConversionRow {
    wxString fromText, rule, toText;  // rule empty for the place's own form
};
// The forms of one language. DbError when they cannot be read.
std::vector<ConversionRow> ReadConversions(db::Connection& connection, const wxString& language);

// The form of a place under a rule in a language, place and rule compared without regard to case; of several
// the oldest. None without a form for that place.
std::optional<wxString> ReadInflectedPlace(db::Connection& connection, const wxString& place,
                                           const wxString& rule, const wxString& language);

// Every form as stored, by rule and place: texts empty for null.
struct PlaceRuleRecord {
    wxString Language, FromText, Rule, ToText;
};
std::vector<PlaceRuleRecord> ReadPlaceRules(db::Connection& connection);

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
