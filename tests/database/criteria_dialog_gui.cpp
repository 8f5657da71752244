// The criteria dialog as a window: every control the class reaches is in its resource with the right kind,
// and what the window shows comes back unchanged; "Från början" empties it; a typed date bound that does
// not read keeps the dialog open.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "database/CriteriaDialog.h"
#include "family/DlgCriteria.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(CriteriaDialog, ShowsTheCriteriaAndHandsThemBack) {
    testing_support::EnsureWxStarted();
    CDlgCriteria criteria;
    criteria.m_strGivenname = "Anna";
    criteria.m_strSurname = wxString::FromUTF8("Öberg");
    criteria.m_strMaxRows = "25";
    criteria.m_strTextSearch = "smed";
    criteria.m_bMainPersonsOnly = 1;
    criteria.m_bIsMissing = 1;
    criteria.m_strSex = "F";

    CCriteriaDialog dialog(criteria);
    ASSERT_TRUE(dialog.CreateFromResource());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.Control<wxTextCtrl>(1090)->GetValue(), "Anna");
    EXPECT_TRUE(dialog.Control<wxCheckBox>(1106)->GetValue());
    EXPECT_EQ(dialog.Control<wxChoice>(1178)->GetSelection(), 2);

    const CDlgCriteria shown = criteria;
    criteria = CDlgCriteria();
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(criteria.m_strGivenname, shown.m_strGivenname);
    EXPECT_EQ(criteria.m_strSurname, shown.m_strSurname);
    EXPECT_EQ(criteria.m_strMaxRows, shown.m_strMaxRows);
    EXPECT_EQ(criteria.m_strTextSearch, shown.m_strTextSearch);
    EXPECT_EQ(criteria.m_bMainPersonsOnly, 1);
    EXPECT_EQ(criteria.m_bAllNameNotices, 0);
    EXPECT_EQ(criteria.m_bIsMissing, 1);
    EXPECT_EQ(criteria.m_strSex, "F");

    wxCommandEvent fromStart(wxEVT_BUTTON, 1084);
    dialog.ProcessWindowEvent(fromStart);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_TRUE(criteria.m_strGivenname.empty());
    EXPECT_TRUE(criteria.m_strMaxRows.empty());
    EXPECT_EQ(criteria.m_bMainPersonsOnly, 0);
    EXPECT_TRUE(criteria.m_strSex.empty());
}

// A bound that does not read is no bound to drop without a word: OK says which and why, the dialog stays
// open and the criteria stay as they were, so nothing is searched. A bound that reads is taken in its
// stored form and shown again in the setting.
TEST(CriteriaDialog, ADateBoundThatDoesNotReadKeepsTheDialogOpen) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    const wxString forms = wxString::FromUTF8(". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ.");
    const struct {
        int id;
        const char *typed, *field;
    } refused[] = {
        {1095, "0.5.1950", "Född"},       {1096, "abc", "Född"},
        {1097, "1.1.0", "Död"},           {1098, "1950-1955", "Död"},
        {1399, "abc", "Inmatningsdatum"}, {1400, "32.1.2020", "Inmatningsdatum"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.id);
        CDlgCriteria criteria;
        criteria.m_strGivenname = "Anna";
        criteria.m_strBornFrom = "1900";
        criteria.m_strUpdateTo = "20200315";
        CCriteriaDialog dialog(criteria);
        ASSERT_TRUE(dialog.CreateFromResource());
        ASSERT_TRUE(dialog.TransferDataToWindow());
        EXPECT_EQ(dialog.Control<wxTextCtrl>(1095)->GetValue(), "1900");
        EXPECT_EQ(dialog.Control<wxTextCtrl>(1400)->GetValue(), "15.03.2020");
        dialog.Control<wxTextCtrl>(1090)->ChangeValue("Berit");
        dialog.Control<wxTextCtrl>(c.id)->ChangeValue(c.typed);
        script->ExpectMessage(ui::Answer::Ok,
                              wxString::FromUTF8("Datumet i fältet \"") + wxString::FromUTF8(c.field) +
                                  wxString::FromUTF8("\" går inte att läsa: \"") + c.typed + "\"" + forms +
                                  wxString::FromUTF8(" Ingen sökning har gjorts."));
        EXPECT_FALSE(dialog.TransferDataFromWindow());
        EXPECT_EQ(criteria.m_strGivenname, "Anna");
        EXPECT_EQ(criteria.m_strBornFrom, "1900");
        EXPECT_EQ(criteria.m_strUpdateTo, "20200315");
    }
    // A day the month has not is said not to exist.
    CDlgCriteria criteria;
    CCriteriaDialog dialog(criteria);
    ASSERT_TRUE(dialog.CreateFromResource());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    dialog.Control<wxTextCtrl>(1097)->ChangeValue("31.2.1910");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Datumet i fältet \"Död\" finns inte: månaden i "
                                                             "\"31.2.1910\" har bara 28 dagar. Ingen sökning "
                                                             "har gjorts."));
    EXPECT_FALSE(dialog.TransferDataFromWindow());

    // Mended, every bound is taken in its stored form.
    for (const auto& [id, typed] : std::vector<std::pair<int, const char*>>{{1095, "5.1950"},
                                                                            {1096, " 1960 "},
                                                                            {1097, ""},
                                                                            {1098, "28.2.1910"},
                                                                            {1399, "1.2.2020"},
                                                                            {1400, ""}})
        dialog.Control<wxTextCtrl>(id)->ChangeValue(typed);
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(criteria.m_strBornFrom, "195005");
    EXPECT_EQ(criteria.m_strBornTo, "1960");
    EXPECT_EQ(criteria.m_strDiedFrom, "");
    EXPECT_EQ(criteria.m_strDiedTo, "19100228");
    EXPECT_EQ(criteria.m_strUpdateFrom, "20200201");
    EXPECT_EQ(criteria.m_strUpdateTo, "");
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
