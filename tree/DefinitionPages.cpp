/*
 * Connects dialog controls to an item definition and writes into that definition directly, without
 * a working copy. Create chooses the page class from the definition's type, builds its window and
 * only then lets OnCreated bind the handlers. TransferDataToWindow fills the controls and
 * TransferDataFromWindow checks and stores them, while some handlers store at once so that the
 * sample can be painted from the definition. Handlers and transfers share m_chosenGroups, which
 * tells a clicked radio group from an untouched one.
 */
#include "tree/DefinitionPages.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/fontdata.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/StringTable.h"
#include "platform/canvas/WxCanvas.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/UserInterface.h"
#include "tree/DefText.h"
#include "tree/TreeServices.h"

namespace {

const int kComment = 1063, kLineWidth = 1023, kFont = 1066, kLineColour = 1053;
const int kSample = 1058, kFillColour = 1052, kHeight = 1029, kWidth = 1028, kShowOccupation = 1117;
// In this list and the three below, an id's position is the value stored in the definition: 1049
// stands for 0, 1051 for 2. The first id also serves as the group's key in m_chosenGroups, so
// reordering a list changes both.
const std::initializer_list<int> kDateFormat = {1049, 1050, 1051};
const std::initializer_list<int> kCommentPosition = {1059, 1061, 1062};
const std::initializer_list<int> kShape = {1025, 1026, 1027};
const std::initializer_list<int> kNameFormat = {1046, 1047, 1048};

// Reads a decimal number as C's "%d" does; *end is where it stopped.
bool ScanInt(const wxString& text, int* value, size_t* end) {
    const std::string bytes = text.utf8_string();
    const char* start = bytes.c_str();
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
        ++start;
    // A lone sign passes this test; strtol then converts nothing and the stop == start check turns
    // it down.
    if (!(*start == '+' || *start == '-' || (*start >= '0' && *start <= '9')))
        return false;
    char* stop = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long number = std::strtol(start, &stop, 10);
    // Where long has 64 bits, 2147483648 raises no ERANGE, hence the separate test against the
    // range of int.
    if (stop == start || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    *end = static_cast<size_t>(stop - bytes.c_str());
    // Trailing blanks count as read: "12 " ends at 3, its full size, and ParseWholeInt accepts it.
    // "12 mm" also ends at 3 but has 5 bytes, so only ScanLeadingInt takes the 12.
    for (const char* rest = stop; *rest == ' ' || *rest == '\t'; ++rest)
        ++*end;
    return true;
}

// The colour dialog opens on black, not on the current colour.
bool ChooseColour(wxWindow* parent, pf::Colorref* colour) {
    wxColourData data;
    data.SetColour(*wxBLACK);
    wxColourDialog dialog(parent, &data);
    // Any answer but OK leaves *colour as it was.
    if (ui::Get().RunModal(dialog, "colour") != wxID_OK)
        return false;
    *colour = pf::FromColour(dialog.GetColourData().GetColour());
    return true;
}

}  // namespace

bool ScanLeadingInt(const wxString& text, int* value) {
    size_t end = 0;
    return ScanInt(text, value, &end);
}

bool ParseWholeInt(const wxString& text, int* value) {
    size_t end = 0;
    int number = 0;
    // end counts UTF-8 bytes, so it is compared with the UTF-8 size and not with the number of
    // characters. *value is written only on success.
    if (!ScanInt(text, &number, &end) || end != text.utf8_string().size())
        return false;
    *value = number;
    return true;
}

wxFontData FontDataOf(const CDefItem& definition) {
    wxFontData data;
    data.EnableEffects(true);
    // The size in whole points: tenths divided by 10 first, as the font dialog was always opened.
    wxFontInfo info(std::max(1, definition.m_nFontSize / 10));
    info.Bold(definition.m_bBold != 0).Italic(definition.m_bItalic != 0);
    // With no face stored, the font is left to the toolkit's choice.
    if (!definition.m_strFontFace.empty())
        info.FaceName(definition.m_strFontFace);
    data.SetInitialFont(wxFont(info));
    data.SetColour(pf::ToColour(definition.m_crText));
    return data;
}

void TakeFontData(CDefItem& definition, const wxFontData& data) {
    const wxFont font = data.GetChosenFont();
    if (!font.IsOk())
        return;
    definition.m_strFontFace = font.GetFaceName();
    // Fractions of a point survive as tenths: 10.5 becomes 105. Rounding guards against a product
    // that falls just below the whole number.
    definition.m_nFontSize = static_cast<int>(std::lround(font.GetFractionalPointSize() * 10));
    definition.m_crText = pf::FromColour(data.GetColour());
    // The definition knows two weights only, so everything from bold upwards becomes 1 and lighter
    // weights 0.
    definition.m_bBold = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 1 : 0;
    definition.m_bItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
}

CDefItemPage* CDefItemPage::Create(wxWindow* parent, CDefItem* definition) {
    if (!definition)
        return nullptr;
    CDefItemPage* page = nullptr;
    // The most derived class has to be tried first: a CDefText is also a CDefUnit and would
    // otherwise get the box page.
    if (auto* text = dynamic_cast<CDefText*>(definition))
        page = new CDefTextPage(text);
    else if (auto* unit = dynamic_cast<CDefUnit*>(definition))
        page = new CDefUnitPage(unit);
    else
        page = new CDefItemPage(definition);
    if (!page->CreateFromResource(parent)) {
        delete page;
        return nullptr;
    }
    // Comes after CreateFromResource because it looks up controls, and outside the constructor
    // because a virtual call there would not reach the derived page's version.
    page->OnCreated();
    return page;
}

// The definition is dereferenced here for its dialog id, so it must not be null; Create checks
// that first.
CDefItemPage::CDefItemPage(CDefItem* definition)
    : CXrcPanel(definition->GetDialogId()), m_pDefinition(definition) {}

void CDefItemPage::OnCreated() {
    Control<wxTextCtrl>(kLineWidth)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Text that does not start with a number is ignored while typing.
        int width = 0;
        if (ScanLeadingInt(event.GetString(), &width)) {
            m_pDefinition->m_nLineWidth = width;
            RedrawSample();
        }
    });
    Control<wxButton>(kLineColour)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (ChooseColour(this, &m_pDefinition->m_crLine))
            RedrawSample();
    });
    Control<wxButton>(kFont)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ui::FontDialog dialog(this, FontDataOf(*m_pDefinition));
        if (ui::Get().RunModal(dialog, "font") != wxID_OK)
            return;
        TakeFontData(*m_pDefinition, dialog.GetFontData());
        RedrawSample();
    });
    // A click only marks the group as chosen; the value itself is read later by TakeRadios.
    for (const int id : kDateFormat)
        Control<wxRadioButton>(id)->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_chosenGroups.insert(*kDateFormat.begin()); });
}

void CDefItemPage::PutRadios(std::initializer_list<int> ids, int value) {
    int index = 0;
    for (const int id : ids) {
        if (index == value)
            Control<wxRadioButton>(id)->SetValue(true);
        ++index;
    }
    // Filling the page starts afresh: clicks made before it no longer count as a choice.
    m_chosenGroups.erase(*ids.begin());
}

// Stores the index of the button that is on, provided the group was clicked or the old value was
// valid. With a stored date format of 7 and no click, 7 stays even if some button is on; after a
// click on 1050 it becomes 1.
void CDefItemPage::TakeRadios(std::initializer_list<int> ids, int* value) {
    int index = 0;
    for (const int id : ids) {
        if (Control<wxRadioButton>(id)->GetValue() &&
            (m_chosenGroups.count(*ids.begin()) || (*value >= 0 && *value < static_cast<int>(ids.size())))) {
            *value = index;
            return;
        }
        ++index;
    }
}

void CDefItemPage::Refuse(int id, const wxString& message) {
    ui::Message(message, ui::Buttons::Ok, ui::Icon::Warning);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
        edit->SetFocus();
        edit->SelectAll();
    }
}

// On failure the message has already been shown and *value is untouched, so callers just return
// false.
bool CDefItemPage::TakeInt(int id, int* value) {
    int number = 0;
    if (!ParseWholeInt(Control<wxTextCtrl>(id)->GetValue(), &number)) {
        Refuse(id, pf::LoadResourceString(61712));
        return false;
    }
    *value = number;
    return true;
}

bool CDefItemPage::TransferDataToWindow() {
    SetDialogFontOn(this, {kComment});
    wxString comment = m_pDefinition->m_strComment;
    comment.Replace("\r\n", "\n");
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not run the
    // line-width handler.
    Control<wxTextCtrl>(kComment)->ChangeValue(comment);
    Control<wxTextCtrl>(kLineWidth)->ChangeValue(wxString::Format("%d", m_pDefinition->m_nLineWidth));
    PutRadios(kDateFormat, m_pDefinition->m_nDateFormat);
    return true;
}

bool CDefItemPage::TransferDataFromWindow() {
    SetDialogFontOn(this, {kComment});
    int width = 0;
    if (!TakeInt(kLineWidth, &width))
        return false;
    if (width < 1 || width > 20) {
        wxString message = pf::LoadResourceString(61714);
        message.Replace("%1", "1");
        message.Replace("%2", "20");
        Refuse(kLineWidth, message);
        return false;
    }
    // The checks are over at this point; a refused line width returns before this function stores
    // a field.
    m_pDefinition->m_nLineWidth = width;
    wxString comment = Control<wxTextCtrl>(kComment)->GetValue();
    // CR LF is folded to LF first, since otherwise the next step would turn an existing CR LF into
    // CR CR LF.
    comment.Replace("\r\n", "\n");
    comment.Replace("\n", "\r\n");
    m_pDefinition->m_strComment = comment;
    TakeRadios(kDateFormat, &m_pDefinition->m_nDateFormat);
    return true;
}

CDefUnitPage::CDefUnitPage(CDefUnit* definition) : CDefItemPage(definition), m_pUnit(definition) {}

void CDefUnitPage::OnCreated() {
    CDefItemPage::OnCreated();
    wxWindow* sample = Control<wxWindow>(kSample);
    // Tells wxWidgets that the paint handler draws the whole control, so the background is not
    // erased separately beforehand.
    sample->SetBackgroundStyle(wxBG_STYLE_PAINT);
    sample->Bind(wxEVT_PAINT, [this, sample](wxPaintEvent&) {
        wxPaintDC dc(sample);
        pf::WxCanvas canvas(dc, pf::CanvasMapping::Pixels());
        m_pUnit->DrawSample(canvas, sample->GetClientSize());
    });
    Control<wxButton>(kFillColour)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (ChooseColour(this, &m_pUnit->m_crFill))
            RedrawSample();
    });
    // Each handler captures its own copy of shape, so the button with id 1026 keeps storing 1
    // after the loop has moved on.
    int shape = 0;
    for (const int id : kShape) {
        Control<wxRadioButton>(id)->Bind(wxEVT_RADIOBUTTON, [this, shape](wxCommandEvent&) {
            m_chosenGroups.insert(*kShape.begin());
            m_pUnit->m_nShape = shape;
            RedrawSample();
        });
        ++shape;
    }
    for (const auto& group : {kCommentPosition, kNameFormat})
        for (const int id : group)
            Control<wxRadioButton>(id)->Bind(
                wxEVT_RADIOBUTTON,
                [this, first = *group.begin()](wxCommandEvent&) { m_chosenGroups.insert(first); });
}

// Refresh only asks for a repaint; the paint handler then draws from the definition's fields, so
// these must be set by then. The base page has an empty version, which lets its handlers call this
// without knowing whether a sample exists.
void CDefUnitPage::RedrawSample() {
    Control<wxWindow>(kSample)->Refresh();
}

bool CDefUnitPage::TransferDataToWindow() {
    CDefItemPage::TransferDataToWindow();
    Control<wxTextCtrl>(kHeight)->ChangeValue(wxString::Format("%d", m_pUnit->m_nHeight));
    Control<wxTextCtrl>(kWidth)->ChangeValue(wxString::Format("%d", m_pUnit->m_nWidth));
    PutRadios(kCommentPosition, m_pUnit->m_nCommentPosition);
    PutRadios(kShape, m_pUnit->m_nShape);
    PutRadios(kNameFormat, m_pUnit->m_nNameFormat);
    Control<wxCheckBox>(kShowOccupation)->SetValue(m_pUnit->m_bShowOccupation != 0);
    RedrawSample();
    return true;
}

bool CDefUnitPage::TransferDataFromWindow() {
    // The common fields go first; if they are refused, the box fields are not read and a single
    // message appears.
    if (!CDefItemPage::TransferDataFromWindow())
        return false;
    int height = 0, width = 0;
    // Both numbers are read before either is stored, so height and width change together or not at
    // all.
    if (!TakeInt(kHeight, &height) || !TakeInt(kWidth, &width))
        return false;
    m_pUnit->m_nHeight = height;
    m_pUnit->m_nWidth = width;
    TakeRadios(kCommentPosition, &m_pUnit->m_nCommentPosition);
    TakeRadios(kShape, &m_pUnit->m_nShape);
    TakeRadios(kNameFormat, &m_pUnit->m_nNameFormat);
    m_pUnit->m_bShowOccupation = Control<wxCheckBox>(kShowOccupation)->GetValue() ? 1 : 0;
    return true;
}

CDefTextPage::CDefTextPage(CDefText* definition) : CDefUnitPage(definition) {}

// The static cast holds because the constructor accepts nothing but a CDefText.
bool CDefTextPage::TransferDataToWindow() {
    CDefUnitPage::TransferDataToWindow();
    // The document's own text definition is edited for its look only.
    Control<wxTextCtrl>(kComment)->SetEditable(!static_cast<CDefText*>(m_pUnit)->m_bReadOnly);
    return true;
}
