// The font dialog with a colour: it opens on the font and colour it is given, keeps a face that is not
// installed, and gives back what its controls hold when it ends with OK.
#include <gtest/gtest.h>
#include <wx/button.h>

#include "platform/ui/FontDialog.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(FontDialog, OpensOnItsDataAndGivesBackTheChoiceOnOk) {
    testing_support::EnsureWxStarted();
    const struct {
        const char* face;
        int points;
        bool bold, italic;
    } cases[] = {{"Sans", 12, true, false}, {"No Such Face Anywhere", 9, false, true}};
    for (const auto& c : cases) {
        wxFontData data;
        data.SetInitialFont(wxFont(wxFontInfo(c.points).FaceName(c.face).Bold(c.bold).Italic(c.italic)));
        data.SetColour(wxColour(200, 0, 10));
        ui::FontDialog dialog(nullptr, data);
        const wxFont current = dialog.GetCurrentFont();
        EXPECT_EQ(current.GetFaceName(), c.face);
        EXPECT_EQ(current.GetPointSize(), c.points);
        EXPECT_EQ(current.GetWeight() >= wxFONTWEIGHT_BOLD, c.bold);
        EXPECT_EQ(current.GetStyle() != wxFONTSTYLE_NORMAL, c.italic);
        EXPECT_EQ(dialog.GetCurrentColour(), wxColour(200, 0, 10));
        EXPECT_FALSE(dialog.GetFontData().GetChosenFont().IsOk());

        dialog.Show();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_EQ(dialog.GetFontData().GetChosenFont().GetFaceName(), c.face);
        EXPECT_EQ(dialog.GetFontData().GetChosenFont().GetPointSize(), c.points);
        EXPECT_EQ(dialog.GetFontData().GetColour(), wxColour(200, 0, 10));
    }
}

}  // namespace
