#include "maintenance/AuxOrderChildren.h"

#include <wx/button.h>

#include "core/Utilities.h"
#include "family/ChildOrder.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxOrderChildren, CAuxAbstract);

wxString CAuxOrderChildren::GetCaption() const {
    return "Ordna barnen";
}

void CAuxOrderChildren::OnCreated() {
    Control<wxButton>(IDC_ORDER)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOrderChildren(); });
    Control<wxButton>(IDC_DATES_KNOWN)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDatesKnown(); });
    Control<wxButton>(IDC_DATES_MISSING)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDatesMissing(); });
}

void CAuxOrderChildren::OnOrderChildren() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    try {
        ui::WaitCursor wait;
        RenumberChildren(*connection, m_view.m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    EndSheet(wxID_OK);
}

void CAuxOrderChildren::FillDateView(bool datesKnown) {
    db::Connection* connection = GetConnection();
    if (!connection || m_view.m_nViewId <= 0)
        return;
    try {
        ui::WaitCursor wait;
        FillBirthDateView(*connection, m_view.m_nViewId, datesKnown);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}
