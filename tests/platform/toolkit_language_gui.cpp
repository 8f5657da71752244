// The toolkit's own texts in Swedish under the C locale: wxWidgets' stock labels and GTK's buttons of
// questions and file choosers.
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <algorithm>
#include <vector>
#include <libintl.h>
#include <wx/generic/prntdlgg.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>

#include "platform/ui/ToolkitLanguage.h"
#include "tests/common/TestSupport.h"

namespace {

// Every label, title and status text a window and its children show.
void CollectTexts(wxWindow& window, std::vector<wxString>& texts) {
    // A mnemonic mark inside a word would split it and defeat the search for a plain text, so the
    // marks are taken out first.
    texts.push_back(wxControl::RemoveMnemonics(window.GetLabel()));
    // The fields of a status bar are not part of its label; the preview writes its page line in
    // one of them.
    if (auto* bar = dynamic_cast<wxStatusBar*>(&window))
        for (int i = 0; i < bar->GetFieldsCount(); ++i)
            texts.push_back(bar->GetStatusText(i));
    // The label of a radio box is only its title, so the choices, such as Stående and Liggande,
    // are read one by one.
    if (auto* radio = dynamic_cast<wxRadioBox*>(&window))
        for (unsigned i = 0; i < radio->GetCount(); ++i)
            texts.push_back(radio->GetString(i));
    // Only the current value is collected, not the whole list.
    if (auto* combo = dynamic_cast<wxComboBox*>(&window))
        texts.push_back(combo->GetValue());
    for (wxWindow* child : window.GetChildren())
        CollectTexts(*child, texts);
}

// Each Swedish text must be part of at least one collected text, and each English one part of
// none. If nothing was collected the English checks would pass, so the Swedish list is what proves
// that there were texts to search.
void ExpectSwedish(const std::vector<wxString>& texts, std::initializer_list<const char*> swedish,
                   std::initializer_list<const char*> english) {
    const auto shows = [&](const wxString& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const wxString& t) { return t.Contains(text); });
    };
    // The Swedish texts hold letters outside ASCII and must be decoded as UTF-8 whatever the
    // locale; the English ones are plain ASCII and convert implicitly.
    for (const char* text : swedish)
        EXPECT_TRUE(shows(wxString::FromUTF8(text))) << text;
    for (const char* text : english)
        EXPECT_FALSE(shows(text)) << text;
}

class ThreePages : public wxPrintout {
public:
    bool OnPrintPage(int) override { return true; }
    bool HasPage(int page) override { return page >= 1 && page <= 3; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = 3;
    }
};

TEST(ToolkitLanguage, QuestionsAndFileChoosersAreSwedishUnderTheCLocale) {
    testing_support::EnsureWxStarted();
    // Both settings come before the call: a Swedish locale or LANGUAGE taken over from the
    // environment could supply the translations by itself, and the test would pass without the
    // call doing its work.
    std::setlocale(LC_MESSAGES, "C");
    unsetenv("LANGUAGE");
    pf::UseSwedishToolkitTexts();
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_WITH_MNEMONIC), "&Avbryt");
    EXPECT_EQ(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS), "Ja");
    const struct {
        const char *english, *swedish;
    } gtk[] = {
        {"_Yes", "_Ja"}, {"_No", "_Nej"}, {"_Cancel", "_Avbryt"}, {"_Open", "_Öppna"}, {"_Save", "_Spara"}};
    // dgettext hands back the English key when it finds no translation, so a missing catalog fails
    // here as "_Yes" against "_Ja".
    for (const auto& text : gtk)
        EXPECT_EQ(wxString::FromUTF8(dgettext("gtk30", text.english)), wxString::FromUTF8(text.swedish))
            << text.english;
}

// wx's own page setup and print preview, which the tree shows as they are, take their texts from its catalog.
TEST(ToolkitLanguage, PageSetupAndPrintPreviewAreSwedishUnderTheCLocale) {
    testing_support::EnsureWxStarted();
    std::setlocale(LC_MESSAGES, "C");
    unsetenv("LANGUAGE");
    pf::UseSwedishToolkitTexts();

    wxPrintData printer;
    // The paper box shows only its selected size, so A4 is chosen here for "A4 ark" to be found.
    printer.SetPaperId(wxPAPER_A4);
    wxPageSetupDialogData data(printer);
    data.EnablePrinter(false);
    data.EnableMargins(true);
    {
        wxGenericPageSetupDialog setup(nullptr, &data);
        std::vector<wxString> texts;
        CollectTexts(setup, texts);
        ExpectSwedish(texts,
                      {"Pappersstorlek", "A4 ark", "Orientering", "Stående", "Liggande",
                       "Vänster marginal (mm):", "Övre marginal (mm):", "Avbryt"},
                      {"Paper size", "A4 sheet", "Orientation", "Portrait", "Landscape", "Left margin",
                       "Top margin", "Cancel"});
    }

    wxPrintDialogData printData(printer);
    // The preview takes over both printouts and the frame takes over the preview, so destroying
    // the frame at the end releases them all.
    auto* preview = new wxPrintPreview(new ThreePages, new ThreePages, &printData);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new wxPreviewFrame(preview, nullptr, "preview", wxDefaultPosition, wxSize(900, 700));
    frame->Initialize();
    // The page line is written when a page is drawn.
    ASSERT_TRUE(preview->RenderPage(1));
    std::vector<wxString> texts;
    CollectTexts(*frame, texts);
    // The 1 is the page rendered above, the 3 the last page reported by GetPageInfo.
    ExpectSwedish(texts, {"Stäng", "Sida 1 av 3"}, {"Close", "Page 1 of 3"});
    frame->Destroy();
}

}  // namespace
