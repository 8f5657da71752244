#include "tree/ChildFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CChildFrame, wxDocMDIChildFrame);
