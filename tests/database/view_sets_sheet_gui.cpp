// The person-set sheet as a window: each kind holds its pages, and the controls each page's code reaches are
// in that page's resource (a mismatch would throw while the sheet is built or a page is shown).
#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "core/XrcDialog.h"
#include "database/ViewSetsSheet.h"
#include "tests/common/TestSupport.h"

namespace {

wxNotebook* BookOf(wxWindow& sheet) {
    for (wxWindow* child : sheet.GetChildren())
        if (auto* book = dynamic_cast<wxNotebook*>(child))
            return book;
    return nullptr;
}

TEST(ViewSetsSheet, EachKindHasItsPagesAndEveryPageCanBeShown) {
    testing_support::EnsureWxStarted();
    const struct {
        CViewSetsSheet::Kind kind;
        unsigned pages[2];
    } cases[] = {
        {CViewSetsSheet::FOR_SELECTION, {159, 158}},
        {CViewSetsSheet::FOR_DATABASE, {158, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CViewSetsSheet sheet(nullptr, c.kind);
        sheet.SetPerson("Anna Berg", 7);
        wxNotebook* book = BookOf(sheet);
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(book->GetPageCount(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            auto* page = dynamic_cast<CXrcPanel*>(book->GetPage(i));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetResourceId(), c.pages[i]);
            book->SetSelection(i);
        }
        if (c.kind == CViewSetsSheet::FOR_SELECTION) {
            auto* first = static_cast<CXrcPanel*>(book->GetPage(0));
            EXPECT_EQ(first->Control<wxTextCtrl>(1100)->GetValue(), "Anna Berg");
        }
    }
}

}  // namespace
