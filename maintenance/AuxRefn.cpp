/*
 * Turns the page's controls into a RefnNumbering, has CreateRefnIds or RemoveRefnIds carry it out
 * on the sheet's connection, and tells the result in a message. The person set chosen in the sheet
 * limits both. After a write, and also after a database error, the list rereads its ids, so it
 * shows what the database now holds. CreateIds answers whether the sheet may close; removing never
 * closes it.
 */
#include "maintenance/AuxRefn.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/Question.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxRefn, CAuxAbstract);

namespace {

constexpr unsigned kStrRefnTooLong = 33491, kStrRefnMade = 33769, kStrRefnSkipped = 33770,
                   kStrAskRemoveAll = 33771, kStrAskRemoveView = 33772;

// ToLongLong fails on an empty field, on trailing text and on a number out of range; each of these
// counts 0.
long long ReadNumber(const wxTextCtrl* edit) {
    long long value = 0;
    return edit->GetValue().ToLongLong(&value) ? value : 0;
}

}  // namespace

wxString CAuxRefn::GetCaption() const {
    return "Id";
}

void CAuxRefn::OnCreated() {
    for (int id : {IDC_BY_UNIT_ID, IDC_BY_NAME, IDC_BY_BIRTH})
        Control<wxRadioButton>(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChooseMethod(); });
    for (int id : {IDC_DIGITS, IDC_FIRST_NUMBER})
        Control<wxTextCtrl>(id)->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    Control<wxButton>(IDC_CREATE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateIds(); });
    Control<wxButton>(IDC_REMOVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveIds(); });
}

bool CAuxRefn::TransferDataToWindow() {
    Control<wxRadioButton>(IDC_BY_UNIT_ID)->SetValue(true);
    // Setting a radio button from code sends no event, so the first number field is disabled by
    // hand here.
    OnChooseMethod();
    return CAuxAbstract::TransferDataToWindow();
}

void CAuxRefn::OnChooseMethod() {
    Control<wxTextCtrl>(IDC_FIRST_NUMBER)->Enable(!Control<wxRadioButton>(IDC_BY_UNIT_ID)->GetValue());
}

RefnNumbering CAuxRefn::ReadNumbering() const {
    RefnNumbering numbering;
    if (Control<wxRadioButton>(IDC_BY_NAME)->GetValue())
        numbering.method = RefnNumbering::ByName;
    else if (Control<wxRadioButton>(IDC_BY_BIRTH)->GetValue())
        numbering.method = RefnNumbering::ByBirth;
    const long long digits = ReadNumber(Control<wxTextCtrl>(IDC_DIGITS));
    // Clamped while still a long long: 5000000000 becomes 1000, where a bare cast to int would
    // lose its high bits.
    numbering.digits = static_cast<int>(std::clamp<long long>(digits, 0, 1000));
    numbering.firstNumber = ReadNumber(Control<wxTextCtrl>(IDC_FIRST_NUMBER));
    numbering.prefix = Control<wxTextCtrl>(IDC_PREFIX)->GetValue();
    numbering.viewId = m_view.m_nViewId;
    return numbering;
}

// True lets OnCreateIds close the sheet. That is also the answer without a connection and after a
// database error has been shown; only an id that is too long answers false.
bool CAuxRefn::CreateIds() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return true;
    try {
        ui::WaitCursor wait;
        const RefnResult result = CreateRefnIds(*connection, ReadNumbering());
        // Nothing has been written at this point, so the list needs no rereading.
        if (result.tooLong) {
            ui::Message(wxString::Format(LoadResourceString(kStrRefnTooLong), *result.tooLong,
                                         static_cast<int>(kRefnWidth)),
                        ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        ShowIdsOnList();
        wxString done = wxString::Format(LoadResourceString(kStrRefnMade), result.written);
        if (result.skipped > 0)
            done += " " + wxString::Format(LoadResourceString(kStrRefnSkipped), result.skipped);
        ui::Message(done, ui::Buttons::Ok, ui::Icon::Information);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    ShowIdsOnList();
    return true;
}

void CAuxRefn::OnCreateIds() {
    if (CreateIds())
        EndSheet(wxID_OK);
}

void CAuxRefn::OnRemoveIds() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    try {
        // Every id goes at once and cannot be made again as it was: Enter answers No.
        const int viewId = m_view.m_nViewId;
        // Counted before asking, so that the question can name the number and a set without ids
        // ends with a plain message. The count, the question and the removal share one viewId.
        const long long carrying = CountRefnIds(*connection, viewId);
        if (carrying == 0) {
            ui::Message(viewId > 0 ? wxString::FromUTF8("Ingen enhet i vyn har en id-kod. Inget ändrades.")
                                   : wxString::FromUTF8("Ingen enhet har en id-kod. Inget ändrades."),
                        ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        const wxString question =
            wxString::Format(LoadResourceString(viewId > 0 ? kStrAskRemoveView : kStrAskRemoveAll), carrying);
        if (ui::AskNoByDefault(question, ui::Icon::Question) != ui::Answer::Yes)
            return;
        // The inner block ends the wait cursor before the message opens.
        long long removed = 0;
        {
            ui::WaitCursor wait;
            removed = RemoveRefnIds(*connection, viewId);
        }
        ShowIdsOnList();
        ui::Message(wxString::Format(wxString::FromUTF8("Id-koderna togs bort från %lld enheter."), removed),
                    ui::Buttons::Ok, ui::Icon::Information);
        return;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    ShowIdsOnList();
}

void CAuxRefn::ShowIdsOnList() {
    if (m_pDoc)
        m_pDoc->RereadUserIds();
}
