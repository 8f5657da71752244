#pragma once
// What the report writers read of a family database: a unit's name and citation, its open notices in their
// order, the table of the descendant report a person stands in, a unit found by its REFN, the inflected
// form of a place, a source's note, and the relatives of a list. Plain reads over a connection;
// every text from outside is bound, and text lookups are blind to case as the stored data always was
// (collation PELLORAN). A database error reaches the caller as db::DbError.
#include <functional>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/UnitName.h"

namespace db {
class Connection;
}

namespace family {

// The name parts and sex of a unit; nullopt when there is no such row.
std::optional<UnitName> ReadUnitName(db::Connection& connection, int unitId);

// One family of the work tables that names a unit: as its father or mother, or, with the child's own table,
// as one of its children. In family order.
struct FamilyPlacement {
    int tableNumber = 0;  // the family's table
    int subjectId = 0;    // the main person of that table
    bool asParent = false;
    bool asChild = false;
    int childTable = 0;  // as a child: the table where the child stands as a parent
};
std::vector<FamilyPlacement> ReadFamilyPlacements(db::Connection& connection, int unitId);

// The first unit (lowest id) whose REFN is refn; unitId 0 when none.
struct RefnMatch {
    int unitId = 0;
    wxString sex;
};
RefnMatch FindUnitByRefn(db::Connection& connection, const wxString& refn);

// The unit's own citation and protection.
struct UnitCitation {
    wxString privacy;
    int sourceId = 0;
    wxString sourceText;
};
std::optional<UnitCitation> ReadUnitCitation(db::Connection& connection, int unitId);

// One notice of a unit as a report shows it.
struct ReportNotice {
    wxString tag, noticeType, description;
    wxString datePrefix, fromDate, toDate, place;
    wxString noteText, mediaFilename, mediaTitle;
    wxString address, postalCode, postOffice, country;
    wxString givenName, prefix, surname, postfix;
    int sourceId = 0;
    wxString sourceText;
};
// The unit's notices that are open (no privacy mark) and above row 0, in row order, one at a time: what was
// visited stays visited when a later row fails.
void ForEachReportNotice(db::Connection& connection, int unitId,
                         const std::function<void(const ReportNotice&)>& visit);

// The note of a source; empty when there is none.
wxString ReadSourceNote(db::Connection& connection, int sourceId);

// The inflected form of a place under a rule of the place-name rules, in a language; nullopt without a rule
// for that place.
std::optional<wxString> ReadInflectedPlace(db::Connection& connection, const wxString& place,
                                           const wxString& rule, const wxString& language);

// The largest unit id; 0 for an empty database.
int ReadMaxUnitId(db::Connection& connection);

// Children (own and adoptive, or a group's members) in the unit's order of children. The parents a list
// names are the parent graph's (ParentGraph.h).
std::vector<int> ReadChildIds(db::Connection& connection, int unitId);

}  // namespace family
