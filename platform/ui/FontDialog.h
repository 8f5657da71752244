#pragma once
// A font dialog with a text colour: face, size in points, bold, italic and colour, with a sample. GTK's own
// font chooser has no colour, and this wx build has no generic font dialog, so the program keeps its own.
// It takes and gives wxFontData as wxFontDialog does: the initial font and colour in, the chosen font and
// colour out when it ends with OK.
#include <wx/dialog.h>
#include <wx/fontdata.h>

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxSpinCtrl;
class wxStaticText;

namespace ui {

class FontDialog : public wxDialog {
public:
    FontDialog(wxWindow* parent, const wxFontData& data);

    wxFontData& GetFontData() { return m_data; }
    // The font and colour as the controls stand.
    wxFont GetCurrentFont() const;
    wxColour GetCurrentColour() const;

private:
    void UpdateSample();

    wxFontData m_data;
    wxChoice* m_pFace;
    wxSpinCtrl* m_pSize;
    wxCheckBox* m_pBold;
    wxCheckBox* m_pItalic;
    wxColourPickerCtrl* m_pColour;
    wxStaticText* m_pSample;
};

}  // namespace ui
