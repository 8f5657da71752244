#include "core/AppCommands.h"

#include <wx/docview.h>
#include <wx/filename.h>

#include "core/PelloraniaApp.h"
#include "core/ZFileDialog.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

const char kDatabaseFolderKey[] = "Gdb";
const unsigned kIdsApplicationFilter = 32844;  // "Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem||"

// The open tree document of a file (compared as the same file), or null.
wxDocument* FindOpenTreeDoc(const wxString& path) {
    CPelloraniaApp& app = GetApp();
    if (!app.m_pDocManager || !app.m_pTreeTemplate)
        return nullptr;
    for (wxObject* object : app.m_pDocManager->GetDocumentsVector()) {
        auto* doc = static_cast<wxDocument*>(object);
        if (doc->GetDocumentTemplate() == app.m_pTreeTemplate && doc->GetDocumentSaved() &&
            wxFileName(doc->GetFilename()).SameAs(wxFileName(path)))
            return doc;
    }
    return nullptr;
}

}  // namespace

wxString DocumentKindOf(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt().Lower();
    return ext == "plb" || ext == "vem" ? ext : wxString();
}

wxString DocumentPathOf(const wxString& named) {
    if (named.empty())
        return named;
    ui::FileRequest open;
    open.defaultExtension = "plb";
    return pf::AbsolutePath(ui::WithDefaultExtension(named, open));
}

bool OpenApplicationFile(const wxString& named) {
    const wxString path = DocumentPathOf(named);
    // A name that is not there (mistyped in Öppna, or a file moved since it was listed) is said so: the
    // document would fail without a word, as it does for a start-up database that has gone.
    if (!wxFileName::Exists(path)) {
        ui::Message(wxString::Format(wxString::FromUTF8("Filen %s finns inte och kan inte öppnas."), path),
                    ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    CPelloraniaApp& app = GetApp();
    const wxString kind = DocumentKindOf(path);
    if (kind == "plb") {
        if (app.FindOpenDatabaseDoc(path))
            return true;
        return app.OpenDocumentFile(app.m_pDatabaseTemplate, path) != nullptr;
    }
    // A tree file opens through the tree template; the document says itself why a file is no tree or
    // cannot be read, and no window stays open then. An open tree is only brought to the front.
    if (kind == "vem") {
        if (wxDocument* open = FindOpenTreeDoc(path)) {
            open->Activate();
            return true;
        }
        return app.OpenDocumentFile(app.m_pTreeTemplate, path) != nullptr;
    }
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
