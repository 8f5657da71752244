#pragma once
// The name columns of a unit (Units.Givenname, Prefix, Surname, Postfix and Sex), as a report names a person
// and as a box or a row of the tree is made before its notices are read.
#include <wx/string.h>

namespace family {

struct UnitName {
    wxString givenName, prefix, surname, postfix, sex;
};

}  // namespace family
