// The person editor's remaining commands: the picture of a notice and its viewer, the markup editor and the
// memory list on the field with the focus, the relatives' context menu, the parish window and the clipboard.
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "core/ListPerson.h"
#include "core/OutsidePrograms.h"
#include "core/PelloraniaApp.h"
#include "core/ProgramCommands.h"
#include "core/ZFileDialog.h"
#include "database/ListDoc.h"
#include "database/MediaFolder.h"
#include "person/EditVemoTag.h"
#include "person/EditorControls.h"
#include "person/PersonEditor.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/FileCopy.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

// String resource ids, read with pf::LoadResourceString at the moment a text is shown.
constexpr unsigned kStrPictureFilter = 32974, kStrPictureExists = 33010, kStrNoPictureFolder = 40073,
                   kStrBadPicture = 33001;
// Bars on both sides of every entry let an extension be looked up as "|jpg|", so only a whole
// entry matches and "jp" is not found inside "jpg".
const char kPictureTypes[] = "|gif|jpg|jpeg|bmp|tiff|png|";

bool IsPictureName(const wxString& name) {
    const int dot = name.Find('.', true);
    // Searching from the right gives -1 without a dot and 0 for a name such as ".jpg". Both are
    // refused, because something must stand before the dot.
    if (dot < 1)
        return false;
    // "Photo.JPG" is looked up as "|jpg|" and found. "photo." gives "||", which the list does not
    // hold.
    return wxString(kPictureTypes).Contains("|" + name.Mid(dot + 1).Lower() + "|");
}

// stat follows links, so a link to a regular file counts as a file. A folder or a path that cannot
// be read does not.
bool IsFile(const wxString& path) {
    struct stat st;
    return ::stat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The name is kept even when DisplayPicture shows nothing, since OnPictureButton hands it to the
// file chooser.
void PersonEditor::ShowPicture(const wxString& file) {
    m_strPictureFile = file;
    DisplayPicture();
}

void PersonEditor::DisplayPicture() {
    // The last comparison keeps a redisplay of the same record from starting the viewer again for
    // the picture it was last given.
    if (!m_bUseViewer || !IsPictureName(m_strPictureFile) || m_strPictureFile == m_strShownPicture)
        return;
    CListDoc* database = GetDatabase();
    if (!database)
        return;
    // Remembered before the checks below, so a file that is missing gives its warning once and not
    // at each redisplay of the same name.
    m_strShownPicture = m_strPictureFile;
    const wxString name = RelativeMediaName(m_strPictureFile);
    const wxString folder = name.empty() ? wxString() : database->GetMediaFolder();
    if (folder.empty())
        return;
    const wxString path = folder + "/" + name;
    // Only a picture inside the picture folder reaches the viewer, whatever links stand on the way.
    if (!IsFile(path) || !ResolvesInside(path, folder)) {
        ui::Message(wxString::Format(pf::LoadResourceString(kStrBadPicture), path), ui::Buttons::Ok,
                    ui::Icon::Warning);
        return;
    }
    LaunchPictureViewer(path);
}

void PersonEditor::OnPictureButton() {
    if (IsReadOnly())
        return;
    CListDoc* database = GetDatabase();
    const wxString folder = database ? database->GetMediaFolder() : wxString();
    if (folder.empty()) {
        ui::Message(pf::LoadResourceString(kStrNoPictureFolder), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ZFileDialog chooser(true, "jpg", m_strPictureFile,
                        ZFileDialog::kHideReadOnly | ZFileDialog::kFileMustExist,
                        pf::LoadResourceString(kStrPictureFilter));
    // Without a folder remembered for pictures the chooser starts in the picture folder.
    chooser.m_request.folder = folder;
    // Only a shown record with an index above 1 can take the picture. Otherwise field stays null,
    // and a chosen file is copied and remembered without being written to a record.
    ZUpdNotice* record = m_bGroupShown && m_nCurrentGroup > 1 ? GetGroup(-1) : nullptr;
    ZUpdField* field = record ? record->FindField(form::kPictureFile) : nullptr;
    // Leaving the chooser without OK empties the remembered name, the record's field and the
    // control together, so the three stay equal.
    if (chooser.DoModal() != wxID_OK) {
        m_strPictureFile.clear();
        if (field)
            field->SetText(wxString());
        SetControlText(form::kPictureFile, wxString());
        return;
    }
    const wxString name = chooser.GetFileName();
    // The copy does not replace a file of that name. EEXIST is no failure here: after the message
    // the record takes the name and so refers to the file already in the folder. Any other error
    // returns with the record unchanged.
    const int error = pf::CopyFileNoReplace(chooser.GetPathName(), folder + "/" + name);
    if (error == EEXIST) {
        ui::Message(wxString::Format(pf::LoadResourceString(kStrPictureExists), name), ui::Buttons::Ok,
                    ui::Icon::Information);
    } else if (error != 0) {
        ui::Message(pf::SystemErrorText(error).Left(1024), ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    // Only the bare file name is kept. DisplayPicture puts the picture folder in front of it
    // again.
    m_strPictureFile = name;
    if (!field)
        return;
    // The field is given the text itself, because CPersonView's SetControlText raises no change
    // event that would carry it there.
    field->SetText(name);
    SetControlText(form::kPictureFile, name);
    DisplayPicture();
}

// Does by hand what a typing event would do, since text set by the program sends none. The quick
// controls share one handler that takes no id; other controls are handled by their id.
void PersonEditor::TakeTypedText(int id) {
    const std::vector<int>& quick = QuickControlIds();
    if (std::find(quick.begin(), quick.end(), id) != quick.end())
        OnQuickFieldEdited();
    else
        OnFieldEdited(id);
}

void PersonEditor::OnEditMarkup() {
    if (!IsEditMarkupEnabled())
        return;
    // Kept in a local, so the result goes back to the same control even if m_nFocusId changes
    // while the dialog is open.
    const int id = m_nFocusId;
    // Static, so the empty list outlives the dialog should it hold a reference to it.
    static const wxArrayString none;
    CEditVemoTag dialog(HasApp() ? GetApp().m_languages : none);
    dialog.m_text.text = GetControlText(id);
    GetTextSelection(id, dialog.m_text.from, dialog.m_text.to);
    // Variants depend on the current record lying in the range of kind 9, the kind RelativeOfRow
    // uses for the spouse list.
    dialog.m_bVariantsAllowed = InRange(m_nCurrentGroup, GetFirstGroupIndex(9), GetEndGroupIndex(9));
    if (RunMarkupDialog(dialog) != wxID_OK)
        return;
    SetControlText(id, dialog.m_text.text);
    TakeTypedText(id);
}

void PersonEditor::OnShowMemoryList() {
    const int id = m_nFocusId;
    if (!IsShowMemoryListEnabled() || CListManager::KindOfList(id) == CListManager::kNoList)
        return;
    CListManager list(m_listStore, GetConnection());
    list.m_nListId = id;
    list.m_strValue = GetControlText(id);
    // A read-only editor may still open the list and look; only taking over the chosen value is
    // held back.
    if (RunMemoryListDialog(list) == wxID_OK && !IsReadOnly()) {
        SetControlText(id, list.m_strValue);
        TakeTypedText(id);
    }
    // The caret goes behind the last character after a cancelled dialog too.
    const long end = static_cast<long>(GetControlText(id).length());
    SetTextSelection(id, end, end);
}

// Row n of a relation list stands for the nth record of its kind, so the list and the records must
// keep the same order. If the children start at index 6, row 2 is record 8. The answer is 0 for
// another list, a row outside the range or a record without a relative's id; name is then left
// untouched.
int PersonEditor::RelativeOfRow(int listId, int row, wxString* name) const {
    int kind = 0;
    switch (listId) {
        case form::kChildList:
            kind = 8;
            break;
        case form::kParentList:
            kind = 7;
            break;
        case form::kSpouseList:
            kind = 9;
            break;
        default:
            return 0;
    }
    const int index = GetFirstGroupIndex(kind) + row;
    if (row < 0 || index >= GetEndGroupIndex(kind))
        return 0;
    ZUpdNotice* record = GetGroup(index);
    const ZUpdRelative* relative = record ? record->FindRelative() : nullptr;
    if (!relative || relative->UnitId <= 0)
        return 0;
    if (name)
        *name = relative->FormatName(2);
    return relative->UnitId;
}

// ShowRelativeMenu stores the id before its menu opens; 0 means there is no relative to open.
void PersonEditor::OnOpenRelative() {
    if (CListDoc* database = GetDatabase(); database && m_nPopupUnitId > 0)
        database->OpenPersonEditor(m_nPopupUnitId);
}

void PersonEditor::OnRelativeFamily() {
    CListDoc* database = GetDatabase();
    if (database && m_nPopupUnitId > 0) {
        // The row is a local of this block, so the pointer passed on is good only for the length
        // of the call. A relative whose row cannot be read opens no tree.
        if (std::optional<CListPerson> row = database->ReadPersonRow(m_nPopupUnitId))
            OpenFamilyTreeOfListPerson(database, &*row);
    }
    m_nPopupUnitId = 0;
}

void PersonEditor::OnPlaceButton() {
    ShowParishWindow(GetControlText(form::kPlace));
}

void PersonEditor::OnInsertButton() {
    ShowClipboardText();
}
