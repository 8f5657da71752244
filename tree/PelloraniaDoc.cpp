#include "tree/PelloraniaDoc.h"

#include "core/Log.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaDoc, wxDocument);

void CPelloraniaDoc::UpdatePersonItems(CListDoc*, CListPerson*, int) {}

bool CPelloraniaDoc::DoOpenDocument(const wxString& file) {
    return wxFileExists(file);
}

bool CPelloraniaDoc::DoSaveDocument(const wxString& file) {
    Log(wxString::Format("Tree not saved: %s", file), true);
    return false;
}
