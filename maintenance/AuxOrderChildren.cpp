/*
 * Puts children in order of birth, and fills the chosen person set according to whether children's
 * birth dates are known. Each button does its database work under a wait cursor and then reports
 * the outcome, or shows the database error and stops. The two jobs treat view 0 differently: the
 * renumbering takes it as the whole database, while the filling refuses it, having no set to write
 * to. Only a finished renumbering closes the sheet.
 */
#include "maintenance/AuxOrderChildren.h"

#include <wx/button.h>

#include "core/Utilities.h"
#include "family/PersonSets.h"
#include "family/RelationWrites.h"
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
    int renumbered = 0, moved = 0;
    try {
        // Lives inside the try block, so the normal cursor is back before a message or an error is
        // shown.
        ui::WaitCursor wait;
        renumbered = RelationWrites(*connection).RenumberChildrenByBirth(m_view.m_nViewId, &moved);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    // The counts are tested from the stronger result down: 3 moved gives the first text; 0 moved
    // but 5 renumbered means that numbers changed and the order among siblings did not; 0 and 0
    // means nothing was written.
    ui::Message(
        moved > 0 ? wxString::Format(wxString::FromUTF8("Barnen ordnades efter födelsetid: %d barn fick en "
                                                        "ny plats bland sina syskon."),
                                     moved)
        : renumbered > 0
            ? wxString::FromUTF8("Barnen stod redan i ordning efter födelsetid; inget barn fick en ny "
                                 "plats bland sina syskon.")
            : wxString::FromUTF8("Barnen stod redan i ordning efter födelsetid. Inget ändrades."));
    EndSheet(wxID_OK);
}

void CAuxOrderChildren::FillDateView(bool datesKnown) {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    if (m_view.m_nViewId <= 0) {
        ui::Message(wxString::FromUTF8("Välj först i listan Vy den vy som knappen skall fylla. Vyns tidigare "
                                       "innehåll töms."),
                    ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    int added = 0;
    try {
        ui::WaitCursor wait;
        added = PersonSets(*connection).FillByChildBirthDates(m_view.m_nViewId, datesKnown);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    // The name comes from the entries last read. Choose takes ids from them and Refill resets an
    // id that is no longer there, so the chosen view is found.
    wxString view;
    for (const ViewListEntry& entry : m_view.Entries())
        if (entry.viewId == m_view.m_nViewId)
            view = entry.description;
    // Both texts take the name first and the count second, since they share one argument list.
    ui::Message(wxString::Format(datesKnown
                                     ? wxString::FromUTF8("Vyn \"%s\" har nu %d personer: alla utom de "
                                                          "föräldrar som har barn utan födelsetid.")
                                     : wxString::FromUTF8("Vyn \"%s\" har nu %d personer: de föräldrar som "
                                                          "har barn utan födelsetid."),
                                 view, added));
}
