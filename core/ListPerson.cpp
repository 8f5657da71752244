/*
 * Defines the row's wxClassInfo, which wxCreateDynamicObject looks up by name.
 */
#include "core/ListPerson.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListPerson, wxObject);
