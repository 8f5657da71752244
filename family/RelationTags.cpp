/*
 * Builds the SQL conditions that tell child, marriage and person rows apart. Each starts from one
 * tag comparison, and the own and adoptive conditions split the CHIL rows by Description without
 * overlap.
 */
#include "family/RelationTags.h"

namespace family {

namespace {

wxString Column(const char* alias, const char* column) {
    return alias && *alias ? wxString(alias) + "." + column : wxString(column);
}

wxString TagIs(const char* alias, const char* tag) {
    return Column(alias, "Tag") + " = '" + tag + "'";
}

}  // namespace

wxString ChildRowSql(const char* alias) {
    return TagIs(alias, relation_tag::kChild);
}

// A null or empty Description, as IsAdoptiveDescription reads them.
wxString OwnChildRowSql(const char* alias) {
    const wxString description = Column(alias, "Description");
    // The brackets keep the OR to itself when a caller appends or prepends further AND conditions.
    return TagIs(alias, relation_tag::kChild) + " AND (" + description + " IS NULL OR " + description +
           " = '')";
}

wxString AdoptiveChildRowSql(const char* alias) {
    return TagIs(alias, relation_tag::kChild) + " AND " + Column(alias, "Description") + " <> ''";
}

wxString MarriageRowSql(const char* alias) {
    return TagIs(alias, relation_tag::kMarriage);
}

wxString PersonUnitSql(const char* alias) {
    return TagIs(alias, kPersonTag);
}

}  // namespace family
