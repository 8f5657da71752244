#include "maintenance/AuxMediadir.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "database/MediaFolder.h"
#include "family/MediaPathSetting.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxMediadir, CAuxAbstract);

wxArrayString ListSubfolders(const wxString& folder,
                             const std::function<int(const wxString&, const wxString&)>& compare) {
    namespace fs = std::filesystem;
    std::vector<wxString> names;
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(folder.utf8_string()), error), end; !error && entry != end;
         entry.increment(error)) {
        // Names that are not UTF-8 come back empty.
        const wxString name = wxString::FromUTF8(entry->path().filename().string());
        std::error_code kind;
        if (name.empty() || name == "." || name == ".." || !entry->is_directory(kind))
            continue;
        // A link may point anywhere; a picture folder stays below the database's folder.
        if (!ResolvesInside(wxString::FromUTF8(entry->path().string()), folder))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [&compare](const wxString& a, const wxString& b) { return compare(a, b) < 0; });
    wxArrayString sorted;
    for (const wxString& name : names)
        sorted.Add(name);
    return sorted;
}

void MediaFolderChoice::Load(db::Connection* connection, const wxString& databasePath) {
    m_bLoaded = true;
    m_strMediaPath.clear();
    m_folders.clear();
    if (!connection)
        return;
    try {
        m_strMediaPath = ReadMediaPathSetting(*connection);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    const int slash = databasePath.Find('/', true);
    if (slash == wxNOT_FOUND)
        return;
    m_folders = ListSubfolders(
        databasePath.Left(slash + 1),
        [connection](const wxString& a, const wxString& b) { return connection->CompareText(a, b); });
}

void MediaFolderChoice::Store(db::Connection* connection) const {
    if (!connection || m_strMediaPath.empty())
        return;
    try {
        WriteMediaPathSetting(*connection, m_strMediaPath);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

wxString CAuxMediadir::GetCaption() const {
    return "Byt bildfil";
}

void CAuxMediadir::OnCreated() {
    wxListBox* folders = Control<wxListBox>(IDC_FOLDERS);
    // GTK selects the first row of a list that takes the focus with no row under its cursor, as it does when
    // a tab click moves the focus into this page. That is no choice of the person's, and leaving the page
    // would store that folder: only a selection made by a click or a key is taken.
    const auto personActs = [this](wxEvent& event) {
        m_bPersonActs = true;
        CallAfter([this] { m_bPersonActs = false; });
        event.Skip();
    };
    folders->Bind(wxEVT_LEFT_DOWN, personActs);
    folders->Bind(wxEVT_KEY_DOWN, personActs);
    folders->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (m_bPersonActs)
            OnSelChangeFolder();
        else
            ShowChoice();
    });
}

void CAuxMediadir::ShowChoice() {
    wxListBox* folders = Control<wxListBox>(IDC_FOLDERS);
    const int row =
        m_choice.m_strMediaPath.empty() ? wxNOT_FOUND : folders->FindString(m_choice.m_strMediaPath, true);
    folders->SetSelection(row);
}

bool CAuxMediadir::OnSetActive() {
    StorePageIndex();
    if (m_choice.IsLoaded())
        return true;
    m_choice.Load(GetConnection(), m_pDoc ? m_pDoc->GetDatabasePath() : wxString());
    Control<wxListBox>(IDC_FOLDERS)->Set(m_choice.m_folders);
    Control<wxTextCtrl>(IDC_MEDIA_PATH)->ChangeValue(m_choice.m_strMediaPath);
    ShowChoice();
    return true;
}

bool CAuxMediadir::OnKillActive() {
    m_choice.Store(GetConnection());
    return true;
}

void CAuxMediadir::OnSelChangeFolder() {
    wxListBox* folders = Control<wxListBox>(IDC_FOLDERS);
    const int selection = folders->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_choice.Choose(folders->GetString(selection));
    Control<wxTextCtrl>(IDC_MEDIA_PATH)->ChangeValue(m_choice.m_strMediaPath);
}
