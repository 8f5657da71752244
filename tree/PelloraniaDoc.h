#pragma once
// The tree document: a family-tree graphic kept in a ".vem" file of its own. It owns its units, relation
// lines, the page grid and its text and ancestor-page definitions; its page geometry and extent are in 0.1 mm
// with y upward.
#include <list>
#include <memory>
#include <vector>
#include <wx/docview.h>

#include "core/DocumentInterfaces.h"
#include "platform/canvas/Canvas.h"

namespace db {
class Connection;
}

class CDefAncPage;
class CDefText;
class CPersonBoxIndex;
class CUnitIndex;
class ZUnitView;
class CZZItem;
class CZZRelation;
class CZZUnit;

class CPelloraniaDoc : public wxDocument, public TreeDocument {
public:
    // Takes the application's printable page size and spans three by three pages around the first page.
    CPelloraniaDoc();
    ~CPelloraniaDoc() override;

    void UpdatePersonItems(CListDoc* database, CListPerson* person, int spare) override;
    CListDoc* GetTreeDatabase() const override { return m_pDatabaseDoc; }
    const CDataPerson* GetDraggedPerson() const override;

    wxSize GetPageSize() const { return m_sizePage; }
    pf::Rect GetExtent() const { return m_rcExtent; }
    void SetExtent(int left, int top, int right, int bottom) {
        m_rcExtent = pf::Rect{left, top, right, bottom};
    }
    // Lets every view recompute its scroll ranges after the extent changed.
    void UpdateAllScrollSizes();
    // The first line of that type from a to b; marriage lines are looked up husband first, so a and b are
    // swapped when a is a woman.
    CZZRelation* FindRelation(CZZUnit* a, CZZUnit* b, int type) const;
    // The connection of the family database the tree is tied to, or null.
    db::Connection* GetConnection() const;
    // The text definition that new texts copy, or null.
    CDefText* GetCurrentTextDefinition() const;
    // The ancestor-page definition every ancestor page is drawn by, or null.
    CDefAncPage* GetCurrentAncPageDefinition() const;

    // While a file is read: an index of the units read so far, so each relation line read after them finds
    // its ends at once. The reader builds it when the units are in and drops it after the lines.
    void BuildUnitIndex();
    void DropUnitIndex();
    // While ancestor pages are built one after the other: the person boxes by UnitId, so each page finds
    // its persons' boxes without walking the unit list. Pages are no person boxes, so adding them leaves
    // the index valid; the builder drops it when its pages are made.
    void BuildPersonIndex();
    void DropPersonIndex();

    CListDoc* m_pDatabaseDoc = nullptr;  // the family database the tree was built from

    pf::Rect m_rcExtent;
    int m_bShowOrigin = 1;
    int m_bShowGrid = 1;
    CZZUnit* m_pDragUnit = nullptr;  // the unit a drag of the selection started on
    std::list<CZZItem*> m_items;     // neither units nor lines: the page grid; not stored
    std::list<CZZUnit*> m_units;     // in drawing order
    std::list<CZZRelation*> m_relations;
    std::vector<CDefText*> m_textDefinitions;
    std::vector<CDefAncPage*> m_ancPageDefinitions;
    std::unique_ptr<ZUnitView> m_pUnitView;  // draws the pictures
    wxString m_strMediaFolder;               // the database's picture folder; photo names are relative to it
    int m_nDefinitionSet = 0;
    wxSize m_sizePage;  // the printable part of the paper
    std::unique_ptr<CUnitIndex> m_pUnitIndex;
    std::unique_ptr<CPersonBoxIndex> m_pPersonIndex;

protected:
    // Until the tree file format is read and written here, a ".vem" file opens as an empty tree and is
    // never written: saving must not replace a real tree file with an empty one.
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaDoc);
};
