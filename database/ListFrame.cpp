/*
 * Gives wxWidgets the run-time class information it needs to create this frame by class.
 */
#include "database/ListFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListFrame, wxDocMDIChildFrame);
