#include "database/ListForm.h"

#include <wx/docmdi.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/ChildFrames.h"
#include "database/ListDoc.h"
#include "database/ListFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListForm, wxView);

bool CListForm::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* frame = new CListFrame;
    if (!CreateChildFrame(frame, doc, this))
        return false;
    m_pText = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pText, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    OnUpdate(nullptr, nullptr);
    return true;
}

wxString CListForm::DescribeDatabase(const wxString& title, const wxString& ownerInfo) {
    return ownerInfo.empty() ? title : title + "\n\n" + ownerInfo;
}

void CListForm::OnUpdate(wxView*, wxObject*) {
    auto* doc = wxDynamicCast(GetDocument(), CListDoc);
    if (!doc || !m_pText)
        return;
    m_pText->ChangeValue(DescribeDatabase(doc->GetDatabaseTitle(), doc->m_strOwnerInfo));
}

void CListForm::OnDraw(wxDC*) {}

bool CListForm::OnClose(bool deleteWindow) {
    m_pText = nullptr;
    return CloseChildFrame(this, deleteWindow);
}
