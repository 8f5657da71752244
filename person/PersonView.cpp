#include "person/PersonView.h"

#include "core/ChildFrames.h"
#include "person/PersonFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonView, wxView);

bool CPersonView::OnCreate(wxDocument* doc, long flags) {
    return wxView::OnCreate(doc, flags) && CreateChildFrame(new CPersonFrame, doc, this);
}

void CPersonView::OnDraw(wxDC*) {}

bool CPersonView::OnClose(bool deleteWindow) {
    return CloseChildFrame(this, deleteWindow);
}
