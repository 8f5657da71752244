#include "database/CompactionCommand.h"

#include "core/PelloraniaApp.h"
#include "core/ZFileDialog.h"
#include "family/DatabaseCompaction.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned IDS_DATABASE_FILTER = 32972;

}  // namespace

void OnCompactDatabase() {
    wxString filter = pf::LoadResourceString(IDS_DATABASE_FILTER);
    if (filter.empty())
        filter = wxString::FromUTF8("Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||");
    ZFileDialog open(true, "plb", {}, ZFileDialog::kHideReadOnly | ZFileDialog::kFileMustExist, filter);
    open.m_request.title = wxString::FromUTF8("Komprimera databasen");
    if (open.DoModal() != wxID_OK || open.GetPathName().empty())
        return;

    const wxString source = open.GetPathName();
    ZFileDialog save(false, "plb", open.GetFileTitle() + ".plb",
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt, filter);
    save.m_request.title = wxString::FromUTF8("Spara den komprimerade databasen som");
    if (save.DoModal() != wxID_OK || save.GetPathName().empty())
        return;
    CompactDatabase(source, save.GetPathName(), CompactionLocale(HasApp() ? GetApp().m_strLanguage : "SE"));
}

FrameCommand CompactionCommand() {
    return {ID_COMPACT_DATABASE, [] { OnCompactDatabase(); }, {}};
}
