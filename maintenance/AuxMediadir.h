#pragma once
// "Byt bildfil" (page 201): the person chooses another subfolder of the database's folder as its picture
// folder (VemoVariables.mediapath). The page reads the stored name and the folders once, when it is first
// shown, and stores the chosen name each time it is left (another page, Apply, OK; not Cancel). It has no
// "Vy" combo.
#include <functional>
#include <wx/arrstr.h>

#include "maintenance/AuxAbstract.h"

// The subfolders of `folder`, one level, sorted by `compare`: entries that are folders (also through a link
// that stays inside `folder`), without "." and "..", and without names that are not UTF-8, which no stored
// name could hold.
wxArrayString ListSubfolders(const wxString& folder,
                             const std::function<int(const wxString&, const wxString&)>& compare);

// The page's state without the window.
class MediaFolderChoice {
public:
    // Reads the stored name and lists the subfolders of the database's folder, in the connection's PELLORAN
    // order. A database error is shown; the list then stays empty.
    void Load(db::Connection* connection, const wxString& databasePath);
    bool IsLoaded() const { return m_bLoaded; }
    // The person chose a folder from the list.
    void Choose(const wxString& name) { m_strMediaPath = name; }
    // Writes the chosen name, also when it did not change; nothing when it is empty. A database error is
    // shown, and the choice stays.
    void Store(db::Connection* connection) const;

    wxString m_strMediaPath;
    wxArrayString m_folders;

private:
    bool m_bLoaded = false;
};

class CAuxMediadir : public CAuxAbstract {
public:
    enum { IDD = 201, IDC_FOLDERS = 1352, IDC_MEDIA_PATH = 1353 };

    CAuxMediadir() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    // Loads the page the first time only, and stores the page's index.
    bool OnSetActive() override;
    // Stores the chosen folder.
    bool OnKillActive() override;

    // The person chose the folder selected in list 1352.
    void OnSelChangeFolder();

    MediaFolderChoice m_choice;

private:
    void OnCreated() override;
    // The list's selection as the choice stands: its folder when listed, else none.
    void ShowChoice();

    // Set while the list handles a click or a key of the person's.
    bool m_bPersonActs = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxMediadir);
};
