#include "core/OpenDocuments.h"

#include <wx/docview.h>

#include "core/PelloraniaApp.h"

namespace {

wxDocManager* Manager() {
    return HasApp() ? GetApp().m_pDocManager : nullptr;
}

}  // namespace

std::vector<wxDocument*> OpenDocuments() {
    std::vector<wxDocument*> documents;
    if (wxDocManager* manager = Manager())
        for (wxObject* object : manager->GetDocumentsVector())
            documents.push_back(static_cast<wxDocument*>(object));
    return documents;
}

wxDocument* CurrentDocument() {
    wxDocManager* manager = Manager();
    return manager ? manager->GetCurrentDocument() : nullptr;
}

wxView* CurrentView() {
    wxDocManager* manager = Manager();
    return manager ? manager->GetCurrentView() : nullptr;
}
