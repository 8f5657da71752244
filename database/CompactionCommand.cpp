/*
 * Runs the database compaction command from menu to result message. OnCompactDatabase asks first
 * for an existing source file and then for a target name, and gives up silently if either dialog
 * is cancelled or returns an empty path. It then calls CompactDatabase and, only on success,
 * reports both file sizes. CompactionCommand ties this function to its command number for the
 * frame.
 */
#include "database/CompactionCommand.h"

#include <wx/filename.h>

#include "core/PelloraniaApp.h"
#include "core/ZFileDialog.h"
#include "family/DatabaseCompaction.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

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
    const wxString target = save.GetPathName();
    // Both sizes are for the final message; the target's can be read only once the compaction has
    // succeeded.
    const wxULongLong before = wxFileName::GetSize(source);
    // Without an application object the language falls back to "SE", so the command also runs
    // without one.
    if (!CompactDatabase(source, target, CompactionLocale(HasApp() ? GetApp().m_strLanguage : "SE")))
        return;
    const wxULongLong after = wxFileName::GetSize(target);
    const auto kib = [](const wxULongLong& bytes) {
        // Rounds up to whole kB, so 1024 bytes give 1 and 1025 give (1025 + 1023) / 1024 = 2. A
        // size that could not be read is shown as 0.
        return bytes == wxInvalidSize ? 0LL : static_cast<long long>((bytes.GetValue() + 1023) / 1024);
    };
    ui::Message(
        wxString::Format(wxString::FromUTF8("Databasen %s komprimerades till %s: %lld kB före, %lld kB "
                                            "efter."),
                         source, target, kib(before), kib(after)),
        ui::Buttons::Ok, ui::Icon::Information);
}

FrameCommand CompactionCommand() {
    return {ID_COMPACT_DATABASE, [] { OnCompactDatabase(); }, {}};
}
