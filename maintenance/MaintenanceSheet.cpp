#include "maintenance/MaintenanceSheet.h"

#include <algorithm>
#include <memory>
#include <wx/bookctrl.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "core/DocumentInterfaces.h"
#include "maintenance/AuxMediadir.h"
#include "maintenance/AuxOrderChildren.h"
#include "maintenance/AuxOrderNotices.h"
#include "maintenance/AuxRefn.h"
#include "maintenance/AuxRules.h"
#include "maintenance/AuxSQL.h"
#include "maintenance/AuxVRK.h"
#include "platform/ui/PropertySheet.h"

namespace {

template <class Page>
CAuxAbstract* MakePage() {
    return new Page;
}

// The pages, one line each, by their index on the sheet.
const struct {
    int index;
    CAuxAbstract* (*make)();
} kPages[] = {
    {0, &MakePage<CAuxRefn>},           // "Id"
    {1, &MakePage<CAuxOrderChildren>},  // "Ordna barnen"
    {2, &MakePage<CAuxOrderNotices>},   // "Ordna notiser"
    {3, &MakePage<CAuxRules>},          // "Böjningsfil"
    {4, &MakePage<CAuxSQL>},            // "Utför SQL -kommando"
    {5, &MakePage<CAuxVRK>},            // "Skapa fil för befolkningsregistret"
    {6, &MakePage<CAuxMediadir>},       // "Byt bildfil"
};

constexpr unsigned kIdsCaption = 60069;

// What a tab takes beside its text: the theme's padding on both sides and the borders between tabs.
constexpr int kTabPadding = 36;

// GTK puts scroll arrows on a notebook whose tabs do not fit and hides the tabs beyond them, so that a page
// can only be found by clicking through the others: the book is made wide enough for every tab.
void FitAllTabs(wxBookCtrlBase& book) {
    int width = 0;
    for (size_t page = 0; page < book.GetPageCount(); ++page)
        width += book.GetTextExtent(book.GetPageText(page)).x + kTabPadding;
    book.SetMinSize(wxSize(std::max(width, book.GetBestSize().x), -1));
}

}  // namespace

void OnMaintenanceSheet(DatabaseDocument& database, int firstPage) {
    // Owned by the main window, so that a message or file chooser of a page, which the main window owns too,
    // gives the sheet back on top when it closes.
    // What the pages take from the program, read once here.
    CPelloraniaApp* app = HasApp() ? &GetApp() : nullptr;
    ui::PropertySheet sheet(app ? app->m_pMainFrame : nullptr, LoadResourceString(kIdsCaption));
    UseSwedishButtonLabels(sheet);
    int start = 0;
    for (const auto& entry : kPages) {
        std::unique_ptr<CAuxAbstract> page(entry.make());
        page->m_pDoc = database.AsListDoc();
        page->m_nPageIndex = entry.index;
        page->m_pLastPage = app ? &app->m_nLastAuxPage : nullptr;
        page->m_nTextCharset = app ? app->m_nTextCharset : 0;
        if (!page->Create(sheet.GetBookCtrl()))
            continue;
        if (entry.index == firstPage)
            start = sheet.GetPageCount();
        const wxString caption = page->GetCaption();
        sheet.AddPage(page.release(), caption);
    }
    if (sheet.GetPageCount() == 0)
        return;
    FitAllTabs(*sheet.GetBookCtrl());
    sheet.SetActivePage(start);
    sheet.Run(wxString::Format("%u", kIdsCaption));
}
