// "Specialbeteckningar" as a window: its buttons put the markup in place of the text's selection, the
// husband's and wife's fields are there for a marriage only, and OK hands back the edited text.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "person/EditVemoTag.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

void Click(CEditVemoTag& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

TEST(EditVemoTagDialog, ButtonsReplaceTheSelectionAndOkHandsTheTextBack) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    wxArrayString languages;
    languages.Add("SE|Svenska");
    languages.Add("FI|Suomi");
    for (bool marriage : {false, true}) {
        CEditVemoTag dialog(languages);
        dialog.m_text = {wxString::FromUTF8("i Borgå by"), 2, 7};
        dialog.m_bVariantsAllowed = marriage;
        ASSERT_TRUE(dialog.CreateFromResource());
        dialog.CallAfter([&] {
            auto* text = dialog.Control<wxTextCtrl>(1228);
            EXPECT_EQ(dialog.Control<wxTextCtrl>(1276)->IsEnabled(), marriage);
            EXPECT_EQ(dialog.Control<wxTextCtrl>(1277)->IsEnabled(), marriage);
            auto* list = dialog.Control<wxListBox>(1266);
            ASSERT_EQ(list->GetCount(), 4u);
            list->SetSelection(1);
            Click(dialog, 1267);
            EXPECT_EQ(text->GetValue(), wxString::FromUTF8("i {$SE}Borgå{$} by"));
            // An empty place inserts nothing; a name goes where the caret is.
            Click(dialog, 1272);
            dialog.Control<wxTextCtrl>(1090)->ChangeValue("Anna");
            dialog.Control<wxTextCtrl>(1089)->ChangeValue("Berg");
            Click(dialog, 1270);
            EXPECT_EQ(text->GetValue(), wxString::FromUTF8("i {$SE}Borgå{$}{P<2Anna><1Berg>} by"));
            if (marriage) {
                text->SetSelection(0, 0);
                dialog.Control<wxTextCtrl>(1276)->SetValue("M");  // sends the change, as typing does
                dialog.Control<wxTextCtrl>(1277)->SetValue("F");
                EXPECT_TRUE(text->GetValue().StartsWith("{A}M{B}F{$$}i "));
            }
            Click(dialog, wxID_OK);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(dialog.m_text.text.EndsWith("{P<2Anna><1Berg>} by"));
        EXPECT_EQ(dialog.m_text.text.StartsWith("{A}M{B}F{$$}"), marriage);
    }
}

}  // namespace
