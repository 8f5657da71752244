// The sheet's page protocol: which page hears what, and when a page's refusal keeps the sheet or the page.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// A page that records each call in a log shared with its sister pages, so that one list shows the
// order across all of them. The log belongs to the test and must outlive the page.
class Page : public wxPanel, public ui::PropertyPage {
public:
    Page(wxWindow* parent, const wxString& name, std::vector<wxString>* log)
        : wxPanel(parent), m_name(name), m_log(log) {}

    wxWindow* GetPageWindow() override { return this; }
    bool OnSetActive() override {
        m_log->push_back(m_name + " set");
        return true;
    }
    bool OnKillActive() override {
        m_log->push_back(m_name + " kill");
        return allowLeave;
    }
    bool OnApply() override {
        m_log->push_back(m_name + " apply");
        return allowApply;
    }
    void OnCancel() override { m_log->push_back(m_name + " cancel"); }

    // The answers to OnKillActive and OnApply, which a test changes to make the page refuse.
    bool allowLeave = true;
    bool allowApply = true;

private:
    wxString m_name;
    std::vector<wxString>* m_log;
};

struct Fixture {
    // The sheet is built before this constructor's body runs, so wx must already be started when a
    // Fixture is made; the tests call EnsureWxStarted first for that reason.
    Fixture() : sheet(nullptr, "Sheet") {
        testing_support::EnsureWxStarted();
        a = new Page(sheet.GetBookCtrl(), "a", &log);
        b = new Page(sheet.GetBookCtrl(), "b", &log);
        c = new Page(sheet.GetBookCtrl(), "c", &log);
        sheet.AddPage(a, "A");
        sheet.AddPage(b, "B");
        sheet.AddPage(c, "C");
    }
    // Empties the log as it returns it, so each check sees only the calls since the last one.
    std::vector<wxString> Take() { return std::exchange(log, {}); }

    // Declared before the sheet and so destroyed after it, since the pages hold a pointer to it.
    std::vector<wxString> log;
    ui::PropertySheet sheet;
    Page *a, *b, *c;
};

using Log = std::vector<wxString>;

TEST(PropertySheet, PagesAreAskedInOrderAndOnlyShownPagesApply) {
    testing_support::EnsureWxStarted();
    Fixture f;
    // Chosen before the sheet is shown: the first page is passed over and never hears OnSetActive.
    f.sheet.SetActivePage(1);
    f.sheet.Show();
    EXPECT_EQ(f.Take(), (Log{"b set"}));
    EXPECT_EQ(f.sheet.GetActivePage(), f.b);

    EXPECT_TRUE(f.sheet.SetActivePage(0));
    EXPECT_EQ(f.Take(), (Log{"b kill", "a set"}));

    EXPECT_TRUE(f.sheet.PressOk());
    // Only the page in view is asked to leave. Then the pages that have been shown apply in page
    // order, not in the order they were visited; c was never shown and hears nothing.
    EXPECT_EQ(f.Take(), (Log{"a kill", "a apply", "b apply"}));
    EXPECT_EQ(f.sheet.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(f.sheet.IsShown());
}

TEST(PropertySheet, RefusalsKeepThePageOrTheSheet) {
    testing_support::EnsureWxStarted();
    Fixture f;
    f.sheet.Show();
    f.a->allowLeave = false;
    EXPECT_FALSE(f.sheet.SetActivePage(2));
    EXPECT_EQ(f.sheet.GetActivePage(), f.a);
    // OK asks the shown page to leave first, and its refusal ends the attempt.
    EXPECT_FALSE(f.sheet.PressOk());
    EXPECT_TRUE(f.sheet.IsShown());
    f.Take();

    // A page other than the shown one refuses its apply: the sheet stays open on that page.
    f.a->allowLeave = true;
    EXPECT_TRUE(f.sheet.SetActivePage(2));
    f.a->allowApply = false;
    f.Take();
    EXPECT_FALSE(f.sheet.PressOk());
    // c lets go, but a comes first in page order and refuses, so c is never asked to apply and a
    // is brought back into view.
    EXPECT_EQ(f.Take(), (Log{"c kill", "a apply", "a set"}));
    EXPECT_EQ(f.sheet.GetActivePage(), f.a);
    EXPECT_TRUE(f.sheet.IsShown());
}

TEST(PropertySheet, ApplyFollowsModifiedPagesAndCancelTellsShownPages) {
    testing_support::EnsureWxStarted();
    Fixture f;
    f.sheet.Show();
    auto* apply = dynamic_cast<wxButton*>(f.sheet.FindWindow(wxID_APPLY));
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->IsEnabled());
    // A page's mark is what enables the button; a successful apply clears it again and leaves the
    // sheet open.
    f.a->SetModified();
    EXPECT_TRUE(apply->IsEnabled());
    EXPECT_TRUE(f.sheet.PressApply());
    EXPECT_FALSE(apply->IsEnabled());
    EXPECT_TRUE(f.sheet.IsShown());
    f.sheet.SetActivePage(1);
    f.Take();
    f.sheet.PressCancel();
    EXPECT_EQ(f.Take(), (Log{"a cancel", "b cancel"}));
    EXPECT_EQ(f.sheet.GetReturnCode(), wxID_CANCEL);
}

TEST(PropertySheet, APageEndsTheSheetWithItsOwnCode) {
    testing_support::EnsureWxStarted();
    Fixture f;
    f.sheet.Show();
    f.Take();
    f.b->EndSheet(4);
    // EndSheet goes round the protocol: no page is asked to leave, apply or cancel.
    EXPECT_TRUE(f.Take().empty());
    EXPECT_EQ(f.sheet.GetReturnCode(), 4);
    EXPECT_FALSE(f.sheet.IsShown());
}

TEST(PropertySheet, RunGoesThroughTheUserInterfaceDoor) {
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    // The answer must be lined up before Run, under the same name that Run is given.
    script->ExpectModal(wxID_OK, "32814");
    Fixture f;
    EXPECT_EQ(f.sheet.Run("32814"), wxID_OK);
    // The scripted answer stands in for the button, so there is no kill or apply as after PressOk.
    EXPECT_EQ(f.Take(), (Log{"a set"}));
    EXPECT_TRUE(script->Unexpected().empty());
}

// A sheet asked for by a window inside the main window (a tree's tab) came up at the screen's corner.
TEST(PropertySheet, ASheetStandsOverTheMiddleOfTheWindowThatAskedForIt) {
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    script->ExpectModal(wxID_OK, "40014");
    wxFrame frame(nullptr, wxID_ANY, "Huvudfönster", wxPoint(300, 200), wxSize(800, 600));
    auto* tab = new wxPanel(&frame, wxID_ANY, wxPoint(0, 40), wxSize(800, 500));
    // wxFrame stretches an only child over its whole client area; this second panel leaves the tab
    // at its own place and size.
    new wxPanel(&frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 40));
    frame.Show();
    // Lets pending window events be handled, so the frame has settled before the sheet is placed
    // over it.
    wxTheApp->Yield(true);
    std::vector<wxString> log;
    ui::PropertySheet sheet(tab, "Definitioner");
    sheet.AddPage(new Page(sheet.GetBookCtrl(), "a", &log), "A");
    EXPECT_EQ(sheet.Run("40014"), wxID_OK);
    // Both rectangles are in screen coordinates, and the middle compared is the frame's, not that
    // of the tab passed as parent.
    const wxRect shown = sheet.GetScreenRect(), main = frame.GetScreenRect();
    // Within the frame decorations the platform guesses for a window not yet shown.
    EXPECT_NEAR(shown.x + shown.width / 2, main.x + main.width / 2, 20);
    EXPECT_NEAR(shown.y + shown.height / 2, main.y + main.height / 2, 20);
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST(PropertySheet, CloseOnlySheet) {
    testing_support::EnsureWxStarted();
    ui::PropertySheet sheet(nullptr, "Vyer", wxCLOSE);
    EXPECT_TRUE(sheet.FindWindow(wxID_CLOSE));
    EXPECT_FALSE(sheet.FindWindow(wxID_OK));
    EXPECT_FALSE(sheet.FindWindow(wxID_APPLY));
    sheet.Show();
    // With only a Close button, cancelling ends with wxID_CLOSE rather than wxID_CANCEL.
    sheet.PressCancel();
    EXPECT_EQ(sheet.GetReturnCode(), wxID_CLOSE);
}

}  // namespace
