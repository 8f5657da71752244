/*
 * Ties a view's frame to the main window: creation attaches the frame to its view or deletes it,
 * and closing asks the document first.
 */
#include "core/ChildFrames.h"

#include <wx/docmdi.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"

bool CreateChildFrame(wxDocMDIChildFrame* frame, wxDocument* doc, wxView* view) {
    CMainFrame* parent = GetApp().m_pMainFrame;
    if (!parent) {
        delete frame;
        return false;
    }
    if (!frame->Create(doc, view, parent, wxID_ANY, doc->GetUserReadableName())) {
        delete frame;
        return false;
    }
    view->SetFrame(frame);
    frame->Show();
    return true;
}

bool CloseChildFrame(wxView* view, bool deleteWindow) {
    if (view->GetDocument() && !view->GetDocument()->Close())
        return false;
    // A document that refuses to close has already returned, leaving the frame in place.
    view->Activate(false);
    if (deleteWindow && view->GetFrame()) {
        view->GetFrame()->Destroy();
        view->SetFrame(nullptr);
    }
    return true;
}
