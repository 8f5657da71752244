#pragma once
// The document of one person editor: one unit of one open database.
#include <wx/docview.h>

class CListDoc;

class CPersonDoc : public wxDocument {
public:
    CPersonDoc() = default;

    // Takes the database document and unit id that the opener left in the application's hand-over members.
    bool OnNewDocument() override;
    bool IsModified() const override { return false; }

    CListDoc* m_pListDoc = nullptr;
    int m_nUnitId = 0;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonDoc);
};
