#include "maintenance/BackupCommands.h"

#include <wx/docview.h>

#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/ZFileDialog.h"
#include "database/ListDoc.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {
constexpr unsigned IDS_BACKUP_TITLE = 32964;
constexpr unsigned IDS_BACKUP_LINE = 32963;
constexpr unsigned IDS_BACKUP_FILTER = 32970;
}  // namespace

wxString BackupDefaultName(const wxString& databasePath) {
    const wxString name = databasePath.AfterLast('/');
    return name.length() > 4 ? name.Left(name.length() - 4) + ".xml.gz" : wxString();
}

wxString BackupPathWithExtension(const wxString& path, int fileType) {
    const size_t slash = path.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString() : path.Left(slash + 1);
    wxString name = path.Mid(folder.length());
    if (fileType == kBackupAllFiles)
        return name.length() > 1 && name.find('.', 1) != wxString::npos ? path : path + ".xml.gz";
    // A chooser adds the last part of its pattern to a name typed without an ending ("*.xml.gz" gives
    // "Släkt.gz"), which the restore's "*.xml.gz" would not list: the backup's own ending replaces it.
    const wxString lower = name.Lower();
    for (const wxString ending : {".xml.gz", ".gz", ".xml"}) {
        if (lower.length() > ending.length() && lower.EndsWith(ending)) {
            name.RemoveLast(ending.length());
            break;
        }
    }
    return folder + name + (fileType == kBackupPlain ? ".xml" : ".xml.gz");
}

void OnXmlBackup(CListDoc& doc) {
    db::Connection* connection = doc.GetConnection();
    if (!connection)
        return;
    ZFileDialog chooser(false, "xml.gz", BackupDefaultName(doc.GetDatabasePath()),
                        ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                        pf::LoadResourceString(IDS_BACKUP_FILTER));
    // The file type picked decides the compression and the ending: the chooser asks about the file the
    // backup is written as.
    chooser.m_request.targetOf = [](const wxString& path, int filterIndex) {
        return BackupPathWithExtension(path, filterIndex + 1);
    };
    if (chooser.DoModal() != wxID_OK || chooser.GetPathName().empty())
        return;
    const int fileType = chooser.GetFilterIndex() + 1;
    const wxString path = chooser.GetPathName();

    XmlBackup backup(*connection);
    XmlBackupRun run(backup);
    run.m_strPath = path;
    run.m_bCompress = fileType == 1;
    RepoJobStart start;
    start.titleId = IDS_BACKUP_TITLE;
    start.lineFormatId = IDS_BACKUP_LINE;
    start.cancelEnabled = false;  // the backup turns it on for the units and the relations
    start.position = 1;
    RunRepoJob(run, start);
    backup.ShowOutcome(run.m_outcome, path, backup.PictureCount() > 0 ? doc.GetMediaFolder() : wxString());
}

std::vector<FrameCommand> BackupCommands() {
    return {{60087,
             [] {
                 if (CListDoc* doc = ActiveDatabaseDocument())
                     OnXmlBackup(*doc);
             },
             [] { return ActiveDatabaseDocument() != nullptr; }},
            {60091, [] { OnXmlRestore(); }, {}}};
}
