// The criteria dialog as a window: every control the class reaches is in its resource with the right kind,
// and what the window shows comes back unchanged; "Från början" empties it.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "database/CriteriaDialog.h"
#include "family/DlgCriteria.h"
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

}  // namespace
