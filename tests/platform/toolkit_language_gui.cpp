// The toolkit's own texts in Swedish under the C locale: wxWidgets' stock labels and GTK's buttons of
// questions and file choosers.
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <wx/stockitem.h>

#include "platform/ui/ToolkitLanguage.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(ToolkitLanguage, QuestionsAndFileChoosersAreSwedishUnderTheCLocale) {
    testing_support::EnsureWxStarted();
    std::setlocale(LC_MESSAGES, "C");
    unsetenv("LANGUAGE");
    pf::UseSwedishToolkitTexts();
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_WITH_MNEMONIC), "&Avbryt");
    EXPECT_EQ(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS), "Ja");
    const struct {
        const char *english, *swedish;
    } gtk[] = {
        {"_Yes", "_Ja"}, {"_No", "_Nej"}, {"_Cancel", "_Avbryt"}, {"_Open", "_Öppna"}, {"_Save", "_Spara"}};
    for (const auto& text : gtk)
        EXPECT_EQ(wxString::FromUTF8(dgettext("gtk30", text.english)), wxString::FromUTF8(text.swedish))
            << text.english;
}

}  // namespace
