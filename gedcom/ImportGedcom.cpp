/*
 * Takes a GEDCOM file from the menu command to an opened database. The command asks for the source
 * and the target and runs the dialog modally; the dialog copies its paths and options into the run
 * object, whose work happens on a worker thread. The run builds the database in a temporary file,
 * lets the importer fill it and then commits it. The result code travels back through the dialog
 * as OK or Cancel, and just OK leads on to opening the database and listing the picture files.
 */
#include "gedcom/ImportGedcom.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/DatabaseCommands.h"
#include "core/AppCommands.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/ZFileDialog.h"
#include "core/ZNotepad.h"
#include "database/ListDoc.h"
#include "family/FamilyDatabaseCheck.h"
#include "platform/Resources.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kIdSource = 1075, kIdTarget = 1076, kIdStatus = 1118, kIdProgress = 1078,
              kIdAllMarriages = 1201, kIdNoGedcomId = 1430, kIdRead = 1402;
// Each file chooser passes its own key, so the source folder and the database folder are kept
// apart. The older-database import uses "Gdb" for its save dialog too.
const char kGedcomFolderKey[] = "Ged";
const char kDatabaseFolderKey[] = "Gdb";

// The log sits beside the database with the extension "log".
wxString LogPathOf(const wxString& databasePath) {
    // For example, "C:\slakt\anna.plb" gives "C:\slakt\anna.log".
    wxFileName name(databasePath);
    name.SetExt("log");
    return name.GetFullPath();
}

}  // namespace

void GedcomImportRun::Run(JobProgress& progress) {
    // Failure is assumed from the start, so the early returns below need not set a result: the
    // dialog then ends with Cancel.
    m_result = GedcomImporter::Result::FirstPassFailed;
    m_strPictureFiles.clear();
    const wxString& templatePath = m_strTemplatePath;
    // The new database is built under a temporary name beside the target and takes the target's place only
    // when the import ended with what it read (also after a stop in its second pass): a file that cannot be
    // read, or is no GEDCOM, leaves an existing file as it was.
    m_times = pf::PhaseTimes();
    NewDatabaseFile file(m_strTargetPath);
    if (!file.Create(templatePath))
        return;
    m_times.Mark("new file");
    {
        // The inner block ends the importer and the connection before Commit: the file must be
        // closed when it is renamed into place.
        db::Connection conn;
        try {
            conn.Open(file.GetPath());
            db::UseForNewFileBuild(conn);
            LimitIdsToReadable(conn);
        } catch (const db::DbError& e) {
            ShowComError(e);
            return;
        }
        // The log is named after the target, not the temporary file, so it lies where the person
        // chose to put the database.
        GedcomImporter importer(conn, m_strSourcePath, LogPathOf(m_strTargetPath));
        importer.m_bAllMarriages = m_bAllMarriages;
        importer.m_bNoGedcomId = m_bNoGedcomId;
        importer.m_nWriteOnThreadFrom = m_nWriteOnThreadFrom;
        importer.m_pProgress = &progress;
        m_result = importer.Run();
        m_strPictureFiles = importer.GetPictureFiles();
        m_times.Add(importer.Times());
    }
    // Returning without Commit leaves the target untouched.
    if (m_result != GedcomImporter::Result::Imported)
        return;
    const bool committed = file.Commit();
    m_times.Mark("close, sync and rename");
    if (!committed) {
        ui::Message(
            wxString::Format(L"Databasen %s kunde inte sparas.\n%s", m_strTargetPath, file.GetErrorText()),
            ui::Buttons::Ok, ui::Icon::Error);
        // An import that could not be put in place counts as failed; otherwise the command would
        // go on to open a database that was not saved.
        m_result = GedcomImporter::Result::FirstPassFailed;
    }
}

// The read button starts the run here; the older-database dialog passes 0 instead and starts from
// a timer.
CImportGedcom::CImportGedcom() : CWorkerDialog(IDD, kIdRead, kIdProgress) {}

XmlSettings* CImportGedcom::Settings() const {
    // May still give null when the application has no settings, so both callers test the pointer.
    if (m_pSettings)
        return m_pSettings;
    return AppSettings();
}

bool CImportGedcom::Prepare() {
    if (!CreateFromResource())
        return false;
    m_strPictureFiles.clear();
    // Without a store the members keep the values they had. With one, a missing entry means 0 for
    // "allmarr" and 1 for "refn".
    if (XmlSettings* settings = Settings()) {
        m_bAllMarriages = settings->GetInt("gedcom", "allmarr", 0) != 0;
        m_bNoGedcomId = settings->GetInt("gedcom", "refn", 1) != 0;
    }
    Control<wxCheckBox>(kIdAllMarriages)->SetValue(m_bAllMarriages);
    Control<wxCheckBox>(kIdNoGedcomId)->SetValue(m_bNoGedcomId);
    Control<wxStaticText>(kIdSource)->SetLabel(m_strSourcePath);
    Control<wxStaticText>(kIdTarget)->SetLabel(m_strTargetPath);
    Control<wxGauge>(kIdProgress)->Hide();
    // Sizing follows the labels and the hidden gauge, and centring follows sizing, since each
    // depends on the step before.
    Fit();
    CentreOnScreen();
    return true;
}

void CImportGedcom::ReadInput() {
    m_bAllMarriages = Control<wxCheckBox>(kIdAllMarriages)->GetValue();
    m_bNoGedcomId = Control<wxCheckBox>(kIdNoGedcomId)->GetValue();
    if (XmlSettings* settings = Settings()) {
        settings->SetInt("gedcom", "allmarr", m_bAllMarriages ? 1 : 0);
        settings->SetInt("gedcom", "refn", m_bNoGedcomId ? 1 : 0);
    }
    Control<wxStaticText>(kIdStatus)->SetLabel(L"Förbered GEDCOM import");

    // The worker reads these copies, not the dialog's members, so they must be complete before it
    // starts.
    m_run.m_strSourcePath = m_strSourcePath;
    m_run.m_strTargetPath = m_strTargetPath;
    m_run.m_strTemplatePath = m_strTemplatePath;
    m_run.m_bAllMarriages = m_bAllMarriages;
    m_run.m_bNoGedcomId = m_bNoGedcomId;
}

void CImportGedcom::ShowProgress(const RepoProgress::View& view) {
    auto* status = Control<wxStaticText>(kIdStatus);
    // An empty line keeps the last text, and an unchanged one skips the new layout.
    if (!view.line.empty() && status->GetLabel() != view.line) {
        status->SetLabel(view.line);
        Layout();
    }
    CWorkerDialog::ShowProgress(view);
}

int CImportGedcom::TakeResults() {
    // Copied whatever the result; the command reads the list after OK alone.
    m_strPictureFiles = m_run.m_strPictureFiles;
    return m_run.m_result == GedcomImporter::Result::Imported ? wxID_OK : wxID_CANCEL;
}

void OnImportGedcom() {
    ZFileDialog open(true, "ged", {}, ZFileDialog::kHideReadOnly,
                     "Gedcom filer (*.ged)|*.ged|Alla filer (*.*)|*.*||");
    if (open.DoModalInPreviousFolder(kGedcomFolderKey) != wxID_OK)
        return;
    const wxString gedPath = open.GetPathName();

    wxFileName proposed(gedPath);
    // "anna.ged" proposes "anna.plb" in the same folder.
    proposed.SetExt("plb");
    ZFileDialog save(false, "plb", proposed.GetFullName(),
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                     "Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||");
    save.m_request.folder = proposed.GetPath();
    // A name ending in a bare dot is written with ".plb" after it: the chooser asks about that file.
    save.m_request.targetOf = [](const wxString& path, int) {
        return wxFileName(path).GetExt().empty() ? path + ".plb" : path;
    };
    if (save.DoModalInPreviousFolder(kDatabaseFolderKey) != wxID_OK)
        return;
    const wxString dbPath = save.GetPathName();

    CImportGedcom dialog;
    dialog.m_strSourcePath = gedPath;
    dialog.m_strTargetPath = dbPath;
    dialog.m_strTemplatePath = GetTemplateDatabasePath();
    if (ui::Get().RunModal(dialog, "ImportGedcom") != wxID_OK)
        return;
    if (!OpenApplicationFile(dbPath))
        return;
    // Null when no such document is open or it is of another type; the media folder is then
    // unknown and no list is shown.
    auto* doc = dynamic_cast<CListDoc*>(FindOpenDocumentByPath(dbPath, false));
    if (!doc || dialog.m_strPictureFiles.empty())
        return;
    ZNotepad notepad;
    notepad.m_strText =
        "GEDCOM filen refererade till följande bildfiler som bör manuellt kopieras till mappen " +
        doc->GetMediaFolder() + "\r\n\r\n" + dialog.m_strPictureFiles;
    // The opening has asked its own questions (owner, then the search criteria) one after the other; the
    // notepad comes after them, so that it names the folder of a database that is open.
    notepad.DoModal();
}
