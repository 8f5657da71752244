#include "core/ZFileDialog.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "core/DatabaseCommands.h"
#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZFileDialog, wxObject);

namespace {

const char kFolderSection[] = "folder";
const char kPreviousFolder[] = "Previous Folder";

// A pattern that finds its names whatever their case: every letter becomes the class of its two cases
// ("*.se.xsl" finds "Utskrift_med_ram.SE.xsl"). GTK's chooser matches patterns as written, and the upper-
// and lower-case forms alone miss mixed-case names. A pattern that has classes of its own stays as it is.
wxString CaseFreePattern(const wxString& pattern) {
    if (pattern.find_first_of("[]") != wxString::npos)
        return pattern;
    wxString free;
    for (wxUniChar c : pattern) {
        const wxString lower = wxString(c).Lower(), upper = wxString(c).Upper();
        free += lower == upper ? wxString(c) : "[" + lower + upper + "]";
    }
    return free;
}

// The patterns of one filter entry as given, then their case-free forms, without repeats. The given ones
// come first: wx appends the first pattern's extension to a name typed without one.
wxString CaseFreePatterns(const wxString& patterns) {
    wxArrayString all;
    auto add = [&all](const wxString& pattern) {
        if (!pattern.empty() && all.Index(pattern, true) == wxNOT_FOUND)
            all.Add(pattern);
    };
    wxArrayString given = wxStringTokenize(patterns, ";", wxTOKEN_STRTOK);
    for (wxString& pattern : given)
        add(pattern.Trim().Trim(false));
    for (const wxString& pattern : given)
        add(CaseFreePattern(pattern));
    return wxJoin(all, ';', 0);
}

}  // namespace

ZFileDialog::ZFileDialog(bool openDialog, const wxString& defaultExtension, const wxString& fileName,
                         long flags, const wxString& filter, wxWindow* /*parent*/)
    : m_strExtensionKey(ExtensionKeyOf(defaultExtension)) {
    m_request.save = !openDialog;
    m_request.defaultExtension = defaultExtension.AfterLast('.');
    m_request.fileName = fileName;
    m_request.wildcard = FilterToWildcard(filter);
    m_request.overwritePrompt = (flags & kOverwritePrompt) != 0;
    m_request.mustExist = (flags & kFileMustExist) != 0;
    if (m_request.save)
        m_request.refuseTarget = &OpenFileRefusal;
}

wxString ZFileDialog::ExtensionKeyOf(const wxString& defaultExtension) {
    const int dot = defaultExtension.Find('.', true);
    if (dot == wxNOT_FOUND || dot == 0)
        return defaultExtension;
    return defaultExtension.Mid(static_cast<size_t>(dot) + 1);
}

wxString ZFileDialog::FilterToWildcard(const wxString& filter) {
    // The classic filter ends with "||"; an entry without its pattern is dropped.
    wxArrayString parts = wxSplit(filter, '|', 0);
    while (!parts.empty() && parts.Last().empty())
        parts.RemoveAt(parts.size() - 1);
    wxString wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const wxString patterns = CaseFreePatterns(parts[i + 1]);
        if (patterns.empty())
            continue;
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += parts[i] + '|' + patterns;
    }
    return wildcard;
}

wxString ZFileDialog::GetStartFolder() const {
    XmlSettings* settings = AppSettings();
    if (settings && !m_strExtensionKey.empty()) {
        const wxString remembered = settings->GetString(kFolderSection, m_strExtensionKey);
        if (!remembered.empty())
            return remembered;
    }
    // A caller's folder stands for the process's current folder, which the chooser opens in when nothing
    // is remembered.
    if (!m_request.folder.empty())
        return m_request.folder;
    // Style sheets and SQL scripts ship beside the program, and their remembered folders are cleared at
    // every start so that each run looks there first.
    if (m_strExtensionKey.IsSameAs("xsl", false) || m_strExtensionKey.IsSameAs("sql", false))
        return pf::ProgramDataFolder();
    return GetApp().GetMyDocumentsFolder();
}

int ZFileDialog::DoModal() {
    ui::FileRequest request = m_request;
    request.folder = GetStartFolder();
    // GTK's chooser has no title of its own: a caller's title tells which of a command's choosers it is,
    // and without one the chooser still says whether it opens or saves.
    if (request.title.empty())
        request.title = request.save ? wxString("Spara som") : wxString::FromUTF8("Öppna");
    const ui::FileAnswer answer = ui::Get().ChooseFile(request);
    m_strPathName = answer.ok ? answer.path : wxString();
    m_nFilterIndex = answer.filterIndex;

    // A path at the root ("/x.plb") has no folder worth remembering.
    const int slash = m_strPathName.Find('/', true);
    if (!m_strExtensionKey.empty() && slash > 0) {
        if (XmlSettings* settings = AppSettings())
            settings->SetString(kFolderSection, m_strExtensionKey, m_strPathName.Left(slash));
    }
    return answer.ok ? wxID_OK : wxID_CANCEL;
}

int ZFileDialog::DoModalInPreviousFolder(const char* folderKey) {
    const wxString previous = pf::GetProfileString(kPreviousFolder, folderKey);
    if (!previous.empty())
        m_request.folder = previous;
    const int answer = DoModal();
    if (answer == wxID_OK) {
        const wxString folder = wxFileName(m_strPathName).GetPath();
        if (!folder.empty())
            pf::WriteProfileString(kPreviousFolder, folderKey, folder);
    }
    return answer;
}

wxString ZFileDialog::GetFileName() const {
    return m_strPathName.AfterLast('/');
}

wxString ZFileDialog::GetFileTitle() const {
    const wxString name = GetFileName();
    return name.Find('.', true) == wxNOT_FOUND ? name : name.BeforeLast('.');
}

wxString ZFileDialog::GetFileExt() const {
    const wxString name = GetFileName();
    return name.Find('.', true) == wxNOT_FOUND ? wxString() : name.AfterLast('.');
}
