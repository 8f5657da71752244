#pragma once
// The kinds of rows in Relations, named once for every statement of the floor. A CHIL row ties a child
// (UnitIdA) to a parent or, when UnitIdB is a group (a farm, a croft, a village), to the group it is a member
// of. The one rule of own and adoptive CHIL rows, for the SQL conditions below and for the records read
// (RelationRecord::IsAdoption): a CHIL row whose Description holds a text is an adoption (the text says by
// whom or how); one whose Description is null or empty ties the child to its own parent or group. The
// program stores null for an own child, but a database filled by other hands may hold an empty text. A MARR
// row ties a husband (UnitIdA) to a wife (UnitIdB). A person is a unit tagged
// INDI; every other tag is a group. The Tag columns compare blind to case (their collation), so the SQL
// conditions do too.
#include <wx/string.h>

namespace relation_tag {
inline constexpr char kChild[] = "CHIL";
inline constexpr char kMarriage[] = "MARR";
}  // namespace relation_tag

namespace family {

inline constexpr char kPersonTag[] = "INDI";

// Whether a unit with this tag is a person, blind to case as the Tag column compares ("indi" is one too).
inline bool IsPersonTag(const wxString& tag) {
    return tag.CmpNoCase(kPersonTag) == 0;
}

// Whether a CHIL row with this Description is an adoption.
inline bool IsAdoptiveDescription(const wxString& description) {
    return !description.empty();
}

// SQL conditions on a Relations row under an alias ("r" gives "r.Tag = 'CHIL'"); without one, on the
// columns' own names.
wxString ChildRowSql(const char* alias = nullptr);          // a CHIL row of either kind
wxString OwnChildRowSql(const char* alias = nullptr);       // a CHIL row of an own child
wxString AdoptiveChildRowSql(const char* alias = nullptr);  // a CHIL row of an adoption
wxString MarriageRowSql(const char* alias = nullptr);       // a MARR row
// The condition that a unit under an alias is a person.
wxString PersonUnitSql(const char* alias = nullptr);

}  // namespace family
