/*
 * Registers CFamilyItem with wxWidgets' run-time class information, as its header's declaration
 * requires.
 */
#include "family/FamilyItem.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFamilyItem, wxObject);
