#pragma once
// What core/ asks of the documents that are built above it. The database document and the tree document
// implement these; the application object finds them among the open documents with dynamic_cast, so core/
// never includes a header of database/ or tree/.
#include <optional>
#include <wx/object.h>
#include <wx/string.h>

namespace db {
class Connection;
}
class CDataPerson;
class CListDoc;
class CListPerson;
class CZZPerson;
class wxClassInfo;
class wxDocument;

class DatabaseDocument {
public:
    virtual ~DatabaseDocument() = default;
    virtual CListDoc* AsListDoc() = 0;
    virtual const wxString& GetDatabasePath() const = 0;
    virtual wxString GetDatabaseTitle() const = 0;
    virtual db::Connection* GetConnection() const = 0;
    // The cached list row of a unit, or null when the list holds none.
    virtual CListPerson* GetListPerson(int unitId) = 0;
    // Asks the person list to rewrite the row of a unit from its cached record.
    virtual void UpdatePersonRow(int unitId) = 0;
    // The unit's row read afresh from the database, as the list shows it; none when the database has no such
    // unit or cannot be read (the error has been shown).
    virtual std::optional<CListPerson> ReadPersonRow(int unitId) = 0;
};

class TreeDocument {
public:
    virtual ~TreeDocument() = default;
    virtual wxDocument& AsDocument() = 0;
    // Copies an edited person into the tree's boxes when the tree belongs to that database.
    virtual void UpdatePersonItems(CListDoc* database, CListPerson* person, int spare) = 0;
    // The family database the tree was built from; null for a tree tied to no open database. Unit ids of the
    // tree mean persons of that database only.
    virtual CListDoc* GetTreeDatabase() const = 0;
    // The person box a drag out of the tree started on; null while no drag runs or when it started on
    // another unit.
    virtual const CDataPerson* GetDraggedPerson() const = 0;
    // The Template of the tree's summary: the title of its family database, or the key of a window of the
    // program's own.
    virtual wxString GetTemplate() const = 0;
    // A database document that is closing: a tree that remembers it forgets it.
    virtual void ForgetDatabaseDoc(CListDoc* database) = 0;
    // The Template of the summary: a database's title, or the key of a window of the program's own.
    virtual void SetTemplate(const wxString& text) = 0;
    // The family database the tree is built from from now on.
    virtual void SetTreeDatabase(CListDoc* database) = 0;
    // Empties the tree and builds the family of the person given by exactly one of a list row and a person
    // box of any tree: the person, or the person's family table, with two generations of ancestors above,
    // fitted to the window.
    virtual void BuildFamilyTree(CListPerson* row, CZZPerson* box) = 0;
    // Replaces the tree's items by the subject's ancestor pages; the subject may be a temporary record.
    virtual void BuildAncestorPages(CDataPerson* subject, int generations) = 0;
    // Chooses the figure style of every person box and family table again (the caller redraws).
    virtual void ReapplyFigureStyles() = 0;
};

// What every open document's views are told when the date setting has changed: each shows its dates in the
// new setting, so that what a person sees and types is read in one setting.
class DateFormatChangedHint : public wxObject {};

// The document and view classes of the three document templates, handed to the application object by the
// program (or a test) that links them. A null entry is looked up by its class name.
struct DocumentClasses {
    wxClassInfo* databaseDoc = nullptr;   // CListDoc
    wxClassInfo* databaseView = nullptr;  // CListForm
    wxClassInfo* treeDoc = nullptr;       // CPelloraniaDoc
    wxClassInfo* treeView = nullptr;      // CPelloraniaView
    wxClassInfo* personDoc = nullptr;     // CPersonDoc
    wxClassInfo* personView = nullptr;    // CPersonView
};
