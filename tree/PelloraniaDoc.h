#pragma once
// The tree document: a family-tree graphic kept in a ".vem" file of its own. It owns its units, relation
// lines, the page grid and its text and ancestor-page definitions; its page geometry and extent are in 0.1 mm
// with y upward.
//
// The file is a compound file with two streams: "Contents", the document's archive (a layout marker, the
// window's zoom values, the page geometry, the definitions, the units and the lines), and the summary
// information, whose Template names the family database the tree belongs to. Trees embedded in other
// programs and objects embedded in trees do not exist here: a file from the Windows program that holds
// such objects opens without them, and they are not saved with it.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/docview.h>

#include "core/DocumentInterfaces.h"
#include "platform/canvas/Canvas.h"
#include "tree/TreeItemHost.h"

namespace db {
class Connection;
}

class CUndoItem;
class TreeSurface;
class CZZPerson;
class CDefAncPage;
class CDefItem;
class CDefText;
class CDocSummaryInfo;
class CBoxIndex;
class CPersonBoxIndex;
class CUnitIndex;
class ZUnitView;
class CZZAncPerson;
class CZZItem;
class CZZRelation;
class CZZTable;
class CZZUnit;

class CPelloraniaDoc : public wxDocument, public TreeDocument, public TreeItemHost {
public:
    // Takes the application's printable page size and spans three by three pages around the first page.
    CPelloraniaDoc();
    ~CPelloraniaDoc() override;

    wxDocument& AsDocument() override { return *this; }
    void UpdatePersonItems(CListDoc* database, CListPerson* person, int spare) override;
    CListDoc* GetTreeDatabase() const override { return m_pDatabaseDoc; }
    const CDataPerson* GetDraggedPerson() const override;
    wxString GetTemplate() const override;
    void ForgetDatabaseDoc(CListDoc* database) override;
    void SetTemplate(const wxString& text) override;
    void SetTreeDatabase(CListDoc* database) override { m_pDatabaseDoc = database; }
    // The family window: the list row's person, or a copy of the box (put into this tree), in the middle of
    // the window; the person's family table in its place when it has spouses or children; two generations of
    // ancestors above; the zoom shrunk to fit the height (FamilyTreeZoom). Every unit and line before goes,
    // and so do the undo records, which named them.
    void BuildFamilyTree(CListPerson* row, CZZPerson* box) override;
    // The ancestor chart: the subject's ancestors grown as boxes (at most kMaxAncestorGenerations, said when
    // more were asked for), then made into page 1 and a continuation page for every fifth-generation person
    // whose ancestry goes on; the pages replace everything else.
    void BuildAncestorPages(CDataPerson* subject, int generations) override;
    void ReapplyFigureStyles() override;
    // Ancestor numbers are 32-bit and double with each generation: the 31st would not fit.
    static constexpr int kMaxAncestorGenerations = 30;
    // Deletes every unit and line (each unit leaving the views first) and every undo record.
    void ClearTree();

    // "Skapa förfädersregister" (60065), for a tree whose first unit is an ancestor page: every person of
    // every ancestor page, a line each, in a text file the user chooses; the message counts the lines and
    // the persons they name, and the line ends written as blanks. A file that cannot be written is named
    // with the system's reason.
    void OnCreateAncestorRegister();
    bool CanCreateAncestorRegister() const;
    // The register's lines (page, ancestor number, names, first and last date; tab-separated, CR LF) in
    // windows-1252. A line end in a name or date (platform/text/LineEnds.h) is written as a blank, counted in
    // blankedLineEnds when given.
    std::string AncestorRegisterBytes(int* blankedLineEnds = nullptr) const;
    // The register's lines: the page's column number and the person of a slot, page by page.
    std::vector<std::pair<int, const CZZAncPerson*>> AncestorRegisterLines() const;

    // A tree made to open a file gets its window only once the file was read, so a file that is refused
    // leaves no empty window behind its message. A new tree gets its window at once.
    bool OnCreate(const wxString& path, long flags) override;
    // Three definitions of each kind, a new summary (author, creation time, one page, "Pellorania").
    bool OnNewDocument() override;
    // A tree file opens unmodified; a file that is no tree file gives "Fel filformat" with its name, a
    // damaged one a message of its own, and a name that is missing, a folder, a pipe or a device, or a file
    // that cannot be read, the name and why; the open fails.
    bool OnOpenDocument(const wxString& file) override;
    // Stamps the summary (saved now, next revision, last author, edit time), then writes.
    bool OnSaveDocument(const wxString& file) override;
    // The shared family window ("Familj") never asks; another modified tree asks whether to save.
    bool OnSaveModified() override;

    // "Spara" (57603) and "Spara som" (57604): a tree never saved, or saveAs, asks for a file first.
    bool SaveTree(bool saveAs);
    // "Egenskaper" (32803) and "Grafik › Redigera" (40014).
    void OnFileProperties();
    void OnEditDefinitions();

    // The first unit of a kind with that id: kind 2 a family table by its number, otherwise a unit whose
    // IsPerson is the kind and whose id of that kind is id. While a box index is kept, kind 1 asks it.
    CZZUnit* FindUnit(int id, int kind) const;
    // Selects or clears every unit, redraws those whose selection changed (the unit is the hint handed to
    // the views' OnUpdate) and returns the number of units.
    int SelectAll(bool select);
    // The family database the Template names (compared without regard to case), remembered; the remembered
    // one comes first. Without a match the first open database when firstIfNone, else null.
    CListDoc* GetDatabaseDoc(bool firstIfNone);
    // The loaded person-list row of a unit in the database the Template names, or null.
    CListPerson* GetListPerson(int unitId) const;
    CDocSummaryInfo* GetSummaryInfo() const { return m_pSummaryInfo.get(); }

    // What the items ask of the tree (TreeItemHost.h).
    void MarkModified() override { Modify(true); }
    wxSize GetPageSize() const override { return m_sizePage; }
    pf::Rect GetExtent() const override { return m_rcExtent; }
    void SetExtent(int left, int top, int right, int bottom) override {
        m_rcExtent = pf::Rect{left, top, right, bottom};
    }
    bool ShowsGrid() const override { return m_bShowGrid != 0; }
    bool IsDragging() const override { return m_pDragUnit != nullptr; }
    const wxString& GetMediaFolder() const override { return m_strMediaFolder; }
    void DecodePicture(const wxString& path, TreePictures::Use use,
                       std::weak_ptr<PictureReceiver> receiver) override;
    const std::list<CZZUnit*>& GetUnits() const override { return m_units; }
    const CUnitIndex* GetUnitIndex() const override { return m_pUnitIndex.get(); }
    const CPersonBoxIndex* GetPersonIndex() const override { return m_pPersonIndex.get(); }
    void ReleaseRelation(CZZRelation* line) override { m_relations.remove(line); }
    ZUnitView* GetUnitView() const override { return m_pUnitView.get(); }
    ZUnitView* GetLineView() const override { return m_pLineView.get(); }
    // The window showing the tree, or null.
    TreeSurface* GetSurface() const override;
    void SetExtentRight(int x) { m_rcExtent.right = x; }
    void SetExtentBottom(int y) { m_rcExtent.bottom = y; }
    // The first page, (0, 0) to (page width, -page height), united with every unit's bounds as the window
    // measures them (mode 1), y up.
    pf::Rect GetItemsBounds(TreeSurface* view);
    // The printable page of a paper of that size (0.1 mm): the paper inside the margins.
    void SetPrintableArea(wxSize paper);
    // Lets every view recompute its scroll ranges after the extent changed.
    void UpdateAllScrollSizes() override;
    // Lets every view draw the item's area again (TreeDocHints.h).
    void RedrawItem(CZZItem* item) override;
    // Until every picture and photo asked for is decoded and in its item (a tree just read, a printout).
    void WaitForPictures();
    // What the decoded pictures and photos of the tree's units take.
    uint64_t PictureBytes() const;

    // The selected units and the one given (which may be null) leave the tree with their lines, into one
    // removal record (TreeUndo.cpp).
    void RemoveUnits(CZZUnit* also);
    // The last undo record undone and deleted; every view redrawn.
    void UndoLast();
    // An edit's undo record joins the undo list at its end; an empty one is deleted.
    void AddUndo(CUndoItem* record);
    // Deletes the oldest undo record while more than ten are kept, one per call: the Undo command's state
    // does it after every edit, so ten records remain.
    void TrimUndoList();
    // A unit leaves the tree (it is deleted, or an undo record keeps it): every view lets go of it, as does
    // a drag that started on it.
    void UnitLeaving(CZZUnit* unit);
    // The figure style of a person box: going down from the last style to style 1, the first style whose sex
    // (empty or the box's sex) and person set (empty or one of the box's) both fit; otherwise style 0. With
    // bumpRevision every renderer reads its style again first.
    void ChoosePersonStyle(CZZPerson* box, bool bumpRevision);
    // The same for a family table, by the sex of its first row (its own letter, or that letter in lower
    // case, fits) and the person sets of its subject.
    void ChooseTableStyle(CZZTable* table, bool bumpRevision);
    // A new box of the person at (x, y) at the end of the unit list, in the style that fits it.
    CZZPerson* AddPersonBox(const CDataPerson& person, int x, int y);
    // The family table with that number; a table filled without numbers (number 0) by its subject.
    CZZTable* FindTable(int number, int subjectId) const;
    // The first line of that type from a to b; marriage lines are looked up husband first, so a and b are
    // swapped when a is a woman.
    CZZRelation* FindRelation(CZZUnit* a, CZZUnit* b, int type) const;
    // A new line of that type from a to b at the end of the line list; null, and nothing added, when the
    // line rejects its ends.
    CZZRelation* AddRelation(CZZUnit* a, CZZUnit* b, int type);
    // Takes the lines (all, or those whose both ends are selected) out of the document into a removal record,
    // which the caller owns, each redrawn as it goes.
    std::unique_ptr<CUndoItem> TakeRelationLines(bool all);
    // The same lines taken away as one undo record.
    void RemoveRelationLines(bool all);
    // Gives every family table's rows the numbers of the other tables that list their persons (looked up,
    // not walked: 2,000 tables would take minutes) and redraws each table that got one.
    void UpdateTableReferences();
    // The connection of the family database the tree is tied to (GetDatabaseDoc), or null.
    db::Connection* GetConnection(bool firstIfNone = false) override;
    // The text definition that new texts copy, or null.
    CDefText* GetCurrentTextDefinition() const override;
    // The ancestor-page definition every ancestor page is drawn by, or null.
    CDefAncPage* GetCurrentAncPageDefinition() const override;
    // The current ancestor-page definition becomes a copy of the given one: every ancestor page draws
    // through it, so what a page's property sheet stores is what the pages show.
    void SetCurrentAncPageDefinition(const CDefItem& definition) override;

    // While a file is read: an index of the units read so far, so each relation line read after them finds
    // its ends at once. The reader builds it when the units are in and drops it after the lines.
    void BuildUnitIndex();
    void DropUnitIndex();
    // While ancestor pages are built one after the other: the person boxes by UnitId, so each page finds
    // its persons' boxes without walking the unit list. Pages are no person boxes, so adding them leaves
    // the index valid; the builder drops it when its pages are made.
    void BuildPersonIndex();
    void DropPersonIndex();
    // While a tree grows: the boxes by UnitId and the tables by subject, which the grower keeps up to date.
    void BuildBoxIndex();
    void DropBoxIndex();
    CBoxIndex* GetBoxIndex() const { return m_pBoxIndex.get(); }

    // The archive of the "Contents" stream, and reading one into this document (definitions replaced,
    // units and lines appended). A damaged archive throws pf::ArchiveError.
    std::string WriteContents() const;
    void ReadContents(const std::string& bytes);
    // After reading: the extent grows over every unit, as the last unit visits the far corners.
    void FitExtentToUnits();

    static constexpr int32_t kContentsMarker = 130444;
    static const char kContentsStream[];

    CListDoc* m_pDatabaseDoc = nullptr;  // the family database the tree was built from
    // What the last growing dialog chose, which later layouts of this tree keep to: the labels the ancestor
    // layout writes (0 Stradonitz, 1 Hager, else none) and the gap of the family-table layout. Not stored.
    int m_nNumbering = -1;
    int m_nSpacing = 50;

    pf::Rect m_rcExtent;
    int m_bShowOrigin = 1;
    int m_bShowGrid = 1;
    CZZUnit* m_pDragUnit = nullptr;  // the unit a drag of the selection started on
    unsigned m_nDragKeys = 0;        // the view's key flags when that drag started
    std::list<CZZItem*> m_items;     // neither units nor lines: the page grid; not stored
    std::list<CZZUnit*> m_units;     // in drawing order
    std::list<CZZRelation*> m_relations;
    std::list<CUndoItem*> m_undoList;     // oldest first; not stored
    CUndoItem* m_pCurrentUndo = nullptr;  // the record a delete is filling
    std::vector<CDefText*> m_textDefinitions;
    std::vector<CDefAncPage*> m_ancPageDefinitions;
    std::unique_ptr<ZUnitView> m_pUnitView;  // draws the pictures
    // Draws every relation line: the lines' one style needs one renderer, not one a line to allocate as a
    // file is read.
    std::unique_ptr<ZUnitView> m_pLineView;
    wxString m_strMediaFolder;  // the database's picture folder; photo names are relative to it
    int m_nDefinitionSet = 0;
    int m_nNextItemId = 0;        // numbers the page grid; not stored
    int m_bSerialized = 0;        // set when a file's "Contents" was read
    uint16_t m_nOrientation = 0;  // 1 portrait, 2 landscape
    struct Margins {
        int left = 200, top = 300, right = 200, bottom = 200;
    } m_rcMargins;      // 0.1 mm
    wxSize m_sizePage;  // the printable part of the paper
    // The window values of the file as read (the frame's, when it has one, are set too); a tree without a
    // frame writes 100, 100 and 0.
    int m_nZoom = 100;
    int m_nPrinterZoom = 100;
    int m_bLockPage = 0;
    // Objects of the Windows program embedded in the file read last: not shown, not saved.
    uint32_t m_nEmbeddedItems = 0;
    std::unique_ptr<CDocSummaryInfo> m_pSummaryInfo;
    std::unique_ptr<CUnitIndex> m_pUnitIndex;
    std::unique_ptr<CPersonBoxIndex> m_pPersonIndex;
    std::unique_ptr<CBoxIndex> m_pBoxIndex;
    // Made with the first picture asked for; shared with the posted deliveries, which find it gone after
    // the tree has closed.
    std::shared_ptr<TreePictures> m_pPictures;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    // The window flags of a tree whose window waits for its file to be read; -1 when none waits.
    long m_nWaitingViewFlags = -1;
    void ReplaceDefinitions(std::vector<CDefText*> texts, std::vector<CDefAncPage*> pages);
    void ShowFileMessage(const wxString& text) const;
    // Empties a list the document owns, front first.
    template <typename T>
    static void DeleteAll(std::list<T*>& list) {
        while (!list.empty()) {
            T* entry = list.front();
            list.pop_front();
            delete entry;
        }
    }

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaDoc);
};

// The family window's zoom for a tree of that height in a window showing shown at zoom 100: 100 when it
// fits, else the share that fits, at least 60, cut down to a multiple of 10. Only the height counts.
int FamilyTreeZoom(int height, int shown);
