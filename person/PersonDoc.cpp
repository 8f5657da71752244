#include "person/PersonDoc.h"

#include "core/PelloraniaApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonDoc, wxDocument);

bool CPersonDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument())
        return false;
    m_pListDoc = GetApp().m_pOpeningListDoc;
    m_nUnitId = GetApp().m_nOpeningPersonId;
    return true;
}
