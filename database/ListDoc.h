#pragma once
// The document of one open family database: it owns the connection, the database path and the cached
// person rows. A database has no file contents of its own to load or save through the document: opening
// connects to the file, checks it (family/FamilyDatabaseCheck.h), reads its owner information, asking for
// it when there is none, and runs the first query of its list; there is never anything to save.
#include <map>
#include <memory>
#include <vector>
#include <wx/docview.h>

#include "core/DocumentInterfaces.h"
#include "family/DlgCriteria.h"
#include "family/FamilyTables.h"

class JobProgress;
class CListDoc;

// A person editor as its database sees it: the database and the unit it shows. The editor's document
// implements it; the database document finds its editors among the person template's documents with it and
// closes them when it closes.
class PersonEditorDocument {
public:
    virtual ~PersonEditorDocument() = default;
    virtual CListDoc* GetEditorDatabase() const = 0;
    virtual int GetEditorUnitId() const = 0;
    // Asked before the database closes, as when the program ends: the editor writes what it holds; a value
    // it cannot write is refused with its field in focus, and false keeps the database open unless the
    // person chooses to drop the value.
    virtual bool SaveBeforeDatabaseCloses() = 0;
};

class CListDoc : public wxDocument, public DatabaseDocument {
public:
    // Option bits of m_nOptions.
    enum { OPTION_WORK_FAMILY_DESCRIPTION = 1 };

    CListDoc();
    ~CListDoc() override;

    bool OnOpenDocument(const wxString& path) override;
    // The editors of this database write what they hold before anything closes; false (the database stays
    // open) when one holds a value it cannot write and the person keeps it.
    bool OnSaveModified() override;
    bool OnCloseDocument() override;
    bool DeleteContents() override;
    bool IsModified() const override { return false; }

    CListDoc* AsListDoc() override { return this; }
    // The document title without a trailing ".plb" (any letter case).
    wxString GetDatabaseTitle() const override;
    const wxString& GetDatabasePath() const override { return m_strDatabasePath; }
    db::Connection* GetConnection() const override { return m_pConnection.get(); }

    // The cached list row of a unit, or null when the last query did not return it (any id, also one far
    // above the others or below 0).
    CListPerson* GetListPerson(int unitId) override;
    // Adds a row at the end of the list order; the document owns it. A row with the id of a cached one
    // replaces it.
    CListPerson* AddListPerson(std::unique_ptr<CListPerson> person);
    // Deletes every cached row and empties both orders.
    void ClearPersons();
    // Deletes the cached rows of these units, which were deleted from the database, in one pass over the
    // list order; a deleted unit stops being the current person or the one to open.
    void RemovePersons(const std::vector<int>& unitIds);
    // Tells the views that the cached row of a unit was rewritten.
    void UpdatePersonRow(int unitId) override;
    std::optional<CListPerson> ReadPersonRow(int unitId) override;
    // The user ids were made or removed in the database: the cached rows take them again and the views are
    // told. Rows that show the group's name instead keep it. A database error is shown.
    void RereadUserIds();

    // Notes whether WorkFamilyRelation has its Description column (option bit 1).
    void CheckWorkFamilyColumns();
    bool HasOption(int mask) const { return (m_nOptions & mask) != 0; }
    // OwnerInfo of the VemoVariables row into m_strOwnerInfo (unchanged when there is no row).
    void ReadOwnerInfo();
    // The command "Egenskaper" (32803): shows the owner dialog and, after OK, the new owner text.
    void OnDatabaseInfo();
    // The database's picture folder (GetMediaFolderOf), made when it has none; empty without a connection.
    wxString GetMediaFolder();

    // FamilyTables::Build on this database's connection, with the wait cursor; whether adoptive children can
    // be stored is the option bit read at opening.
    void CreateFamilies(bool withAdoptions, int viewId, JobProgress* job);
    // Orders the items of m_families by father, mother and child.
    void SortFamilyItems();
    // DescendantTables::Number on this database's connection; lastTable when there is none.
    int NumberDescendantTables(int personId, const wxString& sex, int lastTable, int generation,
                               int lastGeneration, int lineMode, JobProgress* job);

    // Brings the editor of the unit forward when this database has one open; otherwise opens one through the
    // person template, handing the database and the unit over through the application object.
    void OpenPersonEditor(int unitId);
    // The open person editors of this database.
    std::vector<wxDocument*> GetPersonEditors() const;

    // "&Ny person" (40019): asks for the person in "Ny person", then opens the similar person chosen there or
    // writes the new one with its notices and lists it. "&Annan ny" (60080): asks for a unit of another type
    // in "Ny individ" and writes and lists it. A value wider than its column is refused with a message; a
    // database error is shown and writes nothing.
    void OnNewPerson();
    void OnNewUnit();
    // Appends a new unit's row to the list (the document owns it), after which the list no longer stands in
    // the query's name order. With openEditor the unit's editor opens, and closes again at once unless the
    // setting "openperson" keeps it open.
    void AddPersonToList(std::unique_ptr<CListPerson> row, bool openEditor);
    // Commands: "Öppna personblocket" (40021) on m_nOpenPersonId, "&Nytt släktträd" (57600).
    void OnOpenPerson(wxCommandEvent& event);
    void OnUpdateOpenPerson(wxUpdateUIEvent& event);
    void OnNewTree(wxCommandEvent& event);
    void OnUpdateNewTree(wxUpdateUIEvent& event);
    // "Avlägsna valda personer" (60071): the persons selected in the first view's list (PersonDeletion).
    void OnDeletePersons();

    // The commands that hand this database to another part (core/PlugIns.h); each is disabled while that
    // part is not plugged in.
    // "Från en annan databas" (60068): with another database open.
    void OnJoinDatabase();
    bool IsJoinDatabaseEnabled() const;
    // "&Hjälpfunktioner" (60069): the maintenance sheet on the page shown last, the first one when the
    // remembered index is not one of its seven pages.
    void OnMaintenance();
    // 60072, sent by no menu: the program's settings.
    void OnProgramSettings();
    // The person commands of the list: "Rapporter" (60090) and "Personens uppgifter" (60088) on the context
    // person, "Bilda förfäderstabeller" (60043) on the person to open; without one they do nothing.
    void OnReports();
    void OnShowPersonData();
    void OnAncestorPage();
    // The person to open when there is one, else the current person; 0 for none.
    int GetContextPersonId() const;

    // Runs the person-list query: with firstTime the criteria saved for this database are used when there
    // are any, else (and always without firstTime) the criteria dialog asks first; cancelling it keeps the
    // list as it was. False when nothing was queried.
    bool RefreshPersonList(bool firstTime);
    // Replaces the cached rows with those of m_criteria (PersonQuery) and tells the views.
    void QueryPersons();

    wxString m_strDatabasePath;
    std::unique_ptr<db::Connection> m_pConnection;
    int m_bOpen = 0;
    // The source and the group chosen last in this database's source and group dialogs.
    int m_nLastSourceId = 0;
    int m_nLastGroupId = 0;
    // The rows of the last query by unit id. A map, so that a single very large id costs one entry.
    std::map<int, std::unique_ptr<CListPerson>> m_personsById;
    // The same rows in query order (surname, given name); does not own them.
    std::vector<CListPerson*> m_personsInOrder;
    // The rows being dragged out of the list; does not own them.
    std::vector<CListPerson*> m_dragPersons;
    int m_nCurrentPersonId = 0;
    int m_nOptions = 0;
    int m_nCurrentViewId = 0;
    int m_nMaxUnitId = 0;
    int m_bInQueryOrder = 0;
    int m_nOpenPersonId = 0;
    wxString m_strOwnerInfo;
    CDlgCriteria m_criteria;
    // Links that a caller gathers and orders with SortFamilyItems; a table build keeps its own in
    // FamilyTables.
    FamilyItems m_families;
    int m_nLastFamily = -1;

protected:
    void CloseConnection();

private:
    // The handlers of the commands above, and "&Spara" and "Spara &Med namnet..." kept disabled: a database
    // is never saved as a file.
    void BindDatabaseCommands();
    void ClosePersonEditors();
    // A new editor of the unit through the person template; null when none could be made.
    wxDocument* CreatePersonEditor(int unitId);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CListDoc);
};

// The database document of the active window, or null.
CListDoc* ActiveDatabaseDocument();
// The open family databases, in the order the program opened them; none without a program.
std::vector<CListDoc*> OpenDatabaseDocuments();
