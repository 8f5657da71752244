/*
 * Registers the person editor's frame with wx and judges whether a stored size is usable.
 */
#include "person/PersonFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonFrame, wxDocMDIChildFrame);

bool CPersonFrame::IsStoredSizeUsable(const wxSize& stored, const wxSize& screen) {
    return stored.x > 50 && stored.y > 50 && stored.x < screen.x && stored.y < screen.y;
}
