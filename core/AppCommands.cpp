#include "core/AppCommands.h"

#include <wx/filename.h>

#include "core/PelloraniaApp.h"
#include "core/ZFileDialog.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

const char kDatabaseFolderKey[] = "Gdb";
const unsigned kIdsApplicationFilter = 32844;  // "Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem||"

}  // namespace

wxString DocumentKindOf(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt().Lower();
    return ext == "plb" || ext == "vem" ? ext : wxString();
}

bool OpenApplicationFile(const wxString& path) {
    CPelloraniaApp& app = GetApp();
    const wxString kind = DocumentKindOf(path);
    if (kind == "plb") {
        if (app.FindOpenDatabaseDoc(path))
            return true;
        return app.OpenDocumentFile(app.m_pDatabaseTemplate, path) != nullptr;
    }
    // The tree window is an empty stand-in until the trees are built: opening a tree file there would
    // show nothing of it and still look as if it had worked.
    if (kind == "vem")
        ui::Message(wxString::Format(wxString::FromUTF8("Filen %s är ett släktträd. Släktträd kan inte "
                                                        "öppnas i den här versionen av programmet."),
                                     path),
                    ui::Buttons::Ok, ui::Icon::Information);
    else
        ui::Message(wxString::Format(wxString::FromUTF8("Filen %s är varken en släktdatabas (*.plb) eller "
                                                        "ett släktträd (*.vem) och kan inte öppnas."),
                                     path),
                    ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

void OnFileOpen() {
    ZFileDialog dialog(true, "plb", {}, ZFileDialog::kHideReadOnly,
                       pf::LoadResourceString(kIdsApplicationFilter));
    dialog.m_request.title = wxString::FromUTF8("Öppna en släktdatabas");
    if (dialog.DoModalInPreviousFolder(kDatabaseFolderKey) != wxID_OK)
        return;
    OpenApplicationFile(dialog.GetPathName());
}

void OnFileNewTree() {
    GetApp().CreateTreeDocument();
}
