#pragma once
// One row of person lists and family tables: the person record, creatable by class name.
#include <wx/object.h>
#include "core/DataPerson.h"

class CListPerson : public wxObject, public CDataPerson {
public:
    CListPerson() { UnitId = -1; }  // no row yet
    // Reads the unit's row from the database document's connection. When the unit does not exist UnitId
    // becomes 0, the caller's test for "not found".
    CListPerson(db::Connection* connection, int unitId);

private:
    wxDECLARE_DYNAMIC_CLASS(CListPerson);
};
