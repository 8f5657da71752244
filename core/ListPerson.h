#pragma once
// One row of person lists and family tables: the person record, creatable by class name.
#include <wx/object.h>
#include "core/DataPerson.h"

class CListPerson : public wxObject, public CDataPerson {
public:
    CListPerson() { UnitId = -1; }  // no row yet

private:
    wxDECLARE_DYNAMIC_CLASS(CListPerson);
};
