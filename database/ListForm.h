#pragma once
// The person-list view of a database document. Until the person list itself is built, the window shows what
// the document knows for certain: the database's title and its owner information.
#include <wx/docview.h>

class wxTextCtrl;

class CListForm : public wxView {
public:
    CListForm() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // The text the window shows for its document.
    static wxString DescribeDatabase(const wxString& title, const wxString& ownerInfo);

private:
    wxTextCtrl* m_pText = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CListForm);
};
