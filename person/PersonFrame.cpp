#include "person/PersonFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonFrame, wxDocMDIChildFrame);
