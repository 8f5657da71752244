#include "reports/ReportSheet.h"

#include <memory>

#include "core/Utilities.h"
#include "reports/RepoExecute.h"
#include "reports/RepoSettings.h"
#include "reports/RepoTables.h"

namespace {

constexpr unsigned kIdsCaption = 60090;

}  // namespace

void ShowReportSheet(CListDoc& database, CDataPerson& proband) {
    ui::PropertySheet sheet(nullptr, LoadResourceString(kIdsCaption));
    UseSwedishButtonLabels(sheet);
    std::unique_ptr<RepoAbstract> pages[] = {
        std::make_unique<RepoTables>(&database, 0, &proband),
        std::make_unique<RepoSettings>(&database, 1, &proband),
        std::make_unique<RepoExecute>(&database, 2, &proband),
    };
    for (std::unique_ptr<RepoAbstract>& page : pages) {
        // A page whose resource is missing would leave the others at the wrong index.
        if (!page->Create(sheet.GetBookCtrl()))
            return;
        const wxString caption = page->GetCaption();
        sheet.AddPage(page.release(), caption);
    }
    sheet.SetActivePage(LastReportPage());
    sheet.Run(wxString::Format("%u", kIdsCaption));
}
