#pragma once
// The name columns of a unit (Units.Prefix, Surname, Givenname, Postfix and Sex), as a box or a row of the
// tree is made of them before its notices are read.
#include <wx/string.h>

struct UnitName {
    int unitId = 0;
    wxString prefix;
    wxString surname;
    wxString givenName;
    wxString postfix;
    wxString sex;
};
