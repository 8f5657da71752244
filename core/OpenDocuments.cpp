/*
 * Gives access to the open-document state kept in the application object and its document manager,
 * looking both up afresh at each call. Without them, queries give null, zero or an empty list and
 * changes do nothing; the loading document alone has a fallback slot. Opening a person editor
 * fills the hand-over slots first and then builds the document, which can read them meanwhile.
 */
#include "core/OpenDocuments.h"

#include <wx/docview.h>

#include "core/PelloraniaApp.h"

namespace {

wxDocument* s_pLoadingWithoutProgram = nullptr;

wxDocManager* Manager() {
    return HasApp() ? GetApp().m_pDocManager : nullptr;
}

}  // namespace

// The result is a snapshot: closing a document leaves the list unchanged, but its pointer there
// dangles.
std::vector<wxDocument*> OpenDocuments() {
    std::vector<wxDocument*> documents;
    if (wxDocManager* manager = Manager())
        for (wxObject* object : manager->GetDocumentsVector())
            documents.push_back(static_cast<wxDocument*>(object));
    return documents;
}

wxDocument* CurrentDocument() {
    wxDocManager* manager = Manager();
    return manager ? manager->GetCurrentDocument() : nullptr;
}

wxView* CurrentView() {
    wxDocManager* manager = Manager();
    return manager ? manager->GetCurrentView() : nullptr;
}

void CloseOpenDocument(wxDocument* document) {
    if (wxDocManager* manager = Manager())
        manager->CloseDocument(document, true);
}

// AddDocument ignores a document already listed, so it is removed first: A, B, C with A moved
// becomes B, C, A.
void MoveDocumentToEnd(wxDocument* document) {
    if (wxDocManager* manager = Manager()) {
        manager->RemoveDocument(document);
        manager->AddDocument(document);
    }
}

void AddToRecentFiles(const wxString& path) {
    if (wxDocManager* manager = Manager())
        manager->AddFileToHistory(path);
}

std::vector<wxDocument*> OpenPersonEditors() {
    std::vector<wxDocument*> editors;
    wxDocTemplate* person = HasApp() ? GetApp().m_pPersonTemplate : nullptr;
    // Without this return, a document that has no template would match the null pointer below.
    if (!person)
        return editors;
    for (wxDocument* document : OpenDocuments())
        if (document->GetDocumentTemplate() == person)
            editors.push_back(document);
    return editors;
}

void HandOverToPersonEditor(CListDoc* database, int unitId) {
    if (!HasApp())
        return;
    GetApp().m_pOpeningListDoc = database;
    GetApp().m_nOpeningPersonId = unitId;
}

// Leaves the unit from an earlier hand-over in place.
void HandOverToPersonEditor(CListDoc* database) {
    if (HasApp())
        GetApp().m_pOpeningListDoc = database;
}

CListDoc* HandedOverDatabase() {
    return HasApp() ? GetApp().m_pOpeningListDoc : nullptr;
}

int HandedOverUnitId() {
    return HasApp() ? GetApp().m_nOpeningPersonId : 0;
}

wxDocument* NewPersonEditor(CListDoc* database, int unitId) {
    wxDocTemplate* person = HasApp() ? GetApp().m_pPersonTemplate : nullptr;
    if (!person || !Manager())
        return nullptr;
    HandOverToPersonEditor(database, unitId);
    // The editor's own opening reports a unit it cannot show; wx's generic box would only repeat it.
    return NewDocumentFrom(*person, wxDOC_NEW | wxDOC_SILENT);
}

wxDocument* NewDocumentFrom(wxDocTemplate& documentTemplate, long flags) {
    wxDocument* document = documentTemplate.CreateDocument(wxString(), flags);
    if (!document)
        return nullptr;
    // The template is called directly, so naming the document and starting it, otherwise the
    // manager's work, are done here.
    document->SetDocumentName(documentTemplate.GetDocumentName());
    if (!document->OnNewDocument()) {
        // wx deletes the document along with its last view, so the pointer is dead afterwards.
        document->DeleteAllViews();
        return nullptr;
    }
    return document;
}

wxDocument* DragSourceDocument() {
    return HasApp() ? GetApp().m_pDragSourceDoc : nullptr;
}

void SetDragSourceDocument(wxDocument* document) {
    if (HasApp())
        GetApp().m_pDragSourceDoc = document;
}

// Zero also means the left button, so DragSourceDocument tells whether a drag runs.
int DragKind() {
    return HasApp() ? GetApp().m_nDragKind : 0;
}

void SetDragKind(int kind) {
    if (HasApp())
        GetApp().m_nDragKind = kind;
}

wxDocument* LoadingDocument() {
    return HasApp() ? GetApp().m_pLoadingDoc : s_pLoadingWithoutProgram;
}

void SetLoadingDocument(wxDocument* document) {
    (HasApp() ? GetApp().m_pLoadingDoc : s_pLoadingWithoutProgram) = document;
}
