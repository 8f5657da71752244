#pragma once
// The view of a tree document. Its drawing point at the window's top-left corner (m_ptOrigin) and the
// shown area's size (m_sizeView) are logical, 0.1 mm with y upward; the zoom is the child frame's. The view
// keeps its own scroll bars (TreeScrollBar: positions from min to max − page, which may be negative) and the
// window shows them 0-based. Drawing, printing, scrolling and the page cells are here; selecting, moving,
// undo and delete in ViewEditing.cpp; the clipboard and drops in ViewDrop.cpp. The window itself
// (CTreeWindow) only hands its events over.
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <wx/dnd.h>
#include <wx/docview.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/TreeSurface.h"

class CChildFrame;
class CDataPerson;
class CListDoc;
class CListPerson;
class CPelloraniaDoc;
class CTreeWindow;
class CUndoItem;
class CZZAncPerson;
class CZZItem;
class CZZPerson;
class CZZTable;
class CZZTableItem;
class CZZUnit;
class wxPreviewFrame;

// One scroll bar in the view's terms: its positions run from min to max − page.
struct TreeScrollBar {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;

    int Limit(int position) const;
    bool operator==(const TreeScrollBar& o) const = default;
};

enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom, Release };

// Key flags of a mouse press, as a drag keeps them.
enum TreeKeys : unsigned { kKeyShift = 4, kKeyControl = 8 };

// The cells of the drawing that are printed: columns left .. right − 1 and rows top down to bottom + 1
// (cell row r spans y from (r − 1)·h to r·h). Pages are numbered from 1, row by row from the top row.
struct PageGrid {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Columns() const { return right - left; }
    int Rows() const { return top - bottom; }
    int Count() const { return Columns() * Rows(); }
};

// The page cell that holds the point; a point on a border belongs to the cell farther from zero. y up.
pf::Rect PageCellAt(int x, int y, wxSize page);
// The cells that hold the bounds (which always hold the first page), each side divided toward zero.
PageGrid PageGridOf(const pf::Rect& bounds, wxSize page);
// Page n's cell. y up.
pf::Rect PageCellOfPage(int n, const PageGrid& grid, wxSize page);
// The pages of the grid whose cells share an area with one of the bounds or are crossed by one of the lines
// (polylines), all y up, in page order; every page when there are no bounds.
std::vector<int> PagesWithContent(const PageGrid& grid, wxSize page, const std::vector<pf::Rect>& bounds,
                                  const std::vector<std::vector<wxPoint>>& lines = {});
// The page header: the page number (after a blank), its cell's column and row, or both.
wxString PageHeaderText(int n, const PageGrid& grid, bool number, bool coordinates);
// The top of the database name below the page: the paper's top oy, the page height h, the top margin mt
// and the text height th; the offset is scaled by the zoom only while the page is locked.
int DatabaseNameTop(int oy, int h, int mt, int th, int zoom, bool locked);
// "Origo in (c,r)": the page cell at the window's top-left corner.
wxString OriginText(wxPoint origin, wxSize page);
// The width of the square grid that n dropped persons are laid out in.
int DropGridWidth(int n);

// What the copy of a selection makes: the area (y up), its size in logical units and the bitmap's pixels
// at the scale (percent).
struct CopyPlan {
    pf::Rect search;  // the units drawn are those that meet it
    pf::Rect area;
    wxSize logical;
    wxSize pixels;
    int scale = 100;
};
// The bitmap for an area of that logical size at the printer zoom, shrunk to at most 20,000,000 pixels.
CopyPlan PlanCopySize(const pf::Rect& area, int printerZoom, double dpi);

class CPelloraniaView : public wxView, public TreeSurface {
public:
    CPelloraniaView();
    ~CPelloraniaView() override;

    // Makes the child frame and its window; the frame takes the document's zoom values.
    bool OnCreate(wxDocument* doc, long flags) override;
    // What the screen shows, on any DC in screen terms.
    void OnDraw(wxDC* dc) override;
    // The document's hints (TreeDocHints.h): an item's rectangle (a unit's with its lines) redrawn, the
    // scroll ranges after the extent, a leaving unit forgotten; no hint: the whole window redrawn.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // A tree coming to the front shows its own text in the status pane (its origin, or nothing), never the
    // text another tab left there.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    // Closes the preview of this view, stores the frame's place and closes the frame.
    bool OnClose(bool deleteWindow) override;

    CPelloraniaDoc* GetTreeDocument() const;
    TreeItemHost* GetItemHost() const override;
    CChildFrame* GetChildFrame() const;
    CTreeWindow* GetWindow() const { return m_pWindow; }
    // The frame's zoom; 100 without a frame.
    int GetZoom() const;
    // The frame's page cells (the printable page at the printer zoom); the document's page without a frame.
    wxSize GetPrinterPageSize() const;

    // Coordinates of the screen.
    pf::CanvasMapping GetScreenMapping() const;
    wxPoint DeviceToLogical(wxPoint device) const;
    wxRect LogicalToDevice(const pf::Rect& rect) const;
    pf::Rect DeviceToLogicalRect(const wxRect& rect) const;
    // While a paint runs: the part of the window it draws, which IsRectVisible narrows to.
    class PaintArea {
    public:
        PaintArea(CPelloraniaView& view, const pf::Rect& area);
        ~PaintArea();
        PaintArea(const PaintArea&) = delete;
        PaintArea& operator=(const PaintArea&) = delete;

    private:
        CPelloraniaView& m_view;
    };
    // Narrowed to the part a paint draws while one runs.
    bool IsRectVisible(const pf::Rect& rect) const override;
    // A canvas over the view's client area prepared as for painting (zoom, scroll origin), for measuring
    // items outside a paint. A view without a window measures on a recording canvas.
    std::unique_ptr<pf::Canvas> CreateClientCanvas() override;
    // The frame's page cells (the printable page at the printer zoom); none without a frame.
    wxSize GetPageStep() const override;
    wxPoint GetScrollOrigin() const override { return m_ptOrigin; }
    wxSize GetViewSize() const override { return m_sizeView; }
    void ResetScrollOrigin() override { m_ptOrigin = wxPoint(0, 0); }
    // The frame's values; without a frame zoom 100 and no lock, and nothing is set.
    WindowValues GetWindowValues() const override;
    void SetWindowValues(const WindowValues& values) override;
    void ShowWindowValues() override;

    // The page grid, the lines and the units in stacking order; printing adds the headers and crop marks.
    struct PrintInfo {
        int page = 0;
        pf::CanvasMapping mapping;
    };
    void DrawTree(pf::Canvas& dc, const PrintInfo* print = nullptr);

    // Scrolling. The window's client size in pixels is set by the window (or a test).
    virtual void UpdateScrollSizes();
    void OnScroll(wxOrientation orientation, ScrollRequest request, int trackPosition = 0);
    // The logical point in the middle of the shown area, and a scroll that brings a point there (as near as
    // the scroll bars go): a zoom keeps what the person was looking at in sight.
    wxPoint GetViewCentre() const;
    void CentreOn(wxPoint centre);
    // A tree opened with none of its units in sight scrolls to their top-left corner: its boxes may stand
    // anywhere, far from the first page.
    void ShowUnitsIfNoneInSight();
    // Page Up, Page Down, Home, End and the arrows scroll; false for any other key.
    bool OnKeyDown(int keyCode);
    const TreeScrollBar& GetScrollBar(wxOrientation orientation) const;

    // Page cells.
    void SetPageRectAt(int x, int y);

    // A print job, driven by the printout. PreparePrinting takes the printer's paper (0.1 mm; none keeps
    // the document's page) as the document's printable area, measures the units once for the job and gives
    // the pages of the grid that are printed: those with units, or every page of a document without any.
    // A sheet is printed for each of them and for nothing else, so no sheet comes out blank.
    const std::vector<int>& PreparePrinting(wxSize paper = wxSize());
    void BeginPrinting();
    struct PrintGeometry {
        double dpiX = 72, dpiY = 72;  // device units per inch on the DC
        wxPoint paperOffset;          // the paper's top-left corner in device units
        bool preview = false;
    };
    void PrintPage(wxDC& dc, int page, const PrintGeometry& geometry);
    void EndPrinting();
    const PageGrid& GetPageGrid() const { return m_rcPageGrid; }
    // "Sidans inställningar" (57605), "Förgranskning av utskrift" (57609), "Skriv ut" (57607).
    void OnFilePageSetup();
    void OnFilePrintPreview();
    void OnFilePrint();

    // Selection, moving, undo and delete (ViewEditing.cpp).
    CZZUnit* HitTest(wxPoint logical) const;
    // A press: true when it lands on a unit and a drag of the selection may follow.
    bool OnLButtonDown(wxPoint device, unsigned keys);
    // The drag of the selection (the window starts it past the drag threshold), and the end of a press on a
    // unit, dragged or not.
    void RunSelectionDrag(const std::function<void()>& dragLoop);
    void EndSelectionPress();
    void OnMouseMove(wxPoint device);
    void OnLButtonUp(wxPoint device);
    void OnLButtonDblClk(wxPoint device);
    void OnRButtonUp(wxPoint device);
    void MoveSelection(wxPoint drop);
    void OnEditUndo();
    bool UpdateEditUndo();
    void OnDeleteItems();
    void OnBringToFront();
    void OnSendToBack();
    // The context item, else the selected units, moved to the end (front) or the head (back) of the list.
    void Restack(bool toFront);
    // Above 0, below 1, left 2, right 3 of the last right click.
    void SelectByPosition(int side);
    void OnModifyProperties();
    void OnRestoreProperties();
    // A unit left the tree: every pointer to it, or into it, is cleared.
    void ForgetUnit(CZZUnit* unit);
    // " 1850 - 1910", "1850 ", "- 1910" or "" from a box's dates.
    static wxString FormatLifeYears(const CZZPerson& box);

    // Family tables and the tree's persons handed on (ViewTables.cpp). The copy commands insert what the
    // drop menu offered for the dropped person-list row (m_pDropListPerson) at m_ptInsert: its box, its
    // numbered family table, or its family from Relations.
    void OnCopyPerson();
    void OnCopyTable();
    void OnCopyTableWithSpouses();
    void CopyTable(bool withSpouses);
    // "Utöka tabellens ättlingar" (TreeGrowth.h) from the right-clicked table.
    void OnExpandTables();
    // "Bilda förfäderstabeller": the ancestor chart of the person under the last right click.
    void OnCreateAncestorPage();
    // "Lägg till vyn": adds the selected units' persons to the person set chosen in the sheet, or removes
    // them from it.
    void OnInsertInView();

    // Clipboard and drops (ViewDrop.cpp).
    CopyPlan PlanCopy();
    // The copied picture; an invalid bitmap, after the message, when it cannot be made.
    wxBitmap RenderCopy(const CopyPlan& plan);
    void OnEditCopy();
    void OnEditCut();
    // The dragged object's size and grab offset come from the drag's own block of the program's item
    // format when it carries one (HIMETRIC); otherwise the feedback is a small square at the pointer.
    wxDragResult OnDragEnter(wxPoint device, bool control, bool shift, const void* block, size_t blockSize);
    wxDragResult OnDragOver(wxPoint device, bool control, bool shift);
    void OnDragLeave();
    void OnDrop(wxPoint device);
    // Persons dropped from a person list at d (logical): with the left button each becomes a box in a square
    // grid, with the right button a menu offers what to insert. Only the tree's own database may drop; an
    // unnamed tree takes the first database that drops on it.
    void DropPersons(CListDoc& database, int kind, wxPoint d);
    CZZPerson* AddPersonBox(CListPerson* row, int x, int y, CUndoItem* record);
    // The feedback rectangle in device units while a drag is over the window; empty otherwise.
    wxRect GetDropFeedback() const;

    // Growing trees from the database (ViewGrowing.cpp, the work in TreeGrowth.h): the dialogs' answers
    // for the context item.
    void OnExpandAncestors();
    void OnExpandDescendants();

    // Kinship (ViewKinship.cpp, the work in TreeKinship.h). "Visa släktskap" between the box the drop
    // landed on and the first dragged person; the kinship lines replace the relation lines between the boxes
    // (all, or the selected) by those the database holds; removing takes them away.
    void OnShowKinship();
    void OnAddKinshipLines();
    void OnRemoveKinshipLines();

    // The further commands (ViewFurther.cpp). Each acts on the context person only while its item is still
    // in the document.
    void OnOpenPerson();
    void OnInsertText();
    void OnPersonSettings();
    void OnAddMap();
    void OnLocationMap();
    void OnReports();
    // Ties the tree to the first open family database; an unnamed tree is named after it. False without one.
    bool LinkToDatabase();
    // The person of the last right click: a box's, a table row's or an ancestor-page slot's; null when there
    // is none or its item has left the document.
    CDataPerson* GetContextPerson() const;
    // The tree's database. A tree outlives that database's window: when it is closed the person is told so,
    // with what opening it would let them do ("se personens familj"), and the answer is null.
    CListDoc* DatabaseOrSayClosed(const char* toDo);

    // Members of the tree view.
    wxPoint m_ptContext;
    pf::Rect m_rcRubberBand;
    int m_nRubberBandState = 0;  // 0 none, 1 pressed on empty space, 2 band shown
    wxPoint m_ptRubberBandAnchor;
    CZZUnit* m_pContextItem = nullptr;
    CZZPerson* m_pDropPerson = nullptr;
    CZZTableItem* m_pContextRow = nullptr;
    CZZAncPerson* m_pContextAncPerson = nullptr;
    wxSize m_dragSize;    // device
    wxSize m_dragOffset;  // device
    wxDragResult m_prevDropEffect = wxDragNone;
    wxPoint m_dragPoint;  // device
    wxSize m_sizeView;
    pf::Rect m_rcPage;
    PageGrid m_rcPageGrid;
    wxRect m_rcPrintArea;  // device
    bool m_bPrintAreaSet = false;
    wxPoint m_ptOrigin;
    wxPoint m_ptSavedOrigin;
    wxPoint m_ptInsert;
    CListPerson* m_pDropListPerson = nullptr;
    // The window's client area in pixels.
    wxSize m_sizeClient;

private:
    friend class CTreeWindow;

    void DrawPageHeader(pf::Canvas& dc, const PrintInfo& print);
    void DrawCropMarks(pf::Canvas& dc, const pf::Rect& area);
    pf::Rect PrintAreaLogical(const pf::CanvasMapping& mapping) const;
    void ShowScrollBars();
    void ShowOriginText();
    void StoreFramePlace();
    void BindCommands();
    void BindGrowingCommands();
    void BindFurtherCommands();
    void RedrawItem(CZZItem* item);
    void ShowContextMenu(wxPoint device);
    void ShowDropMenu(wxPoint device);
    bool DatabaseAccepts(CListDoc& database);
    void BindTableCommands();

    CTreeWindow* m_pWindow = nullptr;
    wxPreviewFrame* m_pPreviewFrame = nullptr;
    std::optional<pf::Rect> m_paintArea;
    TreeScrollBar m_hBar;
    TreeScrollBar m_vBar;
    // The unit a press without Ctrl landed on: it becomes the only selected unit unless the press becomes
    // a drag that ends on this view.
    CZZUnit* m_pPendingSelection = nullptr;
    // The bounds of the units, measured once for a print job.
    std::vector<int> m_printPages;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaView);
};
