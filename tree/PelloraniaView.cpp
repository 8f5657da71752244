#include "tree/PelloraniaView.h"

#include "core/ChildFrames.h"
#include "tree/ChildFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaView, wxView);

bool CPelloraniaView::OnCreate(wxDocument* doc, long flags) {
    return wxView::OnCreate(doc, flags) && CreateChildFrame(new CChildFrame, doc, this);
}

void CPelloraniaView::OnDraw(wxDC*) {}

bool CPelloraniaView::OnClose(bool deleteWindow) {
    return CloseChildFrame(this, deleteWindow);
}
