#include "database/ListDoc.h"

#include <cstdlib>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/mdi.h>

#include "core/AppCommands.h"
#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/OpenDocuments.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "core/ProgramChoices.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "database/DatabaseInfo.h"
#include "database/DatabaseInfoDialog.h"
#include "database/ListDocHints.h"
#include "database/MediaFolder.h"
#include "database/PersonDeletion.h"
#include "family/DatabaseVariables.h"
#include "family/DescendantTables.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/RefnIds.h"
#include "family/UnitReads.h"
#include "platform/TemporaryFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListDoc, wxDocument);

namespace {

const unsigned kIdsReadOnlyDatabase = 60079;
const int ID_OPEN_PERSON = 40021;
const int ID_DELETE_PERSONS = 60071;

wxString ReadOnlyMessage() {
    const wxString text = LoadResourceString(kIdsReadOnlyDatabase);
    return text.empty() ? wxString::FromUTF8("Databasen är skrivskyddad") : text;
}

// A file without any write permission is read-only even for a user whom the system would let write it.
// SQLite writes its rollback journal beside the database, so a writable file in a folder that cannot be
// written is read-only all the same: the first change would fail.
bool IsWritableDatabase(const std::string& path, mode_t mode) {
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
        return false;
    wxFileName name(wxString::FromUTF8(path));
    name.MakeAbsolute();
    return ::access(name.GetPath().utf8_str(), W_OK | X_OK) == 0;
}

}  // namespace

CListDoc::CListDoc() {
    Bind(wxEVT_MENU, &CListDoc::OnOpenPerson, this, ID_OPEN_PERSON);
    Bind(wxEVT_UPDATE_UI, &CListDoc::OnUpdateOpenPerson, this, ID_OPEN_PERSON);
    Bind(wxEVT_MENU, &CListDoc::OnNewTree, this, ID_NEW_TREE);
    Bind(wxEVT_UPDATE_UI, &CListDoc::OnUpdateNewTree, this, ID_NEW_TREE);
    // clang-format off
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDeletePersons(); }, ID_DELETE_PERSONS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_bOpen != 0); }, ID_DELETE_PERSONS);
    // clang-format on
    BindDatabaseCommands();
}

CListDoc::~CListDoc() {
    // Trees remember the database they found; none may keep pointing at this one once it is gone.
    for (wxDocument* document : OpenDocuments())
        if (auto* tree = dynamic_cast<TreeDocument*>(document))
            tree->ForgetDatabaseDoc(this);
    ClearPersons();
    CloseConnection();
}

bool CListDoc::OnOpenDocument(const wxString& path) {
    Log(wxString::Format("DB Open %s", path), true);
    m_strDatabasePath = path;

    // A start-up database that has been moved or deleted fails quietly; the caller forgets it.
    struct stat info {};
    const std::string bytes = path.utf8_string();
    if (::stat(bytes.c_str(), &info) != 0)
        return false;
    if (const wxString refusal = RefusalOfIrregularFile(path); !refusal.empty()) {
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    if (!IsWritableDatabase(bytes, info.st_mode)) {
        ui::Message(ReadOnlyMessage(), ui::Buttons::Ok);
        return false;
    }

    const wxString provider = HasApp() ? GetApp().m_strProvider : wxString();
    const wxString connectionText = wxString::Format("Provider=%s;Data Source=%s", provider, path);
    CDatabaseInfo ownerInfo(this);

    auto connection = std::make_unique<db::Connection>();
    try {
        // A file that is no family database, holds code of its own or is damaged is refused with one
        // message, before anything reads it; nothing of it is remembered.
        const wxString refusal = OpenFamilyDatabase(*connection, path);
        if (!refusal.empty()) {
            ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    } catch (const db::DbError& e) {
        ShowComError(e, "CListDoc::OnOpenDocument");
        return false;
    }
    if (const wxString language = GetReportLanguage(); !language.empty())
        connection->SetCollationLanguage(language);
    m_pConnection = std::move(connection);
    m_bOpen = 1;
    Log(connectionText, true);
    // An import, restore or compaction stopped by a kill leaves its hidden file (up to the size of a whole
    // database) beside its target, where nothing else would ever remove it.
    if (const int removed = pf::RemoveStaleTemporaries(wxFileName(path).GetPath()); removed > 0)
        Log(wxString::Format("Removed %d temporary files left in the folder of %s", removed, path), true);
    if (XmlSettings* settings = AppSettings())
        settings->SetString("properties", "ProviderOutParams", connectionText);
    SetFilename(path, true);
    SetTitle(wxFileName::FileName(path).GetFullName());
    Modify(false);

    CheckWorkFamilyColumns();
    if (!ownerInfo.LoadOwnerInfo())
        CDatabaseInfoDialog::Run(ownerInfo);
    ReadOwnerInfo();
    // One dialog after the other: the owner dialog has closed, and the criteria are asked now, before the
    // opening returns, so that nothing its caller shows next (an import's notes) can stand under them. The
    // list window exists already (the template makes the view before the document opens); a document opened
    // without one, as by a tool, has no list to fill.
    if (GetFirstView())
        RefreshPersonList(true);
    return true;
}

bool CListDoc::OnSaveModified() {
    // Asked here, while the close can still be refused: once the document closes, its editors are closed
    // by force, and an editor that refused then would outlive the database it points at.
    for (wxDocument* doc : GetPersonEditors())
        if (auto* editor = dynamic_cast<PersonEditorDocument*>(doc);
            editor && !editor->SaveBeforeDatabaseCloses())
            return false;
    return wxDocument::OnSaveModified();
}

bool CListDoc::OnCloseDocument() {
    if (m_bOpen) {
        ui::WaitCursor wait;
        // Each editor commits what is being edited while the connection is still there.
        ClosePersonEditors();
        CloseConnection();
        if (HasApp() && !GetApp().m_bClosing) {
            // Closed by hand, the start-up database stops being one, unless it was chosen with the settings
            // page's browse button. The setting names it as the start opened it.
            if (XmlSettings* settings = AppSettings()) {
                if (!m_strDatabasePath.empty() &&
                    DocumentPathOf(settings->GetString("default", "pathname")) == m_strDatabasePath &&
                    settings->GetString("default", "pathnamebutton") != "Y")
                    settings->SetString("default", "pathname", wxString());
            }
        }
    }
    return wxDocument::OnCloseDocument();
}

bool CListDoc::DeleteContents() {
    ClearPersons();
    return wxDocument::DeleteContents();
}

void CListDoc::CloseConnection() {
    if (m_pConnection)
        m_pConnection->Close();
    m_pConnection.reset();
    m_bOpen = 0;
}

wxString CListDoc::GetDatabaseTitle() const {
    wxString title = GetTitle();
    if (title.length() >= 4 && title.Right(4).CmpNoCase(".plb") == 0)
        title.RemoveLast(4);
    return title;
}

CListPerson* CListDoc::GetListPerson(int unitId) {
    const auto it = m_personsById.find(unitId);
    return it == m_personsById.end() ? nullptr : it->second.get();
}

std::optional<CListPerson> CListDoc::ReadPersonRow(int unitId) {
    if (!m_pConnection)
        return std::nullopt;
    try {
        return UnitReads(*m_pConnection).ListRow(unitId);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return std::nullopt;
}

CListPerson* CListDoc::AddListPerson(std::unique_ptr<CListPerson> person) {
    CListPerson* row = person.get();
    const int id = row->UnitId;
    auto& slot = m_personsById[id];
    if (slot) {
        // The replaced row must not stay reachable through the list order or a drag.
        std::erase(m_personsInOrder, slot.get());
        std::erase(m_dragPersons, slot.get());
    }
    slot = std::move(person);
    m_personsInOrder.push_back(row);
    if (id > m_nMaxUnitId)
        m_nMaxUnitId = id;
    return row;
}

void CListDoc::RemovePersons(const std::vector<int>& unitIds) {
    std::unordered_set<const CListPerson*> gone;
    std::vector<std::unique_ptr<CListPerson>> rows;
    for (int id : unitIds) {
        const auto it = m_personsById.find(id);
        if (it == m_personsById.end())
            continue;
        gone.insert(it->second.get());
        rows.push_back(std::move(it->second));
        m_personsById.erase(it);
        if (m_nCurrentPersonId == id)
            m_nCurrentPersonId = 0;
        if (m_nOpenPersonId == id)
            m_nOpenPersonId = 0;
    }
    // The rows are deleted only when no array points at them any more.
    std::erase_if(m_personsInOrder, [&gone](const CListPerson* row) { return gone.contains(row); });
    std::erase_if(m_dragPersons, [&gone](const CListPerson* row) { return gone.contains(row); });
}

void CListDoc::OnDeletePersons() {
    if (!m_bOpen)
        return;
    auto* selection = dynamic_cast<PersonListSelection*>(GetFirstView());
    if (!selection)
        return;
    if (PersonDeletion(*this, *selection).Run() == 0)
        return;
    // Any other list of this database still shows the deleted rows: it is filled again.
    PersonRowsReplacedHint hint;
    UpdateAllViews(GetFirstView(), &hint);
}

void CListDoc::ClearPersons() {
    m_dragPersons.clear();
    m_personsInOrder.clear();
    m_personsById.clear();
}

void CListDoc::UpdatePersonRow(int unitId) {
    PersonRowChangedHint hint(unitId);
    UpdateAllViews(nullptr, &hint);
}

void CListDoc::RereadUserIds() {
    if (!m_pConnection || ProgramChoices::Current().showGroupsOnList)
        return;
    try {
        for (const auto& [unitId, refn] : ReadRefnIds(*m_pConnection))
            if (CListPerson* row = GetListPerson(unitId))
                row->UserREFN = refn;
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    PersonIdsChangedHint hint;
    UpdateAllViews(nullptr, &hint);
}

void CListDoc::CreateFamilies(bool withAdoptions, int viewId, JobProgress* job) {
    ui::WaitCursor wait;
    if (m_pConnection)
        FamilyTables(*m_pConnection, HasOption(OPTION_WORK_FAMILY_DESCRIPTION))
            .Build(withAdoptions, viewId, job);
}

void CListDoc::SortFamilyItems() {
    ::SortFamilyItems(m_families, m_nLastFamily);
}

int CListDoc::NumberDescendantTables(int personId, const wxString& sex, int lastTable, int generation,
                                     int lastGeneration, int lineMode, JobProgress* job) {
    if (!m_pConnection)
        return lastTable;
    return DescendantTables(*m_pConnection)
        .Number(personId, sex, lastTable, generation, lastGeneration, lineMode, job);
}

void CListDoc::CheckWorkFamilyColumns() {
    if (!m_pConnection)
        return;
    try {
        if (FamilyTables::StoresAdoptions(*m_pConnection))
            m_nOptions |= OPTION_WORK_FAMILY_DESCRIPTION;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

wxString CListDoc::GetMediaFolder() {
    return m_pConnection ? GetMediaFolderOf(*m_pConnection, m_strDatabasePath) : wxString();
}

void CListDoc::ReadOwnerInfo() {
    if (!m_pConnection)
        return;
    try {
        if (const std::optional<DatabaseVariables::Owner> owner =
                DatabaseVariables(*m_pConnection).ReadOwner())
            m_strOwnerInfo = owner->info;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void CListDoc::OnDatabaseInfo() {
    CDatabaseInfo info(this);
    if (CDatabaseInfoDialog::Run(info) != wxID_OK)
        return;
    ReadOwnerInfo();
    UpdateAllViews();
}

std::vector<wxDocument*> CListDoc::GetPersonEditors() const {
    std::vector<wxDocument*> editors;
    for (wxDocument* doc : OpenPersonEditors())
        if (auto* editor = dynamic_cast<PersonEditorDocument*>(doc);
            editor && editor->GetEditorDatabase() == this)
            editors.push_back(doc);
    return editors;
}

void CListDoc::OpenPersonEditor(int unitId) {
    m_nOpenPersonId = unitId;
    for (wxDocument* doc : GetPersonEditors()) {
        if (dynamic_cast<PersonEditorDocument*>(doc)->GetEditorUnitId() != std::abs(unitId))
            continue;
        if (wxView* view = doc->GetFirstView()) {
            if (auto* child = wxDynamicCast(view->GetFrame(), wxMDIChildFrame))
                child->Activate();
            else if (view->GetFrame())
                view->GetFrame()->Raise();
        }
        return;
    }
    if (wxDocument* doc = CreatePersonEditor(unitId))
        doc->Activate();
}

wxDocument* CListDoc::CreatePersonEditor(int unitId) {
    wxDocument* doc = NewPersonEditor(this, unitId);
    // The manager closes its documents front to back and has already taken the next one when it closes the
    // current one. A database closes its editors, so they must stand before it: it moves behind its newest.
    if (doc)
        MoveDocumentToEnd(this);
    return doc;
}

void CListDoc::ClosePersonEditors() {
    for (wxDocument* doc : GetPersonEditors()) {
        // Asked already (OnSaveModified), unless nobody could refuse this close: an editor that still holds
        // a value it cannot write is closed all the same, as the toolkit cannot leave a document it was told
        // to close by force, and an editor left open would point at a database that is gone.
        if (!doc->Close())
            doc->OnCloseDocument();
        CloseOpenDocument(doc);
    }
}

void CListDoc::OnOpenPerson(wxCommandEvent&) {
    OpenPersonEditor(m_nOpenPersonId);
}

void CListDoc::OnUpdateOpenPerson(wxUpdateUIEvent& event) {
    event.Enable(m_bOpen && m_nOpenPersonId > 0);
}

void CListDoc::OnNewTree(wxCommandEvent&) {
    OnFileNewTree();
}

void CListDoc::OnUpdateNewTree(wxUpdateUIEvent& event) {
    event.Enable(TreesUsable());
}

CListDoc* ActiveDatabaseDocument() {
    return dynamic_cast<CListDoc*>(CurrentDocument());
}

std::vector<CListDoc*> OpenDatabaseDocuments() {
    std::vector<CListDoc*> databases;
    for (wxDocument* document : OpenDocuments())
        if (auto* database = dynamic_cast<CListDoc*>(document))
            databases.push_back(database);
    return databases;
}
