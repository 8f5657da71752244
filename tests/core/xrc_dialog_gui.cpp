// Dialogs and pages made from XRC resources: a control the class reaches must be in the resource and of the
// kind asked for, or the access fails at once naming the resource and the control.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/XrcDialog.h"
#include "core/ZNotepad.h"
#include "tests/common/TestSupport.h"

namespace {

std::string FailureOf(const std::function<void()>& reach) {
    try {
        reach();
    } catch (const XrcControlError& e) {
        return e.what();
    }
    return "(no failure)";
}

class CountingDialog : public CXrcDialog {
public:
    explicit CountingDialog(unsigned resourceId) : CXrcDialog(resourceId) {}
    int created = 0;

private:
    void OnCreated() override { ++created; }
};

TEST(XrcDialog, MissingOrOtherKindOfControlFailsNamingDialogAndControl) {
    testing_support::EnsureWxStarted();
    ZNotepad notepad;
    ASSERT_TRUE(notepad.IsCreated());
    EXPECT_TRUE(notepad.Control<wxTextCtrl>(1432)->IsMultiLine());

    const struct {
        std::function<void()> reach;
        const char* failure;
    } cases[] = {
        {[&] { notepad.Control<wxTextCtrl>(1090); }, "dialog 232 has no control 1090"},
        {[&] { notepad.Control<wxCheckBox>(1432); },
         "control 1432 of dialog 232 is a wxTextCtrl, not a wxCheckBox"},
        // FindWindow answers with the dialog itself for its own id: that is no control.
        {[&] { notepad.Control<wxWindow>(232); }, "dialog 232 has no control 232"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(c.reach), c.failure);
}

TEST(XrcDialog, MadeOnceAndNotAtAllWithoutItsResource) {
    testing_support::EnsureWxStarted();
    CountingDialog dialog(232);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(FailureOf([&] { dialog.Control<wxTextCtrl>(1432); }), "dialog 232 has no control 1432");
    ASSERT_TRUE(dialog.CreateFromResource());
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.created, 1);
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("Anmärkning"));

    CountingDialog missing(9999);
    EXPECT_FALSE(missing.CreateFromResource());
    EXPECT_EQ(missing.ShowModal(), wxID_CANCEL);  // returns at once: nothing to show
    EXPECT_EQ(missing.created, 0);
    EXPECT_EQ(FailureOf([&] { missing.Control<wxTextCtrl>(1432); }), "dialog 9999 has no control 1432");
}

TEST(XrcPanel, PagesReachTheirOwnControlsOnly) {
    testing_support::EnsureWxStarted();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sida");
    auto* sets = new CXrcPanel(158);
    ASSERT_TRUE(sets->CreateFromResource(frame));
    EXPECT_NE(sets->Control<wxListBox>(1125), nullptr);
    // 1136 is a button of the insert page (159), not of this one.
    EXPECT_EQ(FailureOf([&] { sets->Control<wxButton>(1136); }), "page 158 has no control 1136");

    std::unique_ptr<CXrcPanel> missing = std::make_unique<CXrcPanel>(9998);
    EXPECT_FALSE(missing->CreateFromResource(frame));
    frame->Destroy();
}

}  // namespace
