// The definition pages in a sheet: their controls, what reaches the definition at once and what at OK, the
// refusal of a line width out of range, the sample, the colour and font dialogs, and the text page that
// shows only its text and font button.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/StringTable.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/canvas/WxCanvas.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tree/DefAncPage.h"
#include "tree/DefText.h"
#include "tree/DefinitionPages.h"

namespace {

// Joins a property sheet to the page built for one definition, so each test has both in one
// object. The sheet keeps working on the caller's definition, which is why the tests declare the
// definition first and let it outlive this struct. When no page can be created, page stays null
// and nothing is added, so a test that doubts it must check before calling Control or Click.
struct SheetWithPage {
    explicit SheetWithPage(CDefItem* definition) : sheet(nullptr, pf::LoadResourceString(32814)) {
        page = CDefItemPage::Create(sheet.GetBookCtrl(), definition);
        if (page)
            sheet.AddPage(page, "Text");
    }
    template <class T>
    T* Control(int id) {
        return page->Control<T>(id);
    }
    // Imitates a person's click by sending the event straight to the control, so no real mouse
    // input is needed. Radio buttons get their own event type, and every other control is sent a
    // button event. The id must belong to a control on the page, since the pointer is used without
    // a check.
    void Click(int id) {
        wxWindow* control = page->FindWindow(id);
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            // In wxWidgets, SetValue changes the selection but sends no event. Without the event
            // sent below, a handler that acts at once on a choice would not run.
            radio->SetValue(true);
            wxCommandEvent event(wxEVT_RADIOBUTTON, id);
            event.SetEventObject(radio);
            radio->ProcessWindowEvent(event);
        } else {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        }
    }

    // Declared before page because the constructor needs the sheet's book control to create the
    // page.
    ui::PropertySheet sheet;
    CDefItemPage* page = nullptr;
};

void Start() {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
}

TEST(DefinitionPages, EachResourceHoldsItsControls) {
    Start();
    CDefItem item(CDefItem::kDialogId);
    CDefUnit unit(CDefUnit::kDialogId);
    CDefText text(CDefText::kDialogId);
    const std::vector<int> edits{1063, 1023}, buttons{1066, 1053}, radios{1049, 1050, 1051};
    const std::vector<int> unitEdits{1029, 1028},
        unitRadios{1059, 1061, 1062, 1025, 1026, 1027, 1046, 1047, 1048};
    // The list type is spelled out because the three pointers have different types and none could
    // be deduced.
    for (CDefItem* definition : std::initializer_list<CDefItem*>{&item, &unit, &text}) {
        SCOPED_TRACE(definition->GetDialogId());
        SheetWithPage s(definition);
        ASSERT_NE(s.page, nullptr);
        EXPECT_EQ(s.page->GetResourceId(), definition->GetDialogId());
        for (int id : edits)
            EXPECT_NO_THROW(s.Control<wxTextCtrl>(id));
        for (int id : buttons)
            EXPECT_NO_THROW(s.Control<wxButton>(id));
        for (int id : radios)
            EXPECT_NO_THROW(s.Control<wxRadioButton>(id));
        EXPECT_TRUE(s.Control<wxTextCtrl>(1063)->IsMultiLine());
        // The plain definition is checked only for the common controls. The unit and the text
        // definition go on to the size, shape, position and name controls, and must also pass OK
        // with untouched values.
        if (definition == &item)
            continue;
        for (int id : unitEdits)
            EXPECT_NO_THROW(s.Control<wxTextCtrl>(id));
        for (int id : unitRadios)
            EXPECT_NO_THROW(s.Control<wxRadioButton>(id));
        EXPECT_NO_THROW(s.Control<wxButton>(1052));
        EXPECT_NO_THROW(s.Control<wxCheckBox>(1117));
        EXPECT_NO_THROW(s.Control<wxWindow>(1058));
        s.sheet.Show();
        EXPECT_TRUE(s.sheet.PressOk());
    }
}

// Each radio group stores the index of its chosen button. Date format 2 selects 1051, the third of
// 1049 to 1051, and clicking 1050 stores 1. In the same way comment position 1 is 1061, shape 1 is
// 1026 and name format 0 is 1046.
TEST(DefinitionPages, FieldsGoBothWays) {
    Start();
    CDefUnit d(CDefUnit::kDialogId);
    d.m_strComment = "Rad 1\r\nRad 2";
    d.m_nLineWidth = 4;
    d.m_nDateFormat = 2;
    d.m_nHeight = 12;
    d.m_nWidth = 30;
    d.m_nCommentPosition = 1;
    d.m_nShape = 1;
    d.m_nNameFormat = 0;
    d.m_bShowOccupation = 0;
    SheetWithPage s(&d);
    s.sheet.Show();
    // The definition holds its lines with CR LF while the control uses a bare LF, so the text is
    // converted on the way in and back again at OK.
    EXPECT_EQ(s.Control<wxTextCtrl>(1063)->GetValue(), "Rad 1\nRad 2");
    EXPECT_EQ(s.Control<wxTextCtrl>(1023)->GetValue(), "4");
    EXPECT_TRUE(s.Control<wxRadioButton>(1051)->GetValue());
    EXPECT_EQ(s.Control<wxTextCtrl>(1029)->GetValue(), "12");
    EXPECT_TRUE(s.Control<wxRadioButton>(1061)->GetValue());
    EXPECT_TRUE(s.Control<wxRadioButton>(1026)->GetValue());
    EXPECT_TRUE(s.Control<wxRadioButton>(1046)->GetValue());
    EXPECT_FALSE(s.Control<wxCheckBox>(1117)->GetValue());

    s.Control<wxTextCtrl>(1063)->SetValue("Ny\ntext");
    // The blanks around the number are accepted, and 45 is stored.
    s.Control<wxTextCtrl>(1028)->SetValue(" 45 ");
    s.Click(1050);
    s.Click(1062);
    s.Click(1048);
    s.Control<wxCheckBox>(1117)->SetValue(true);
    // Only what reaches the definition at once has reached it before OK.
    EXPECT_EQ(d.m_strComment, "Rad 1\r\nRad 2");
    EXPECT_EQ(d.m_nWidth, 30);
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(d.m_strComment, "Ny\r\ntext");
    EXPECT_EQ(d.m_nWidth, 45);
    EXPECT_EQ(d.m_nDateFormat, 1);
    EXPECT_EQ(d.m_nCommentPosition, 2);
    EXPECT_EQ(d.m_nNameFormat, 2);
    EXPECT_EQ(d.m_bShowOccupation, 1);
}

// Covers the two kinds of refusal: 21 and 0 are numbers just outside 1 to 20, while "3x" and
// "tolv" are not whole numbers at all. Each case then types 5 into the same sheet, which shows
// that a refusal leaves the sheet usable.
TEST(DefinitionPages, BadNumbersAreRefusedAtOkAndThePageStays) {
    Start();
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1023, "21", "Enter an integer between 1 and 20."},
        {1023, "0", "Enter an integer between 1 and 20."},
        {1023, "3x", "Enter an integer."},
        {1029, "tolv", "Enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui::ScriptedUserInterfaceScope script;
        // The answer is queued before OK is pressed, because the message appears while PressOk is
        // running.
        script->ExpectMessage(ui::Answer::Ok, c.message);
        CDefUnit d(CDefUnit::kDialogId);
        SheetWithPage s(&d);
        s.sheet.Show();
        s.Control<wxTextCtrl>(c.id)->SetValue(c.text);
        EXPECT_FALSE(s.sheet.PressOk());
        EXPECT_TRUE(s.sheet.IsShown());
        EXPECT_EQ(s.sheet.GetActivePage(), s.page);
        ASSERT_EQ(script->Messages().size(), 1u);
        EXPECT_EQ(script->Messages()[0].text, c.message);
        EXPECT_TRUE(script->Unexpected().empty());
        s.Control<wxTextCtrl>(c.id)->SetValue("5");
        EXPECT_TRUE(s.sheet.PressOk());
    }
}

// The cases share one definition and depend on their order. "12px" stores its leading 12, then
// "abc" and the empty text have no number to give and leave that 12 in place. " 21" is stored
// although OK would refuse it, since the range is checked only there.
TEST(DefinitionPages, TypedLineWidthsReachTheDefinitionAtOnce) {
    Start();
    CDefUnit d(CDefUnit::kDialogId);
    SheetWithPage s(&d);
    s.sheet.Show();
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"7", 7}, {"12px", 12}, {"abc", 12}, {"", 12}, {" 21", 21}};
    for (const auto& c : cases) {
        // SetValue on a text control sends a text event, unlike ChangeValue, and that event is
        // what carries the number to the definition.
        s.Control<wxTextCtrl>(1023)->SetValue(c.typed);
        EXPECT_EQ(d.m_nLineWidth, c.stored) << c.typed;
    }
}

// Draws the sample into a bitmap and tells whether the pixel at the given point is dark. Only the
// red channel is read, so black counts as ink, but a pure red line, with red at 255, would not.
bool InkAt(const CDefUnit& d, wxSize size, wxPoint at) {
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the device context before the image is read, since a bitmap should
        // not be converted while it is still selected into one.
        wxMemoryDC dc(bitmap);
        pf::WxCanvas canvas(dc, pf::CanvasMapping::Pixels());
        d.DrawSample(canvas, size);
    }
    return bitmap.ConvertToImage().GetRed(at.x, at.y) < 128;
}

TEST(DefinitionPages, ChoosingEllipseRedrawsTheSampleBeforeOk) {
    Start();
    CDefUnit d(CDefUnit::kDialogId);
    d.m_nLineWidth = 3;
    SheetWithPage s(&d);
    s.sheet.Show();
    const wxSize size = s.Control<wxWindow>(1058)->GetClientSize();
    // The shape is inset 20 at the left, right and bottom and 10 at the top. The smallest size let
    // through, 61 by 41, still leaves a shape 21 wide and 11 high.
    ASSERT_GT(size.x, 60);
    ASSERT_GT(size.y, 40);
    // The shape's top-left corner, 20 in and 10 down: on the outline of a rectangle, outside an ellipse.
    const wxPoint corner(21, 11);
    EXPECT_TRUE(InkAt(d, size, corner));

    s.Click(1027);
    EXPECT_EQ(d.m_nShape, 2);
    EXPECT_TRUE(s.sheet.IsShown());
    pf::RecordingCanvas recorded;
    d.DrawSample(recorded, size);
    ASSERT_EQ(recorded.OpsOf(pf::CanvasOp::Ellipse).size(), 1u);
    // Vertical coordinates are negative because the sample is drawn with y growing upwards. A 200
    // by 100 sample gives 20, -10, 180, -80.
    EXPECT_EQ(recorded.OpsOf(pf::CanvasOp::Ellipse)[0].rect,
              (pf::Rect{20, -10, size.x - 20, -(size.y - 20)}));
    EXPECT_EQ(recorded.OpsOf(pf::CanvasOp::Text)[0].text, "Modelltext");
    EXPECT_FALSE(InkAt(d, size, corner));

    s.Click(1026);
    EXPECT_EQ(d.m_nShape, 1);
    s.sheet.PressCancel();
    EXPECT_EQ(d.m_nShape, 1);  // the shape was stored when it was chosen
}

TEST(DefinitionPages, TheTextPageShowsOnlyItsTextAndFontButton) {
    Start();
    CDefText d(CDefText::kDialogId);
    d.m_bReadOnly = 1;
    // No comment position is chosen, so none of the three radio buttons stands for the stored
    // value.
    d.m_nCommentPosition = -1;
    SheetWithPage s(&d);
    s.sheet.Show();
    std::vector<int> shown;
    // A std::function is used so that the lambda can call itself. IsShown reports each window's
    // own flag, so a visible label or frame would also enter the list and break the exact
    // comparison below.
    std::function<void(wxWindow*)> collect = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            if (child->IsShown())
                shown.push_back(child->GetId());
            collect(child);
        }
    };
    collect(s.page);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{1063, 1066}));
    EXPECT_EQ(s.Control<wxButton>(1066)->GetLabel(), "Teckensnitt");
    EXPECT_FALSE(s.Control<wxTextCtrl>(1063)->IsEditable());

    // The hidden fields are still exchanged and keep what the person never chose.
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(d.m_nCommentPosition, -1);
    EXPECT_EQ(d.m_nNameFormat, 1);
    EXPECT_EQ(d.m_nShape, 0);
    EXPECT_EQ(d.m_nLineWidth, 1);
}

// This page offers two shapes, so the third shape button, 1027, is among the hidden controls. The
// values checked before any click are the ones a new definition starts with: shape 0, name format
// 2 and date format 2.
TEST(DefinitionPages, TheAncestorPageKeepsARectangleInItsSample) {
    Start();
    CDefAncPage d(CDefAncPage::kDialogId);
    d.m_nLineWidth = 3;
    SheetWithPage s(&d);
    ASSERT_NE(s.page, nullptr);
    s.sheet.Show();
    const struct {
        int id;
        const char* label;
    } captions[] = {{1052, "Färg"},
                    {1053, "Linjens färg"},
                    {1066, "Teckensnitt"},
                    {1025, "Horisontellt"},
                    {1026, "Delvis vertikalt"},
                    {1046, "Initialer"},
                    {1047, "Kort"},
                    {1048, "Hela "},
                    {1049, "Nej"},
                    {1050, "År"},
                    {1051, "Hela datumet"}};
    for (const auto& c : captions) {
        // The captions hold Swedish letters as UTF-8 and must be converted explicitly. The blank
        // at the end of "Hela " is part of the label.
        EXPECT_EQ(s.page->FindWindow(c.id)->GetLabel(), wxString::FromUTF8(c.label)) << c.id;
        EXPECT_TRUE(s.page->FindWindow(c.id)->IsShown()) << c.id;
    }
    for (const int id : {1027, 1063, 1029, 1028, 1059, 1061, 1062, 1117})
        EXPECT_FALSE(s.page->FindWindow(id)->IsShown()) << id;
    EXPECT_TRUE(s.Control<wxRadioButton>(1025)->GetValue());
    EXPECT_TRUE(s.Control<wxRadioButton>(1048)->GetValue());
    EXPECT_TRUE(s.Control<wxRadioButton>(1051)->GetValue());

    const wxSize size = s.Control<wxWindow>(1058)->GetClientSize();
    ASSERT_GT(size.x, 60);
    ASSERT_GT(size.y, 40);
    s.Click(1026);
    EXPECT_EQ(d.m_nShape, CDefAncPage::PARTLY_VERTICAL);
    // The corner of the shape is inked as a rectangle's is.
    EXPECT_TRUE(InkAt(d, size, wxPoint(21, 11)));
    pf::RecordingCanvas recorded;
    d.DrawSample(recorded, size);
    // One dark pixel could also belong to a slightly rounded corner, so the recorded calls are
    // checked as well.
    EXPECT_TRUE(recorded.OpsOf(pf::CanvasOp::RoundedRectangle).empty());
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(d.m_nShape, CDefAncPage::PARTLY_VERTICAL);
}

// Answers the colour and font dialogs as a person would, remembering what they opened on.
class DialogAnswers : public ui::ScriptedUserInterface {
public:
    // Returns OK without showing the dialog. The opening values are copied first, because the
    // answer is written into the same data object.
    int RunModal(wxDialog& dialog, const wxString& name) override {
        names.push_back(name);
        if (auto* colours = dynamic_cast<wxColourDialog*>(&dialog)) {
            openedOn.push_back(colours->GetColourData().GetColour());
            colours->GetColourData().SetColour(*wxRED);
        } else if (auto* fonts = dynamic_cast<ui::FontDialog*>(&dialog)) {
            initialFont = fonts->GetFontData().GetInitialFont();
            initialColour = fonts->GetFontData().GetColour();
            // Keeps the face but changes size, weight and slant. The new font is bold and not
            // italic, so the test can see one flag being set and the other cleared.
            fonts->GetFontData().SetChosenFont(
                wxFont(wxFontInfo(14).FaceName(initialFont.GetFaceName()).Bold()));
            fonts->GetFontData().SetColour(wxColour(0, 0, 255));
        }
        return wxID_OK;
    }
    std::vector<wxString> names;
    std::vector<wxColour> openedOn;
    wxFont initialFont;
    wxColour initialColour;
};

TEST(DefinitionPages, ColourAndFontDialogs) {
    Start();
    auto answers = std::make_unique<DialogAnswers>();
    // Install takes over the object, so this plain pointer is kept to read what was recorded. It
    // is valid only until the previous interface is put back.
    DialogAnswers* seen = answers.get();
    auto previous = ui::Install(std::move(answers));
    {
        // The block destroys the sheet and the definition while the scripted answers are still
        // installed.
        CDefUnit d(CDefUnit::kDialogId);
        d.m_crLine = pf::Rgb(0, 255, 0);
        d.m_crFill = pf::Rgb(0, 255, 0);
        d.m_crText = pf::Rgb(10, 20, 30);
        d.m_nFontSize = 125;
        d.m_bItalic = 1;
        SheetWithPage s(&d);
        s.sheet.Show();
        s.Click(1053);
        s.Click(1052);
        ASSERT_EQ(seen->openedOn.size(), 2u);
        EXPECT_EQ(seen->openedOn[0], *wxBLACK);  // not the current colour
        EXPECT_EQ(seen->openedOn[1], *wxBLACK);
        // Neither OK nor Cancel is pressed in this test, so the colours and the font reach the
        // definition as soon as their dialogs are accepted.
        EXPECT_EQ(d.m_crLine, pf::Rgb(255, 0, 0));
        EXPECT_EQ(d.m_crFill, pf::Rgb(255, 0, 0));

        s.Click(1066);
        EXPECT_EQ(seen->initialFont.GetPointSize(), 12);  // tenths divided by 10 in whole numbers
        EXPECT_EQ(seen->initialFont.GetStyle(), wxFONTSTYLE_ITALIC);
        EXPECT_EQ(seen->initialColour, wxColour(10, 20, 30));
        // Sizes are stored in tenths of a point, so the chosen 14 points become 140.
        EXPECT_EQ(d.m_nFontSize, 140);
        EXPECT_EQ(d.m_bBold, 1);
        EXPECT_EQ(d.m_bItalic, 0);
        EXPECT_EQ(d.m_crText, pf::Rgb(0, 0, 255));
        EXPECT_EQ(seen->names, (std::vector<wxString>{"colour", "colour", "font"}));
    }
    ui::Install(std::move(previous));
}

}  // namespace
