/*
 * Edits the styles of the active group in the settings store and keeps a sample box in step with
 * them. Load reads one style into a form, ShowForm puts the form into the controls, and the
 * handlers bound in OnCreated pass changes back to the editor's setters, which write to the style
 * in m_nStyle. Load therefore has to run before the setters, since it fixes m_nStyle and fills
 * m_list. A redraw is only queued, and DrawSample runs later from the paint handler. Resizing the
 * photo uses the same path: the mouse handlers leave a point in the editor, and the next paint
 * turns it into a stored size.
 */
#include "tree/FigureStyleEditor.h"

#include <cstdlib>
#include <utility>
#include <wx/image.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/fontdata.h>
#include "platform/ui/FontDialog.h"
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>

#include "core/DataPerson.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "family/ViewList.h"
#include "core/XmlSettings.h"
#include "platform/StringTable.h"
#include "platform/canvas/WxCanvas.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeServices.h"
#include "tree/ZUnitView.h"
#include "tree/ZZPerson.h"

namespace {

// The position of a part in this string is the number stored as "borderStyle", so the five parts
// go with the range 0 to 4 that Load allows.
const unsigned kIdsFrameFigures = 32983;  // "Enkel|Avrundad|Dubbelram|Dubbelrak-avrundad|Dubbelt avrundat"
const unsigned kIdsNewStyle = 32984;      // "---------- Ny -----------"

// Ids of the controls in the dialog's resource. Control<>() and FindWindow find the windows by
// these numbers, so the two must be changed together.
enum Control {
    kGroups = 1385,
    kStyles = 1473,
    kUp = 1483,
    kDown = 1484,
    kDelete = 1132,
    kFullName = 1476,
    kShortName = 1477,
    kInitials = 1478,
    kBirth = 1454,
    kDeath = 1456,
    kPlace = 1479,
    kYearOnly = 1468,
    kOccupation = 1458,
    kEducation = 1475,
    kPicture = 1201,
    kBorderColour = 1449,
    kBorderInColour = 1450,
    kFillColour = 1451,
    kFatherColour = 1507,
    kMotherColour = 1508,
    kSpouseColour = 1509,
    kFont = 1366,
    kBorderWidth = 1462,
    kMarginWidth = 1465,
    kFrameFigure = 1461,
    kSex = 1178,
    kView = 1134,
    kSave = 1464,
    kSample = 1459,
};

// The pixels of the screen the sample is drawn for: 254 units to the inch at zoom 100, y up.
const double kSampleDpi = 96.0;

// Chooses the figure style of every box of the tree again and redraws it.
void RestyleTree(CPelloraniaView* view) {
    // Without an open tree there is nothing to restyle or redraw, so only the revision is raised.
    // With one, the styles are applied first and the views updated after that, so that they paint
    // the new choice.
    CPelloraniaDoc* doc = view ? view->GetTreeDocument() : nullptr;
    if (!doc) {
        RaiseFigureStyleRevision();
        return;
    }
    doc->ReapplyFigureStyles();
    doc->UpdateAllViews();
}

// The cursor over the photo handle: a diagonal double arrow, its hot spot in the middle.
wxCursor ResizeCursor() {
    const int size = 16;
    wxImage image(size, size);
    // SetAlpha needs an alpha channel to exist. The whole image is then made transparent, so only
    // the pixels set by dot show.
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetAlpha(x, y, 0);
    const auto dot = [&image](int x, int y) {
        image.SetRGB(x, y, 0, 0, 0);
        image.SetAlpha(x, y, 255);
    };
    // The shaft runs from (1, 1) to (14, 14).
    for (int i = 1; i < size - 1; ++i)
        dot(i, i);
    // Each arrowhead is two strokes of five pixels. The upper left one covers (1..5, 1) and (1,
    // 1..5), the lower right one (10..14, 14) and (14, 10..14).
    for (int i = 1; i < 6; ++i) {
        dot(i, 1);
        dot(1, i);
        dot(size - 1 - i, size - 2);
        dot(size - 2, size - 1 - i);
    }
    // The hot spot, here (8, 8), has to be set before the cursor is built, because wxCursor reads
    // it from the image's options.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, size / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, size / 2);
    return wxCursor(image);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The editor

FigureStyleEditor::FigureStyleEditor(XmlSettings& settings, std::function<void()> restyle)
    : m_settings(settings), m_restyle(std::move(restyle)) {}

// The position in this table is at once the selection index of the sex list, the value of
// FigureStyleForm::sex and the argument of SetSex, so a new entry belongs at the end. Id 0 marks
// the entry that ShowForm shows as dashes instead of loading a string. Case matters: "M" is entry
// 1 and "m" is entry 3.
const std::vector<std::pair<unsigned, wxString>>& FigureStyleEditor::SexEntries() {
    static const std::vector<std::pair<unsigned, wxString>> entries = {
        {0, ""}, {40033, "M"}, {40034, "F"}, {40079, "m"}, {40080, "f"}, {40036, "U"},
    };
    return entries;
}

// Forgets a drag point not yet applied, so that it cannot resize the photo area of the style now
// being loaded.
FigureStyleForm FigureStyleEditor::Load(int style) {
    m_bDragging = false;
    m_bChanged = false;
    m_ptDrag = wxPoint(0, 0);
    // The count comes first because this call may create the default styles, and the index check
    // and the name list below depend on it. An index outside the group falls back to style 0.
    const int count = m_settings.GetStyleCount(true);
    m_nStyle = style < 0 || style >= count ? 0 : style;
    m_nChosen = m_nStyle;
    const auto number = [this](const char* attribute) { return m_settings.GetStyleInt(m_nStyle, attribute); };
    FigureStyleForm form;
    form.picture = number("pict") != 0;
    // Stored numbers are brought into the range the controls can show: a "borderStyle" of 7
    // becomes 4, and a "nameStyle" other than 1 or 2 becomes 0. Only the form is corrected; the
    // store keeps its value.
    form.frameFigure = std::clamp(number("borderStyle"), 0, 4);
    const int nameStyle = number("nameStyle");
    form.nameStyle = nameStyle == 1 || nameStyle == 2 ? nameStyle : 0;
    form.birth = number("birth") != 0;
    form.death = number("death") != 0;
    form.place = number("place") != 0;
    form.yearOnly = number("yearonly") != 0;
    form.occupation = number("occu") != 0;
    form.education = number("educ") != 0;
    form.borderWidth = number("borderWidth");
    form.marginWidth = number("marginWidth");
    m_list.clear();
    for (int i = 0; i < count; ++i)
        m_list.push_back(m_settings.GetStyleString(i, "name"));
    // The new-style entry is always last, so m_list is one longer than the number of styles. The
    // other methods rely on this when they take size() - 1 as its index.
    m_list.push_back(pf::LoadResourceString(kIdsNewStyle));
    form.styles = m_list;
    form.style = m_nStyle;
    for (int i = 0; i < m_settings.GetGroupCount(); ++i)
        form.groups.push_back(m_settings.GetGroupName(i));
    // The group name is matched without regard to case. If it is not found, Index gives
    // wxNOT_FOUND and the list shows no selection.
    form.group = form.groups.Index(m_settings.GetActiveGroupName(), false);
    // Only the first letter counts and its case is kept, so "f" gives entry 4 and not entry 2. An
    // empty or unknown value leaves form.sex at 0.
    const wxString sex = m_settings.GetStyleString(m_nStyle, "sex");
    const auto& entries = SexEntries();
    for (int i = 1; i < static_cast<int>(entries.size()); ++i)
        if (!sex.empty() && sex.Left(1) == entries[i].second)
            form.sex = i;
    form.view = m_settings.GetStyleString(m_nStyle, "view");
    form.parentColours = m_nStyle == 0;
    return form;
}

// The group has to be selected before Load, which reads names and values from the group that is
// active.
FigureStyleForm FigureStyleEditor::SelectGroup(int index) {
    m_settings.SelectGroupByIndex(index);
    m_nGroup = index;
    Log(wxString::Format("Asetusryhmä index = %d", index));
    return Load(0);
}

// Choosing the last entry moves only m_nChosen. m_nStyle stays on the earlier style until a name
// is typed, and TypeStyleName recognises a new style by m_nChosen pointing at the last entry.
bool FigureStyleEditor::ChooseStyle(int entry) {
    m_nChosen = entry;
    if (entry == static_cast<int>(m_list.size()) - 1) {
        Log("-----Uusi kuviotyyli-------");
        return false;
    }
    m_nStyle = entry;
    Log(wxString::Format("Kuviotyyli valittu %d\n", entry));
    return true;
}

void FigureStyleEditor::TypeStyleName(const wxString& text) {
    const int last = static_cast<int>(m_list.size()) - 1;
    // The first typed text creates the style and later texts rename it. With the list A, B, new
    // and the last entry chosen, typing "C" inserts it at 2 and moves the new-style entry to 3.
    // m_nChosen stays 2, so the next text "Cd" no longer matches the last entry and renames style
    // 2. This needs AddStyle to put the style at the end of the group.
    if (m_nChosen == last) {
        m_nStyle = last;
        Log(wxString::Format("Kuviotyylin uusi %s lkm=%d idx=%d\n", text, static_cast<int>(m_list.size()),
                             last));
        if (m_settings.AddStyle(text) < 0)
            return;
        m_list.Insert(text, last);
        m_nChosen = last;
        return;
    }
    if (m_nStyle < 0 || m_nStyle >= last)
        return;
    m_list[m_nStyle] = text;
    Log(wxString::Format("Kuviotyylin nimenmuutos %s idx=%d\n", text, m_nStyle));
    m_settings.SetStyleString(m_nStyle, "name", text);
}

// Swaps the style with the one before it in the store and in m_list, which have to keep the same
// order, and lets the current index follow the moved style. With A, B, C and style 2 current, the
// order becomes A, C, B and style 1 is current.
bool FigureStyleEditor::MoveUp() {
    if (m_nStyle <= 0)
        return false;
    m_settings.MoveStyle(m_nStyle, m_nStyle - 1);
    std::swap(m_list[m_nStyle], m_list[m_nStyle - 1]);
    m_nChosen = --m_nStyle;
    return true;
}

bool FigureStyleEditor::MoveDown() {
    // Leaves out the new-style entry. With three styles the list has four entries, and style 2 is
    // refused, so nothing can move below the last entry.
    const int styles = static_cast<int>(m_list.size()) - 1;
    if (m_nStyle < 0 || m_nStyle >= styles - 1)
        return false;
    m_settings.MoveStyle(m_nStyle, m_nStyle + 1);
    std::swap(m_list[m_nStyle], m_list[m_nStyle + 1]);
    m_nChosen = ++m_nStyle;
    return true;
}

bool FigureStyleEditor::Delete() {
    const int styles = static_cast<int>(m_list.size()) - 1;
    // Style 0 cannot be removed, so a group that has styles keeps at least one, and there is
    // always a preceding style to make current: removing style 2 makes style 1 current.
    if (m_nStyle <= 0 || m_nStyle >= styles)
        return false;
    m_settings.MoveStyle(m_nStyle, -1);
    m_list.RemoveAt(m_nStyle);
    m_nChosen = --m_nStyle;
    return true;
}

void FigureStyleEditor::WriteInt(const char* attribute, int value, bool everyStyle) {
    // Style 0 acts as the master for settings written with everyStyle. In a group of three,
    // SetPlace(true) writes "place" to styles 0, 1 and 2 while style 0 is current, but only to
    // style 2 while style 2 is. With everyStyle false, style 0 is written alone like the others.
    if (everyStyle && m_nStyle == 0) {
        const int count = m_settings.GetStyleCount(false);
        for (int i = 0; i < count; ++i)
            m_settings.SetStyleInt(i, attribute, value);
    } else {
        m_settings.SetStyleInt(m_nStyle, attribute, value);
    }
}

void FigureStyleEditor::SetNameStyle(int nameStyle) {
    WriteInt("nameStyle", nameStyle, true);
}

// Both values are written whichever box was clicked, so the caller has to pass the present state
// of both.
void FigureStyleEditor::SetDateLines(bool birth, bool death) {
    WriteInt("birth", birth ? 1 : 0, true);
    WriteInt("death", death ? 1 : 0, true);
}

void FigureStyleEditor::SetPlace(bool on) {
    WriteInt("place", on ? 1 : 0, true);
}

void FigureStyleEditor::SetYearOnly(bool on) {
    WriteInt("yearonly", on ? 1 : 0, true);
}

void FigureStyleEditor::SetOccupation(bool on) {
    WriteInt("occu", on ? 1 : 0, true);
}

void FigureStyleEditor::SetEducation(bool on) {
    WriteInt("educ", on ? 1 : 0, true);
}

void FigureStyleEditor::SetPicture(bool on) {
    WriteInt("pict", on ? 1 : 0, true);
}

pf::Colorref FigureStyleEditor::GetColour(const char* attribute) const {
    return static_cast<pf::Colorref>(m_settings.GetStyleInt(m_nStyle, attribute));
}

// Does not spread from style 0, so each style keeps its own colours.
void FigureStyleEditor::SetColour(const char* attribute, pf::Colorref colour) {
    WriteInt(attribute, static_cast<int>(colour), false);
}

FigureStyleFont FigureStyleEditor::GetFont() const {
    FigureStyleFont font;
    font.faceName = m_settings.GetStyleString(m_nStyle, "fontName");
    font.size = m_settings.GetStyleInt(m_nStyle, "fontSize");
    font.bold = m_settings.GetStyleInt(m_nStyle, "fontBold") != 0;
    font.italic = m_settings.GetStyleInt(m_nStyle, "fontItalic") != 0;
    font.colour = static_cast<pf::Colorref>(m_settings.GetStyleInt(m_nStyle, "fontColor"));
    return font;
}

// The size is passed on in tenths of a point, as GetFont reads it. Like the colours, the font goes
// to the current style only.
void FigureStyleEditor::SetFont(const FigureStyleFont& font) {
    m_settings.SetStyleString(m_nStyle, "fontName", font.faceName);
    m_settings.SetStyleInt(m_nStyle, "fontSize", font.size);
    m_settings.SetStyleInt(m_nStyle, "fontBold", font.bold ? 1 : 0);
    m_settings.SetStyleInt(m_nStyle, "fontItalic", font.italic ? 1 : 0);
    m_settings.SetStyleInt(m_nStyle, "fontColor", static_cast<int>(font.colour));
}

void FigureStyleEditor::SetBorderWidth(int width) {
    WriteInt("borderWidth", width, false);
}

void FigureStyleEditor::SetMarginWidth(int width) {
    WriteInt("marginWidth", width, false);
}

void FigureStyleEditor::SetFrameFigure(int figure) {
    WriteInt("borderStyle", figure, false);
}

// An index outside the table, such as the -1 of a list without a selection, leaves the store as it
// is.
void FigureStyleEditor::SetSex(int entry) {
    const auto& entries = SexEntries();
    if (entry >= 0 && entry < static_cast<int>(entries.size()))
        m_settings.SetStyleString(m_nStyle, "sex", entries[entry].second);
}

// Five leading dashes mark a separator and not a view name. It is stored as an empty string, which
// removes the style's view.
void FigureStyleEditor::ChooseView(const wxString& entry) {
    m_settings.SetStyleString(m_nStyle, "view", entry.StartsWith("-----") ? wxString() : entry);
}

void FigureStyleEditor::TypeView(const wxString& text) {
    m_settings.SetStyleString(m_nStyle, "view", text);
    Log(wxString::Format("Kuviotyylin näkymän nimenmuutos %s", text));
}

wxArrayString FigureStyleEditor::ReadViews(db::Connection* connection) {
    wxArrayString views;
    views.push_back("---------------");
    // Without an open connection the list still holds the dash entry, so a view can be cleared
    // even when no database is at hand.
    if (!connection || !connection->IsOpen())
        return views;
    try {
        // Swedish order, as the Windows database sorted the descriptions.
        for (const ViewListEntry& view : ReadViewList(*connection))
            views.push_back(view.description);
    } catch (const db::DbError& e) {
        // The error is shown here and goes no further, so the caller still gets a usable list that
        // starts with the dash entry.
        ShowComError(e);
    }
    return views;
}

bool FigureStyleEditor::NearHandle(wxPoint point) const {
    // A square reaching 9 units to each side, limits included. The handle is drawn with a radius
    // of 6, so it can also be caught slightly outside its edge.
    return std::abs(point.x - m_ptHandle.x) <= 9 && std::abs(point.y - m_ptHandle.y) <= 9;
}

bool FigureStyleEditor::StartDrag(wxPoint point) {
    if (!NearHandle(point))
        return false;
    m_bDragging = true;
    return true;
}

void FigureStyleEditor::DragTo(wxPoint point) {
    if (!m_bDragging)
        return;
    // Only keeps the point. Turning it into a size takes the frame width and margin of the style,
    // which DrawSample has when it calls ApplyDrag.
    m_ptDrag = point;
    m_bChanged = true;
}

void FigureStyleEditor::ApplyDrag(int frameWidth, int margin) {
    // (0, 0) stands for no point, so ordinary repaints write nothing.
    if (m_ptDrag == wxPoint(0, 0))
        return;
    // Takes the sample position, frame and margin off the point to get the size of the photo area.
    // With frame 3 and margin 10, the point (263, -203) gives a width of 263 - 3 - 50 - 10 = 200
    // and a height of 203 - 53 = 150. The absolute values are there because y runs upwards and the
    // sample lies below zero.
    const int width = m_ptDrag.x - frameWidth - kSampleX - margin;
    const int height = std::abs(m_ptDrag.y) - std::abs(kSampleY - frameWidth - margin);
    const bool everyStyle = m_bChanged;
    WriteInt("picWidth", width, everyStyle);
    WriteInt("picHeight", height, everyStyle);
    // The point is used once. If it were kept, each later paint would write the same size again,
    // even over a style chosen afterwards.
    m_ptDrag = wxPoint(0, 0);
}

// The values are already in the store, so all that remains is to have the tree pick them up. An
// empty callback is allowed.
void FigureStyleEditor::Save() {
    if (m_restyle)
        m_restyle();
}

// ---------------------------------------------------------------------------------------------------------
// The dialog

ZUnitProperties::ZUnitProperties(CPelloraniaView* view)
    : CXrcDialog(233),
      m_pView(view),
      m_pSample(std::make_unique<ZUnitView>()),
      m_pSamplePerson(std::make_unique<CDataPerson>()) {
    // Without a settings store m_pEditor stays null, and the methods that can run in that state
    // test it first. The callback holds the plain view pointer, so the view must be null or
    // outlive the dialog.
    if (XmlSettings* settings = AppSettings())
        m_pEditor = std::make_unique<FigureStyleEditor>(*settings, [view] { RestyleTree(view); });
    // The made-up person has both dates, both places, an occupation and an education, so that each
    // of the check boxes for text lines has something to show or hide.
    CDataPerson& p = *m_pSamplePerson;
    p.Sex = "M";
    p.GivenName = "Johan (Erik*)";
    p.Surname = "Mattsson";
    p.FirstTag = "BIRT";
    p.FirstDate = "18340212";
    p.FirstPlace = "Pedersöre";
    p.LastTag = "DEAT";
    p.LastDate = "19010530";
    p.LastPlace = "Nykarleby";
    p.Occupation = "Bonde";
    p.Education = "Folkskola";
}

// Defined here and not in the header because the unique_ptr members need the complete types
// ZUnitView and CDataPerson to delete them, and the header only declares those.
ZUnitProperties::~ZUnitProperties() = default;

bool ZUnitProperties::TransferDataToWindow() {
    if (!m_pEditor)
        return true;
    ShowForm(m_pEditor->Load(0));
    return true;
}

void ZUnitProperties::ShowForm(const FigureStyleForm& form) {
    if (!IsCreated())
        return;
    // Filling the combo boxes can raise text events. The flag keeps their handlers from taking
    // these for typing and writing to the store.
    m_bFilling = true;
    m_pSample->BeginItem(FigureStyleEditor::kSampleX, FigureStyleEditor::kSampleY, form.style);
    Control<wxCheckBox>(kPicture)->SetValue(form.picture);
    Control<wxRadioButton>(form.nameStyle == 1   ? kShortName
                           : form.nameStyle == 2 ? kInitials
                                                 : kFullName)
        ->SetValue(true);
    Control<wxCheckBox>(kBirth)->SetValue(form.birth);
    Control<wxCheckBox>(kDeath)->SetValue(form.death);
    Control<wxCheckBox>(kPlace)->SetValue(form.place);
    Control<wxCheckBox>(kYearOnly)->SetValue(form.yearOnly);
    Control<wxCheckBox>(kOccupation)->SetValue(form.occupation);
    Control<wxCheckBox>(kEducation)->SetValue(form.education);
    ShowStyleList();
    auto* figures = Control<wxChoice>(kFrameFigure);
    // The '\0' switches off wxSplit's escape character, so a backslash in the string would stay as
    // it is.
    figures->Set(wxSplit(pf::LoadResourceString(kIdsFrameFigures), '|', '\0'));
    figures->SetSelection(form.frameFigure);
    Control<wxSlider>(kBorderWidth)->SetValue(form.borderWidth);
    Control<wxSlider>(kMarginWidth)->SetValue(form.marginWidth);
    auto* groups = Control<wxChoice>(kGroups);
    groups->Set(form.groups);
    groups->SetSelection(form.group);
    groups->SetFocus();
    auto* sex = Control<wxChoice>(kSex);
    sex->Clear();
    // Filled in the order of SexEntries, so form.sex can be used directly as the selection.
    for (const auto& [id, letter] : FigureStyleEditor::SexEntries())
        sex->Append(id == 0 ? wxString("--------") : pf::LoadResourceString(id));
    sex->SetSelection(form.sex);
    Control<wxComboBox>(kView)->ChangeValue(form.view);
    // These three buttons are shown for style 0 only. The Layout call further down closes or opens
    // the space they take.
    for (const int id : {kFatherColour, kMotherColour, kSpouseColour})
        Control<wxButton>(id)->Show(form.parentColours);
    if (const wxString face = DialogFontFace(); !face.empty())
        for (const int id : {kGroups, kStyles, kView})
            FindWindow(id)->SetFont(wxFont(wxFontInfo(9).FaceName(face)));
    Layout();
    m_bFilling = false;
    RedrawSample();
}

void ZUnitProperties::ShowStyleList() {
    // Saves the flag and does not just clear it afterwards, because ShowForm calls this in the
    // middle of its own filling and still needs the flag set when it returns.
    const bool filling = std::exchange(m_bFilling, true);
    auto* styles = Control<wxComboBox>(kStyles);
    styles->Set(m_pEditor->GetStyleList());
    styles->SetSelection(m_pEditor->GetChosenEntry());
    m_bFilling = filling;
}

void ZUnitProperties::RedrawSample() {
    // Refresh only queues a paint, so a setter has to have written its value before this is
    // called. Before the window is created there is nothing to refresh.
    m_pSample->ForgetStyle();
    if (IsCreated())
        FindWindow(kSample)->Refresh();
}

// The inverse of the mapping in the paint handler, so both have to use kSampleDpi or the mouse
// would miss the handle. At 96 dpi a unit is about 0.378 pixels: the pixel (100, 100) becomes
// (265, -265), with y turned to run upwards.
wxPoint ZUnitProperties::ToSample(wxPoint device) const {
    const double scale = kSampleDpi / 254.0;
    return wxPoint(static_cast<int>(std::lround(device.x / scale)),
                   -static_cast<int>(std::lround(device.y / scale)));
}

void ZUnitProperties::DrawSample(pf::Canvas& dc) {
    if (!m_pEditor)
        return;
    FigureStyleEditor& editor = *m_pEditor;
    // The order matters: BeginItem selects the style, its frame width and margin let ApplyDrag
    // write a waiting drag point, and only then is the box drawn.
    m_pSample->BeginItem(FigureStyleEditor::kSampleX, FigureStyleEditor::kSampleY, editor.GetCurrentStyle());
    const FigureStyle& style = m_pSample->Style();
    editor.ApplyDrag(style.frameWidth, style.margin);
    m_pSample->DrawSample(dc, m_pSamplePerson.get());
    const wxSize box = m_pSample->GetBoxSize();
    if (m_pSample->Style().photo) {
        // With y upwards, the box hangs down from kSampleY. A box 300 high has its lower left
        // corner at (50, -340); an offset of (13, 137) puts the photo's corner at (63, -203), and
        // an area of 200 by 150 puts the handle at (263, -203), its lower right corner.
        const wxPoint lowerLeft(FigureStyleEditor::kSampleX, FigureStyleEditor::kSampleY - box.y);
        const wxPoint offset = m_pSample->GetPictureOffset();
        const wxSize area = m_pSample->GetPictureSize();
        const wxPoint corner(lowerLeft.x + offset.x, lowerLeft.y + offset.y);
        dc.SetBrush(pf::Brush{true, 0});
        dc.SetPen(pf::Pen{pf::PenStyle::Solid, 1, 0});
        dc.DrawRectangle(pf::Rect{corner.x, corner.y + area.y, corner.x + area.x, corner.y});
        const wxPoint handle(corner.x + area.x, corner.y);
        // Kept for NearHandle, so the place the mouse can grab is the one last painted.
        editor.SetHandle(handle);
        dc.DrawEllipse(pf::Rect{handle.x - 6, handle.y + 6, handle.x + 6, handle.y - 6});
    }
    m_pSample->EndItem(dc);
}

// Called only from handlers that OnCreated binds when there is an editor, so m_pEditor is not
// tested. Cancelling leaves the stored colour alone.
void ZUnitProperties::ChooseColourFor(const char* attribute) {
    wxColourData data;
    data.SetColour(pf::ToColour(m_pEditor->GetColour(attribute)));
    wxColourDialog dialog(this, &data);
    if (ui::Get().RunModal(dialog, "colour") != wxID_OK)
        return;
    m_pEditor->SetColour(attribute, pf::FromColour(dialog.GetColourData().GetColour()));
    RedrawSample();
}

void ZUnitProperties::ChooseFont() {
    const FigureStyleFont current = m_pEditor->GetFont();
    wxFontData data;
    data.EnableEffects(true);
    // The store holds tenths of a point and the dialog is opened with whole points: 100 becomes
    // 10. The lower limit of 1 avoids a zero size when nothing useful is stored.
    wxFontInfo info(std::max(1, current.size / 10));
    info.Bold(current.bold).Italic(current.italic);
    if (!current.faceName.empty())
        info.FaceName(current.faceName);
    data.SetInitialFont(wxFont(info));
    data.SetColour(pf::ToColour(current.colour));
    // The program's own font dialog: this wx build has no generic one, and GTK's chooser has no colour.
    ui::FontDialog dialog(this, data);
    if (ui::Get().RunModal(dialog, "font") != wxID_OK)
        return;
    const wxFontData& chosen = dialog.GetFontData();
    const wxFont font = chosen.GetChosenFont();
    if (!font.IsOk())
        return;
    FigureStyleFont next;
    next.faceName = font.GetFaceName();
    // Back to tenths, rounded, so a chosen size of 10.5 points is stored as 105.
    next.size = static_cast<int>(std::lround(font.GetFractionalPointSize() * 10));
    // The store knows only bold or not and italic or not, so weights heavier than bold count as
    // bold, and a slanted style counts as italic.
    next.bold = font.GetWeight() >= wxFONTWEIGHT_BOLD;
    next.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    next.colour = pf::FromColour(chosen.GetColour());
    m_pEditor->SetFont(next);
    RedrawSample();
}

void ZUnitProperties::OnCreated() {
    if (!m_pEditor)
        return;
    // The handlers below keep this reference. It stays valid because m_pEditor is set in the
    // constructor and not replaced.
    FigureStyleEditor& editor = *m_pEditor;
    const auto check = [this](int id, std::function<void(bool)> write) {
        Control<wxCheckBox>(id)->Bind(wxEVT_CHECKBOX, [this, write](wxCommandEvent& event) {
            write(event.IsChecked());
            RedrawSample();
        });
    };
    check(kPicture, [&editor](bool on) { editor.SetPicture(on); });
    check(kPlace, [&editor](bool on) { editor.SetPlace(on); });
    check(kYearOnly, [&editor](bool on) { editor.SetYearOnly(on); });
    check(kOccupation, [&editor](bool on) { editor.SetOccupation(on); });
    check(kEducation, [&editor](bool on) { editor.SetEducation(on); });
    // Ignores the state passed in and reads both boxes, because SetDateLines writes the two values
    // together.
    const auto dates = [this, &editor](bool) {
        editor.SetDateLines(Control<wxCheckBox>(kBirth)->GetValue(), Control<wxCheckBox>(kDeath)->GetValue());
    };
    check(kBirth, dates);
    check(kDeath, dates);
    // The position in this array is the stored "nameStyle", so the order has to agree with the
    // choice of radio button in ShowForm.
    const int names[] = {kFullName, kShortName, kInitials};
    for (int i = 0; i < 3; ++i)
        Control<wxRadioButton>(names[i])->Bind(wxEVT_RADIOBUTTON, [this, &editor, i](wxCommandEvent&) {
            editor.SetNameStyle(i);
            RedrawSample();
        });
    const std::pair<int, const char*> colours[] = {
        {kBorderColour, "borderColor"}, {kBorderInColour, "borderInColor"}, {kFillColour, "color"},
        {kFatherColour, "fatherColor"}, {kMotherColour, "motherColor"},     {kSpouseColour, "spouseColor"},
    };
    // The attribute is copied into a capture of its own, since a structured binding cannot be
    // captured directly in C++17. The pointer refers to a string literal and so outlives this
    // array.
    for (const auto& [id, attribute] : colours)
        Control<wxButton>(id)->Bind(
            wxEVT_BUTTON, [this, attribute = attribute](wxCommandEvent&) { ChooseColourFor(attribute); });
    Control<wxButton>(kFont)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); });
    // The trackbars write when the thumb is let go.
    Control<wxSlider>(kBorderWidth)->Bind(wxEVT_SCROLL_THUMBRELEASE, [this, &editor](wxScrollEvent& event) {
        editor.SetBorderWidth(event.GetPosition());
        RedrawSample();
    });
    Control<wxSlider>(kMarginWidth)->Bind(wxEVT_SCROLL_THUMBRELEASE, [this, &editor](wxScrollEvent& event) {
        editor.SetMarginWidth(event.GetPosition());
        RedrawSample();
    });
    Control<wxChoice>(kFrameFigure)->Bind(wxEVT_CHOICE, [this, &editor](wxCommandEvent& event) {
        editor.SetFrameFigure(event.GetSelection());
        RedrawSample();
    });
    Control<wxChoice>(kSex)->Bind(wxEVT_CHOICE, [this, &editor](wxCommandEvent& event) {
        editor.SetSex(event.GetSelection());
        RedrawSample();
    });
    Control<wxChoice>(kGroups)->Bind(wxEVT_CHOICE, [this, &editor](wxCommandEvent& event) {
        ShowForm(editor.SelectGroup(event.GetSelection()));
    });
    auto* styles = Control<wxComboBox>(kStyles);
    styles->Bind(wxEVT_COMBOBOX, [this, &editor](wxCommandEvent& event) {
        // While the new-style entry is chosen the current style is still the earlier one. Sex and
        // view are disabled until a name is typed, so that they cannot change that style by
        // mistake.
        const bool existing = editor.ChooseStyle(event.GetSelection());
        Control<wxChoice>(kSex)->Enable(existing);
        Control<wxComboBox>(kView)->Enable(existing);
        if (existing)
            ShowForm(editor.Load(editor.GetCurrentStyle()));
    });
    styles->Bind(wxEVT_TEXT, [this, &editor, styles](wxCommandEvent& event) {
        const wxString text = event.GetString();
        // Choosing an entry shows its text as well; only typing names a style.
        const int shown = styles->GetSelection();
        if (m_bFilling || (shown != wxNOT_FOUND && styles->GetString(shown) == text))
            return;
        editor.TypeStyleName(text);
        Control<wxChoice>(kSex)->Enable(true);
        Control<wxComboBox>(kView)->Enable(true);
        // The edit keeps what was typed, the caret at its end.
        m_bFilling = true;
        // The list is filled again so that the entry shows its new name, which would wipe the edit
        // field. The typed text is therefore put back, and m_bFilling keeps this from being
        // handled as more typing.
        styles->Set(editor.GetStyleList());
        styles->ChangeValue(text);
        styles->SetInsertionPointEnd();
        m_bFilling = false;
        RedrawSample();
    });
    const auto moved = [this](bool changed) {
        if (changed)
            ShowStyleList();
    };
    Control<wxButton>(kUp)->Bind(wxEVT_BUTTON, [&editor, moved](wxCommandEvent&) { moved(editor.MoveUp()); });
    Control<wxButton>(kDown)->Bind(wxEVT_BUTTON,
                                   [&editor, moved](wxCommandEvent&) { moved(editor.MoveDown()); });
    Control<wxButton>(kDelete)->Bind(wxEVT_BUTTON,
                                     [&editor, moved](wxCommandEvent&) { moved(editor.Delete()); });
    auto* view = Control<wxComboBox>(kView);
    view->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, view](wxCommandEvent&) {
        CPelloraniaDoc* doc = m_pView ? m_pView->GetTreeDocument() : nullptr;
        // The views are read each time the list is opened. Set replaces the entries and may clear
        // the field, so the text is saved first and restored with ChangeValue, which sends no text
        // event.
        const wxString text = view->GetValue();
        m_bFilling = true;
        view->Set(FigureStyleEditor::ReadViews(doc ? doc->GetConnection(false) : nullptr));
        view->ChangeValue(text);
        m_bFilling = false;
    });
    view->Bind(wxEVT_COMBOBOX, [&editor](wxCommandEvent& event) { editor.ChooseView(event.GetString()); });
    view->Bind(wxEVT_TEXT, [this, &editor](wxCommandEvent& event) {
        if (m_bFilling)
            return;
        // Choosing an entry can also arrive as a text event. A dash entry has to be sent to
        // ChooseView here too, or the dashes would be stored as a view name.
        if (event.GetString().StartsWith("-----"))
            editor.ChooseView(event.GetString());
        else
            editor.TypeView(event.GetString());
    });
    Control<wxButton>(kSave)->Bind(wxEVT_BUTTON, [&editor](wxCommandEvent&) { editor.Save(); });
    Bind(
        wxEVT_BUTTON,
        [this, &editor](wxCommandEvent&) {
            editor.Save();
            EndModal(wxID_OK);
        },
        wxID_OK);

    wxWindow* sample = FindWindow(kSample);
    // With this style the background is not erased by the system, so the paint handler has to
    // clear the whole area itself.
    sample->SetBackgroundStyle(wxBG_STYLE_PAINT);
    sample->Bind(wxEVT_PAINT, [this, sample](wxPaintEvent&) {
        wxPaintDC dc(sample);
        dc.SetBackground(wxBrush(sample->GetBackgroundColour()));
        dc.Clear();
        pf::CanvasMapping mapping;
        mapping.dpiX = mapping.dpiY = kSampleDpi;
        pf::WxCanvas canvas(dc, mapping);
        DrawSample(canvas);
    });
    const wxCursor resize = ResizeCursor();
    sample->Bind(wxEVT_LEFT_DOWN, [this, sample, &editor, resize](wxMouseEvent& event) {
        if (editor.StartDrag(ToSample(event.GetPosition()))) {
            // With the mouse captured, the drag continues outside the sample and the release of
            // the button is still received here.
            sample->CaptureMouse();
            sample->SetCursor(resize);
        }
    });
    sample->Bind(wxEVT_MOTION, [this, sample, &editor, resize](wxMouseEvent& event) {
        const wxPoint p = ToSample(event.GetPosition());
        if (editor.IsDragging()) {
            // The redraw is what applies the point: the paint it queues calls ApplyDrag, so the
            // photo area follows the mouse.
            editor.DragTo(p);
            RedrawSample();
        }
        // wxNullCursor brings back the default cursor once the mouse is away from the handle and
        // no drag is going on.
        sample->SetCursor(editor.IsDragging() || editor.NearHandle(p) ? resize : wxNullCursor);
    });
    // Serves both the button release and a lost capture. In the second case the capture is already
    // gone, and ReleaseMouse must not be called without it. EndDrag clears only the dragging flag,
    // so a last point still waiting is applied by the next paint.
    const auto release = [sample, &editor] {
        editor.EndDrag();
        if (sample->HasCapture())
            sample->ReleaseMouse();
    };
    sample->Bind(wxEVT_LEFT_UP, [release](wxMouseEvent&) { release(); });
    sample->Bind(wxEVT_MOUSE_CAPTURE_LOST, [release](wxMouseCaptureLostEvent&) { release(); });
}
