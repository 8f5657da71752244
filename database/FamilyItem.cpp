/*
 * Gives CFamilyItem its wxWidgets run-time class information, based on wxObject.
 */
#include "database/FamilyItem.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFamilyItem, wxObject);
