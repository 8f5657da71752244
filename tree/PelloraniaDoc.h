#pragma once
// The tree document: a family-tree graphic kept in a ".vem" file of its own.
#include <wx/docview.h>

#include "core/DocumentInterfaces.h"

class CPelloraniaDoc : public wxDocument, public TreeDocument {
public:
    CPelloraniaDoc() = default;

    void UpdatePersonItems(CListDoc* database, CListPerson* person, int spare) override;

    CListDoc* m_pDatabaseDoc = nullptr;  // the family database the tree was built from

protected:
    // Until the tree file format is read and written here, a ".vem" file opens as an empty tree and is
    // never written: saving must not replace a real tree file with an empty one.
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaDoc);
};
