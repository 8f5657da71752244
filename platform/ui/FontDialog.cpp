/*
 * Edits a font and a text colour with plain wx controls. The constructor fills them from the given
 * wxFontData, lays them out and binds their change events to UpdateSample. From then on the
 * controls hold the state: GetCurrentFont and GetCurrentColour read them afresh on each call, for
 * the sample as well as for OK. The stored wxFontData is written only on OK, so Cancel leaves it
 * as it came in.
 */
#include "platform/ui/FontDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace ui {

FontDialog::FontDialog(wxWindow* parent, const wxFontData& data)
    : wxDialog(parent, wxID_ANY, "Teckensnitt"), m_data(data) {
    const wxFont initial = data.GetInitialFont().IsOk() ? data.GetInitialFont() : *wxNORMAL_FONT;
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    // A face that is not installed keeps its name: fontconfig draws it with a fallback.
    if (!initial.GetFaceName().empty() && faces.Index(initial.GetFaceName()) == wxNOT_FOUND)
        faces.Insert(initial.GetFaceName(), 0);

    m_pFace = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, faces);
    m_pFace->SetStringSelection(initial.GetFaceName());
    // An initial font without a face name adds nothing to the list and matches nothing in it, so
    // the first face is taken. An empty list leaves no selection.
    if (m_pFace->GetSelection() == wxNOT_FOUND && !faces.empty())
        m_pFace->SetSelection(0);
    m_pSize = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             1, 400, std::max(1, initial.GetPointSize()));
    m_pBold = new wxCheckBox(this, wxID_ANY, "Fet");
    // Every weight from bold upwards ticks the box, and GetCurrentFont gives back plain bold: 800
    // comes back as 700, while 600 leaves the box clear.
    m_pBold->SetValue(initial.GetWeight() >= wxFONTWEIGHT_BOLD);
    m_pItalic = new wxCheckBox(this, wxID_ANY, "Kursiv");
    m_pItalic->SetValue(initial.GetStyle() != wxFONTSTYLE_NORMAL);
    m_pColour = new wxColourPickerCtrl(this, wxID_ANY, data.GetColour().IsOk() ? data.GetColour() : *wxBLACK);
    m_pSample = new wxStaticText(this, wxID_ANY, "AaBbYyZz ÅåÄäÖö", wxDefaultPosition, wxSize(320, 80),
                                 wxST_NO_AUTORESIZE);

    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Teckensnitt:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pFace, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Storlek:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pSize);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Färg:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pColour);
    // An empty cell under the labels keeps the check boxes in the second column.
    grid->AddSpacer(0);
    auto* styles = new wxBoxSizer(wxHORIZONTAL);
    styles->Add(m_pBold, 0, wxRIGHT, 12);
    styles->Add(m_pItalic);
    grid->Add(styles);
    grid->AddGrowableCol(1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_pSample, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // Taking the base wxEvent lets one handler serve the choice, spin, check box and colour
    // events.
    const auto changed = [this](wxEvent&) { UpdateSample(); };
    m_pFace->Bind(wxEVT_CHOICE, changed);
    m_pSize->Bind(wxEVT_SPINCTRL, changed);
    m_pBold->Bind(wxEVT_CHECKBOX, changed);
    m_pItalic->Bind(wxEVT_CHECKBOX, changed);
    m_pColour->Bind(wxEVT_COLOURPICKER_CHANGED, changed);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            m_data.SetChosenFont(GetCurrentFont());
            m_data.SetColour(GetCurrentColour());
            // Skip passes the click on to wxDialog's own OK handling, which ends the dialog;
            // without it the dialog would stay open.
            event.Skip();
        },
        wxID_OK);
    UpdateSample();
}

wxFont FontDialog::GetCurrentFont() const {
    wxFontInfo info(m_pSize->GetValue());
    info.Bold(m_pBold->GetValue()).Italic(m_pItalic->GetValue());
    // With no face selected the name is left out, and wx picks the face.
    if (m_pFace->GetSelection() != wxNOT_FOUND)
        info.FaceName(m_pFace->GetStringSelection());
    return wxFont(info);
}

wxColour FontDialog::GetCurrentColour() const {
    return m_pColour->GetColour();
}

void FontDialog::UpdateSample() {
    m_pSample->SetFont(GetCurrentFont());
    m_pSample->SetForegroundColour(GetCurrentColour());
    m_pSample->Refresh();
}

}  // namespace ui
