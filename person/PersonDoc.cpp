/*
 * Runs one person editor from the unit handed over at construction to the commit of its last
 * record. OnCreate checks the unit's row before the base makes the view, and OnNewDocument then
 * has the view load the person. Closing goes through the view, which commits the record being
 * edited; after that m_bClosed lets any later question pass at once.
 */
#include "person/PersonDoc.h"

#include <cstdlib>
#include <wx/mdi.h>

#include "core/Log.h"
#include "core/OpenDocuments.h"
#include "core/PelloraniaApp.h"
#include "person/PersonView.h"
#include "person/ZUpdNotice.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonDoc, wxDocument);

namespace {

const int ID_NEW_PERSON = 40019;

}  // namespace

CPersonDoc::CPersonDoc() {
    m_pListDoc = HandedOverDatabase();
    m_nPersonId = std::abs(HandedOverUnitId());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnNewPerson(); }, ID_NEW_PERSON);
    // The command is enabled only while the database document has a connection.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Enable(m_pListDoc && m_pListDoc->GetConnection()); },
        ID_NEW_PERSON);
}

void CPersonDoc::OnNewPerson() {
    if (m_pListDoc)
        m_pListDoc->OnNewPerson();
}

CPersonDoc::~CPersonDoc() {
    // Clearing here destroys the records while the document's other members still exist.
    m_groups.clear();
    Log(wxString::Format("Destructed Person doc for Person id %d", m_nPersonId));
}

db::Connection* CPersonDoc::GetConnection() const {
    return m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
}

bool CPersonDoc::OnCreate(const wxString& path, long flags) {
    if (!PersonEditor::CheckUnitRow(GetConnection(), m_nPersonId))
        return false;
    return wxDocument::OnCreate(path, flags);
}

bool CPersonDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument())
        return false;
    // Creation also fails when the view is of another class or cannot load the person.
    auto* view = dynamic_cast<CPersonView*>(GetFirstView());
    return view && view->OnInitialUpdate();
}

bool CPersonDoc::OnSaveModified() {
    return CommitBeforeClose(HasApp() && GetApp().m_bClosing);
}

bool CPersonDoc::SaveBeforeDatabaseCloses() {
    return CommitBeforeClose(true);
}

bool CPersonDoc::CommitBeforeClose(bool ending) {
    auto* view = dynamic_cast<CPersonView*>(GetFirstView());
    // A closed document has written or dropped what it held; wx asks again while it closes the views.
    if (!view || m_bClosed)
        return true;
    // -1 asks the view for its current record.
    const ZUpdNotice* current = view->GetGroup(-1);
    if (current && current->IsModified())
        if (auto* child = wxDynamicCast(view->GetFrame(), wxMDIChildFrame))
            child->Activate();
    return view->CommitBeforeClose(ending);
}

bool CPersonDoc::OnCloseDocument() {
    if (auto* view = dynamic_cast<CPersonView*>(GetFirstView())) {
        // A record about to be written comes to the front, so what its writing says stands over it.
        const ZUpdNotice* current = view->GetGroup(-1);
        if (current && current->IsModified())
            if (auto* child = wxDynamicCast(view->GetFrame(), wxMDIChildFrame))
                child->Activate();
        view->CommitCurrentNotice();
    }
    // Must be set before the base closes the views, because that asks OnSaveModified again and the
    // answer must come without a second commit.
    m_bClosed = true;
    return wxDocument::OnCloseDocument();
}
