/*
 * Carries a GEDCOM export from the menu command to its closing message. OnExportGedcom asks for
 * the target and opens the dialog, whose Prepare fills the lists and whose ReadInput copies the
 * choices into the run object. GedcomExportRun::Run then rebuilds the family tables, writes the
 * file and gathers the counts, and TakeResults copies the outcome back for the command to show.
 * The log and the closing message take their wording from the same text helpers.
 */
#include "gedcom/ExportGedcom.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "core/ZNotepad.h"
#include "family/FamilyTables.h"
#include "family/NumberedTables.h"
#include "database/ListDoc.h"
#include "family/PersonSets.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kIdTarget = 1075, kIdSource = 1076, kIdProgress = 1078, kIdViews = 1134, kIdCharsets = 1364,
              kIdRemoveMarkup = 1201, kIdMake = 1403;
constexpr unsigned IDS_CHARSETS = 32778;
constexpr unsigned IDS_GEDCOM_FILTER = 32973;
constexpr unsigned IDS_PICTURE_LIST = 40075;
const char kGedcomFolderKey[] = "Ged";

wxString BlankedLineEndsText(int count) {
    return wxString::Format(
        wxString::FromUTF8("%d radbyten i texter som GEDCOM skriver på en rad (som orter, "
                           "namn och typer) och styrtecken skrevs som mellanslag."),
        count);
}

// Of a file cut short: the persons of how many, and what was left out because of them.
wxString CutText(const wxString& target, long long persons, long long families, const GedcomCut& cut) {
    wxString text = wxString::Format(wxString::FromUTF8("Exporten avbröts: %lld av %lld personer och %lld "
                                                        "familjer skrevs i GEDCOM filen %s."),
                                     persons, cut.totalPersons, families, target);
    // With both counts 0 the text stays a single line; otherwise the second line gives both, even
    // if one of them is 0.
    if (cut.familiesLeftOut > 0 || cut.pointersLeftOut > 0)
        text += "\n" + wxString::Format(wxString::FromUTF8("%lld familjer utan någon skriven person och %lld "
                                                           "hänvisningar till personer som inte skrevs "
                                                           "lämnades ute."),
                                        cut.familiesLeftOut, cut.pointersLeftOut);
    return text;
}

wxString NotWrittenText(const wxString& target) {
    return wxString::Format(
        wxString::FromUTF8("Exporten avbröts innan någon person skrevs: GEDCOM filen %s skrevs inte."),
        target);
}

wxString DatePhrasesText(int count) {
    return wxString::Format(wxString::FromUTF8("%d datum som GEDCOM inte kan skriva som datum (som år 0000 "
                                               "eller månad 13) skrevs som text inom parentes."),
                            count);
}

}  // namespace

void GedcomExportRun::Run(JobProgress& progress) {
    // Failed stands until the exporter returns its own result, so a run that ends early, as
    // without a connection, reads as a failure unless m_bStopped is set.
    m_result = GedcomExporter::Result::Failed;
    m_bStopped = m_bCut = false;
    m_nPersons = m_nFamilies = m_nTotalPersons = m_nFamiliesLeftOut = m_nPointersLeftOut = 0;
    m_lostTables.clear();
    if (!m_pConnection)
        return;
    FamilyTables tables(*m_pConnection);
    tables.Build(true, m_nViewId, &progress);
    m_lostTables = tables.LostTables();
    // A stop during the rebuild ends the run before an exporter exists. m_result is still Failed
    // here, and m_bStopped is what tells this end from a failure.
    if (progress.CancelRequested()) {
        m_bStopped = true;
        Log(NotWrittenText(m_strTarget));
        return;
    }
    GedcomExporter exporter(*m_pConnection);
    exporter.m_nViewId = m_nViewId;
    exporter.m_bKeepMarkup = m_bKeepMarkup;
    exporter.m_nCharset = m_nCharset;
    exporter.m_pProgress = &progress;
    m_result = exporter.Run(m_strTarget);
    if (m_result == GedcomExporter::Result::Stopped) {
        m_bStopped = true;
        Log(NotWrittenText(m_strTarget));
        return;
    }
    // Only Stopped has returned above: Written and Failed both go on and take over what the
    // exporter holds.
    m_strPictureFiles = exporter.GetPictureFiles();
    // A reader looks for the pictures where the FILE lines point from the GEDCOM file's own folder.
    const wxString written = pf::NormalizeSeparators(exporter.GetPictureFolder());
    const wxString beside = wxFileName(m_strTarget).GetPath();
    // A folder that starts with a slash is kept, any other is taken from the target's folder: for
    // /data/a.ged and "pics" the pictures are looked for in /data/pics. The separators are
    // normalised first, since the test knows only "/".
    m_strPictureFolder = written.StartsWith("/") ? written : pf::JoinPath(beside, written);
    m_nPersons = exporter.GetPersonCount();
    m_nFamilies = exporter.GetFamilyCount();
    m_nTotalPersons = exporter.GetTotalPersonCount();
    // WasCancelled alone does not make a cut file: the result must also be Written, so a failed
    // export is not announced as a file cut short.
    m_bCut = m_result == GedcomExporter::Result::Written && exporter.WasCancelled();
    m_nFamiliesLeftOut = exporter.GetFamiliesLeftOut();
    m_nPointersLeftOut = exporter.GetPointersLeftOut();
    if (m_bCut) {
        // The log takes one line.
        wxString line = CutText(m_strTarget, m_nPersons, m_nFamilies,
                                {m_nTotalPersons, m_nFamiliesLeftOut, m_nPointersLeftOut});
        line.Replace("\n", " ");
        Log(line);
    }
    m_nBlankedLineEnds = exporter.GetBlankedLineEndCount();
    if (m_nBlankedLineEnds > 0)
        Log(wxString::Format(wxString::FromUTF8("GEDCOM filen %s: "), m_strTarget) +
            BlankedLineEndsText(m_nBlankedLineEnds));
    m_nDatePhrases = exporter.GetDatePhraseCount();
    if (m_nDatePhrases > 0)
        Log(wxString::Format(wxString::FromUTF8("GEDCOM filen %s: "), m_strTarget) +
            DatePhrasesText(m_nDatePhrases));
}

CExportGedcom::CExportGedcom() : CWorkerDialog(IDD, kIdMake, kIdProgress) {}

bool CExportGedcom::Prepare() {
    if (!CreateFromResource())
        return false;
    Log("GEDCOM1", true);
    Control<wxStaticText>(kIdSource)->SetLabel(m_strSource);
    Control<wxStaticText>(kIdTarget)->SetLabel(m_strTarget);

    auto* charsets = Control<wxChoice>(kIdCharsets);
    charsets->Clear();
    // Empty parts are kept so that a name's index in the list equals its place in the resource
    // text: that index is the character set number handed to the exporter.
    wxStringTokenizer parts(LoadResourceString(IDS_CHARSETS), "|", wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens())
        charsets->Append(parts.GetNextToken());
    const int setting = m_nCharset;
    // A setting outside the list selects the first entry: with four names, both 4 and -1 give 0.
    charsets->SetSelection(setting >= 0 && setting < static_cast<int>(charsets->GetCount()) ? setting : 0);

    auto* views = Control<wxChoice>(kIdViews);
    views->Clear();
    // The empty first entry stands for the whole database. The client data of the entries is the
    // view id itself cast to a pointer, not an address, so there is nothing to free and it must
    // not be dereferenced.
    views->Append(wxString(), reinterpret_cast<void*>(0));
    if (db::Connection* connection = m_pListDoc ? m_pListDoc->GetConnection() : nullptr) {
        try {
            for (const PersonSets::NamedSet& set : PersonSets(*connection).NamedInByteOrder())
                views->Append(set.description, reinterpret_cast<void*>(static_cast<intptr_t>(set.viewId)));
        } catch (const db::DbError& e) {
            // A failed read of the sets is shown but does not keep the dialog from opening, as the
            // entry for the whole database is already in the list.
            ShowComError(e);
        }
    }
    views->SetSelection(0);
    // ReadInput leaves m_nViewId alone when the first entry is selected, so the 0 for the whole
    // database has to be set here.
    m_nViewId = 0;
    m_bKeepMarkup = true;
    Control<wxCheckBox>(kIdRemoveMarkup)->SetValue(false);
    Control<wxGauge>(kIdProgress)->Hide();
    Fit();
    CentreOnScreen();
    return true;
}

bool CExportGedcom::CanStart() const {
    return m_pListDoc && m_pListDoc->GetConnection();
}

void CExportGedcom::ReadInput() {
    if (auto* views = Control<wxChoice>(kIdViews); views->GetSelection() > 0)
        m_nViewId = static_cast<int>(reinterpret_cast<intptr_t>(views->GetClientData(views->GetSelection())));
    // The box asks for the markup to be removed while the field says to keep it, hence the
    // negation.
    m_bKeepMarkup = !Control<wxCheckBox>(kIdRemoveMarkup)->GetValue();
    // GetSelection gives wxNOT_FOUND, which is -1, when nothing is selected; max turns it into the
    // first character set.
    m_nCharset = std::max(0, Control<wxChoice>(kIdCharsets)->GetSelection());

    // The worker sees the run object and not the dialog's fields, so a new choice must be copied
    // here as well to reach the export.
    m_run.m_pConnection = m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
    m_run.m_strTarget = m_strTarget;
    m_run.m_nViewId = m_nViewId;
    m_run.m_bKeepMarkup = m_bKeepMarkup;
    m_run.m_nCharset = m_nCharset;
}

int CExportGedcom::TakeResults() {
    m_strPictureFiles = m_run.m_strPictureFiles;
    m_strPictureFolder = m_run.m_strPictureFolder;
    m_strClosing = m_run.ClosingText();
    // The run keeps the two kinds of stop apart, without a file and with a shortened one; the
    // dialog joins them, which is enough for choosing the message's icon.
    m_bStopped = m_run.m_bStopped || m_run.m_bCut;
    // A stop without a file also ends with wxID_OK, because OnExportGedcom shows the closing line
    // only then. After a failure the command returns without a message of its own.
    return m_run.m_bStopped || m_run.m_result == GedcomExporter::Result::Written ? wxID_OK : wxID_CANCEL;
}

wxString GedcomExportRun::ClosingText() const {
    if (m_bStopped)
        return NotWrittenText(m_strTarget);
    std::optional<GedcomCut> cut;
    // An empty cut makes GedcomClosingText use the wording for a complete file, so it is filled
    // only for a file cut short.
    if (m_bCut)
        cut = GedcomCut{m_nTotalPersons, m_nFamiliesLeftOut, m_nPointersLeftOut};
    return GedcomClosingText(m_strTarget, m_nPersons, m_nFamilies, m_lostTables, m_nBlankedLineEnds,
                             m_nDatePhrases, cut);
}

wxString GedcomClosingText(const wxString& target, long long persons, long long families,
                           const std::vector<int>& lostTables, int blankedLineEnds, int datePhrases,
                           const std::optional<GedcomCut>& cut) {
    wxString text = cut ? CutText(target, persons, families, *cut)
                        : wxString::Format(wxString::FromUTF8("GEDCOM filen %s skrevs: %lld personer och "
                                                              "%lld familjer."),
                                           target, persons, families);
    // Each remark starts with a line break, and OnExportGedcom depends on it: a break in the text
    // is its sign that something needs a warning.
    if (blankedLineEnds > 0)
        text += "\n" + BlankedLineEndsText(blankedLineEnds);
    if (datePhrases > 0)
        text += "\n" + DatePhrasesText(datePhrases);
    return lostTables.empty() ? text : text + "\n" + LostTablesText(lostTables);
}

// The last three characters are replaced whatever they are: /data/family.mdb gives family.ged. A
// name shorter than three, the empty one included, comes back unchanged, and a path without a
// slash counts as the name.
wxString GedcomDefaultName(const wxString& databasePath) {
    wxString name = databasePath.AfterLast('/');
    if (name.length() < 3)
        return name;
    return name.Left(name.length() - 3) + "ged";
}

void OnExportGedcom(CListDoc& doc) {
    if (!doc.GetConnection())
        return;
    ZFileDialog chooser(false, "ged", GedcomDefaultName(doc.GetDatabasePath()),
                        ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                        LoadResourceString(IDS_GEDCOM_FILTER));
    if (chooser.DoModalInPreviousFolder(kGedcomFolderKey) != wxID_OK)
        return;
    const wxString target = chooser.GetPathName();

    CExportGedcom dialog;
    dialog.m_pListDoc = &doc;
    dialog.m_strSource = doc.GetDatabasePath();
    dialog.m_strTarget = target;
    dialog.m_nCharset = HasApp() ? GetApp().m_nTextCharset : 0;
    if (ui::Get().RunModal(dialog, "ExportGedcom") != wxID_OK)
        return;
    // A complete file also gets the warning icon when its text has more than one line, as with
    // lost tables or dates written as phrases.
    ui::Message(
        dialog.m_strClosing, ui::Buttons::Ok,
        dialog.m_bStopped || dialog.m_strClosing.Contains("\n") ? ui::Icon::Warning : ui::Icon::Information);
    // A run stopped before its file was made returned before it took over the picture list, so it
    // ends here too.
    if (dialog.m_strPictureFiles.empty())
        return;
    ZNotepad notepad;
    notepad.m_strText = LoadResourceString(IDS_PICTURE_LIST) + " " + dialog.m_strPictureFolder + "\r\n\r\n" +
                        dialog.m_strPictureFiles;
    notepad.DoModal();
}
