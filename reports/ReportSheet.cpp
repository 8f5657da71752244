/*
 * Builds the sheet for one proband, runs it and returns when it closes. The three pages get the
 * same proband pointer and the same environment, so a proband replaced on one page is seen by the
 * others.
 */
#include "reports/ReportSheet.h"

#include <memory>

#include "core/DocumentInterfaces.h"
#include "core/ProgramCommands.h"
#include "core/Utilities.h"
#include "reports/RepoExecute.h"
#include "reports/RepoSettings.h"
#include "reports/RepoTables.h"

namespace {

constexpr unsigned kIdsCaption = 60090;

}  // namespace

void ShowReportSheet(DatabaseDocument& database, CDataPerson& proband) {
    CListDoc* document = database.AsListDoc();
    // What the pages take from the program, read once here.
    const ReportEnvironment environment = ApplicationReportEnvironment();
    int* lastPage = LastReportPage();
    ui::PropertySheet sheet(nullptr, LoadResourceString(kIdsCaption));
    UseSwedishButtonLabels(sheet);
    std::unique_ptr<RepoAbstract> pages[] = {
        std::make_unique<RepoTables>(document, 0, &proband, environment),
        std::make_unique<RepoSettings>(document, 1, &proband, environment),
        std::make_unique<RepoExecute>(document, 2, &proband, environment),
    };
    for (std::unique_ptr<RepoAbstract>& page : pages) {
        // A page whose resource is missing would leave the others at the wrong index.
        if (!page->Create(sheet.GetBookCtrl()))
            return;
        page->m_pLastPage = lastPage;
        // Read before the page is released, since the pointer is null after that; from then on the
        // sheet owns the page.
        const wxString caption = page->GetCaption();
        sheet.AddPage(page.release(), caption);
    }
    // Without a stored page number the sheet opens on page 0.
    sheet.SetActivePage(LastReportPage(lastPage ? *lastPage : 0));
    sheet.Run(wxString::Format("%u", kIdsCaption));
}
