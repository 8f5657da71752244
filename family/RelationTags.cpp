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

wxString OwnChildRowSql(const char* alias) {
    return TagIs(alias, relation_tag::kChild) + " AND " + Column(alias, "Description") + " IS NULL";
}

wxString MarriageRowSql(const char* alias) {
    return TagIs(alias, relation_tag::kMarriage);
}

wxString PersonUnitSql(const char* alias) {
    return TagIs(alias, kPersonTag);
}

}  // namespace family
