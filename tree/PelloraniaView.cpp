/*
 * Shows one tree document in a scrolling child window and prints it sheet by sheet. Nearly
 * everything hangs on m_ptOrigin, the logical point at the top-left corner with y upward:
 * coordinate conversion, visibility tests and the screen and printer mappings all start from it.
 * On screen the document's extent sets the ranges of two scroll bars and their positions give the
 * origin, the vertical bar counting in negated y. Printing borrows the same origin and view size,
 * so the calls must come in order: PreparePrinting cuts the page grid and picks the pages,
 * BeginPrinting saves the origin, PrintPage moves it for each sheet, EndPrinting puts it back.
 * Both paths draw through DrawTree, which tells them apart by its PrintInfo. The free functions at
 * the top hold the page arithmetic apart from the view's state.
 */
#include "tree/PelloraniaView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <wx/dcclient.h>
#include <wx/mdi.h>
#include <wx/print.h>

#include "core/ChildFrames.h"
#include "core/PelloraniaApp.h"
#include "core/ProgramCommands.h"
#include "core/XmlSettings.h"
#include "platform/StringTable.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/ui/UserInterface.h"
#include "tree/ChildFrame.h"
#include "tree/DefItem.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TreeCommands.h"
#include "tree/TreeDocHints.h"
#include "tree/TreeServices.h"
#include "tree/TreeWindow.h"
#include "tree/ZZItem.h"
#include "tree/ZZRelation.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaView, wxView);

namespace {

const unsigned kIdsFamilyWindow = 32838;  // "Familj"
const unsigned kIdsPageText = 32930;      // the word before the page number (empty)
const int kStatusTextPane = 1;

// Truncated toward zero, as the page arithmetic of the files and the printed pages has always been.
int Div(long long a, long long b) {
    // The operands are 64-bit so that a bound plus a page size cannot overflow before the
    // division; b must not be zero, which PageGridOf ensures by raising the page size to at least
    // 1.
    return static_cast<int>(a / b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Page cells and texts

int TreeScrollBar::Limit(int position) const {
    // The last position still shows a full page: with min 0, max 1000 and page 300 it is 700. A
    // page of 1200 would give -200, so it is raised to min, which also keeps the bounds of the
    // clamp in order.
    const int last = std::max(min, max - std::abs(page));
    return std::clamp(position, min, last);
}

// Finds the page cell around a point. Division truncates toward zero, so negative x is moved one
// cell left and non-negative y one cell up: with a 1600 wide page, x = -1 gives q = 0 and the cell
// from -1600 to 0. A y of 0 belongs to the cell above the first page and -1 to the first page
// itself. A page without width or height gives an empty rectangle instead of a division by zero.
pf::Rect PageCellAt(int x, int y, wxSize page) {
    const int w = page.GetWidth(), h = page.GetHeight();
    if (w <= 0 || h <= 0)
        return pf::Rect{};
    const int q = x / w, p = y / h;
    pf::Rect r;
    r.left = x < 0 ? q * w - w : q * w;
    r.right = r.left + w;
    r.top = y < 0 ? p * h : p * h + h;
    r.bottom = r.top - h;
    return r;
}

// Turns bounds into whole cells by adding a page less one unit before the truncating division.
// That rounds outward for left and bottom edges at or below zero and for right and top edges at or
// above it. With a 1600 wide page, left -100 gives -1699 / 1600 = -1 and right 1700 gives 3299 /
// 1600 = 2.
PageGrid PageGridOf(const pf::Rect& bounds, wxSize page) {
    const long long w = std::max(1, page.GetWidth()), h = std::max(1, page.GetHeight());
    const pf::Rect b = bounds.YUp();
    return PageGrid{Div(b.left - w + 1, w), Div(b.top + h - 1, h), Div(b.right + w - 1, w),
                    Div(b.bottom - h + 1, h)};
}

// Pages are numbered from 1, row by row from the top left. In a grid of 3 columns starting at (0,
// 0), page 5 has i = 1 and j = 1, so with 1600 by 2360 pages its cell starts at (1600, -2360).
// PrintPage repeats this numbering to place its sheet, so the two must change together.
pf::Rect PageCellOfPage(int n, const PageGrid& grid, wxSize page) {
    const int w = page.GetWidth(), h = page.GetHeight();
    // At least one column, because the row and column of the page are found by dividing by it.
    const int nc = std::max(1, grid.Columns());
    const int i = (n - 1) / nc, j = (n - 1) % nc;
    pf::Rect r;
    r.left = (grid.left + j) * w;
    r.right = r.left + w;
    r.top = grid.top * h - i * h;
    r.bottom = r.top - h;
    return r;
}

namespace {

// Whether the segment passes through the inside of the y-up rectangle (Liang-Barsky clipping): a line along
// a cell's edge or through its corner only leaves no ink on it.
bool SegmentCrosses(wxPoint from, wxPoint to, const pf::Rect& r) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    // One entry for each side: q is the distance of the start point inward from that side, p the
    // speed at which the segment leaves through it, and q / p the fraction of the segment where it
    // meets the side. For a cell from 0 to 100 across, a level segment from x = -50 to 150 enters
    // at 0.25 and leaves at 0.75, and its midpoint x = 50 lies inside.
    const double q[4] = {static_cast<double>(from.x) - r.left, static_cast<double>(r.right) - from.x,
                         static_cast<double>(from.y) - r.bottom, static_cast<double>(r.top) - from.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            // Parallel to this side, so no crossing can be computed: a zero distance runs along
            // the edge and a negative one lies outside, and neither can reach the inside.
            if (q[i] <= 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment comes in through this side, so the latest entry counts; on
        // the other sides the earliest exit does.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // Equal fractions leave a single point, as when a slanting line only grazes a corner.
        if (t0 >= t1)
            return false;
    }
    // What is left of the segment lies in the closed rectangle; it is inside unless it runs along an edge.
    const double mx = from.x + dx * (t0 + t1) / 2, my = from.y + dy * (t0 + t1) / 2;
    return mx > r.left && mx < r.right && my > r.bottom && my < r.top;
}

}  // namespace

std::vector<int> PagesWithContent(const PageGrid& grid, wxSize page, const std::vector<pf::Rect>& bounds,
                                  const std::vector<std::vector<wxPoint>>& lines) {
    std::vector<int> pages;
    for (int n = 1; n <= grid.Count(); ++n) {
        const pf::Rect cell = PageCellOfPage(n, grid, page);
        // A unit meets the page when the two share an area; touching edges do not count.
        const bool unit = std::any_of(bounds.begin(), bounds.end(), [&cell](const pf::Rect& b) {
            return b.left < cell.right && b.right > cell.left && b.bottom < cell.top && b.top > cell.bottom;
        });
        // A line crossing a page between boxes on other pages is ink too: without its sheet the assembled
        // chart has a gap in the line.
        const bool line = !unit && std::any_of(lines.begin(), lines.end(), [&cell](const auto& points) {
            // Starting at 1 pairs each point with the one before it, so a path with no points or
            // just one has no segment and claims no page.
            for (size_t i = 1; i < points.size(); ++i)
                if (SegmentCrosses(points[i - 1], points[i], cell))
                    return true;
            return false;
        });
        // A tree without units keeps every page of its grid; otherwise a page is listed only when
        // a unit or a line reaches into it.
        if (bounds.empty() || unit || line)
            pages.push_back(n);
    }
    return pages;
}

wxString PageHeaderText(int n, const PageGrid& grid, bool number, bool coordinates) {
    const int nc = std::max(1, grid.Columns());
    const wxString pageText = wxString::Format("%s %d", pf::LoadResourceString(kIdsPageText), n);
    // Column and row count from the first page, which is (0,0) wherever it falls in the numbering.
    // In a grid with left -1, top 1 and 3 columns, page 5 has column offset 1 and row offset 1,
    // which gives (0,0).
    const wxString cellText = wxString::Format("(%d,%d)", (n - 1) % nc + grid.left, grid.top - (n - 1) / nc);
    if (number && coordinates)
        return pageText + " " + cellText;
    if (coordinates)
        return cellText;
    return number ? pageText : wxString();
}

// The name goes below the printable area, past the bottom margin plus one text line. With a locked
// page that distance is divided by the zoom: oy 300, h 2360, mt 300 and th 40 give -2400 unlocked,
// and at a locked zoom of 50 the 340 becomes 680 and the result -2740. A zoom of 0 counts as 100
// to keep the division valid.
int DatabaseNameTop(int oy, int h, int mt, int th, int zoom, bool locked) {
    const int s = locked && zoom > 0 ? zoom : 100;
    return oy - h - (mt + th) * 100 / s;
}

wxString OriginText(wxPoint origin, wxSize page) {
    const int w = std::max(1, page.GetWidth()), h = std::max(1, page.GetHeight());
    // Rounds as PageGridOf does, so an origin at (0, 0) names cell (0,0) while one at (-1, 1), a
    // single unit to the left and above, already names (-1,1).
    return wxString::Format("Origo in (%d,%d)", (origin.x - w + 1) / w, (origin.y + h - 1) / h);
}

// The smallest k whose square is at least n, so n items fit in k columns and k rows. The floating
// root is only a first guess that the integer steps correct: 10 starts at 3 and is raised to 4, 9
// stays at 3, and 0 gives 0.
int DropGridWidth(int n) {
    int k = static_cast<int>(std::sqrt(static_cast<double>(std::max(0, n))));
    while (k * k > n)
        --k;
    if (k * k < n)
        ++k;
    return k;
}

// ---------------------------------------------------------------------------------------------------------
// The view

CPelloraniaView::CPelloraniaView() {
    BindCommands();
    BindGrowingCommands();
    BindFurtherCommands();
}

CPelloraniaView::~CPelloraniaView() {
    // The parish window may hold this view for its map button.
    ForgetViewInParishWindow(this);
    CPelloraniaDoc* doc = GetTreeDocument();
    LogTreeLine("PelloranView Destructor " + (doc ? doc->GetTemplate() : wxString()));
    // Still set only when the view goes without OnClose having run, since OnClose detaches the
    // window and clears the pointer; the same holds for the preview frame.
    if (m_pWindow)
        m_pWindow->Detach();
    if (m_pPreviewFrame)
        m_pPreviewFrame->Destroy();
}

namespace {

// GTK sizes a new tab only when the notebook next lays out, after the command that opened it has ended: a
// tree built at once (the family window, fitted to what it shows) would be fitted to a window of no size.
// Every tab has the size of the notebook's pages, so the new one takes that of another tab now.
void TakeSizeOfOtherTab(wxMDIChildFrame& frame) {
    wxMDIParentFrame* parent = frame.GetMDIParent();
    wxWindow* client = parent ? parent->GetClientWindow() : nullptr;
    if (!client)
        return;
    for (wxWindow* other : client->GetChildren()) {
        const wxSize size = other->GetClientSize();
        // A tab of one pixel or less has not been laid out either, so its size is no use. When no
        // other tab qualifies, the new frame keeps the size it has.
        if (other != &frame && wxDynamicCast(other, wxMDIChildFrame) && size.GetWidth() > 1 &&
            size.GetHeight() > 1) {
            frame.SetClientSize(size);
            return;
        }
    }
}

}  // namespace

bool CPelloraniaView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* frame = new CChildFrame;
    frame->TakeDocumentValues(GetTreeDocument(), MakingFamilyWindow());
    if (!CreateChildFrame(frame, doc, this))
        return false;
    m_pWindow = new CTreeWindow(frame, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pWindow, 1, wxEXPAND);
    frame->SetSizer(sizer);
    TakeSizeOfOtherTab(*frame);
    // Passes the frame's size on to the tree window through the sizer; the client size measured
    // further down depends on it.
    frame->Layout();
    // The first setting group is made here when there is none, before anything reads a figure style.
    if (XmlSettings* settings = AppSettings())
        settings->GetActiveGroupName();
    // One unit inside the first page: PageCellAt puts y = 0 in the cell above, so the corner
    // itself would select the wrong page.
    SetPageRectAt(1, -1);
    if (CPelloraniaDoc* tree = GetTreeDocument())
        LogTreeLine(wxString::Format("InitUpdate %s", tree->m_strMediaFolder));
    m_sizeClient = m_pWindow->GetClientSize();
    // Must come before the search for units in sight, which needs the view size and the scroll
    // ranges set here.
    UpdateScrollSizes();
    ShowUnitsIfNoneInSight();
    m_pWindow->SetFocus();
    return true;
}

bool CPelloraniaView::OnClose(bool deleteWindow) {
    // The document may ask whether to save; when its closing is refused, nothing of the view has
    // been touched yet and it stays open.
    if (GetDocument() && !GetDocument()->Close())
        return false;
    CPelloraniaDoc* doc = GetTreeDocument();
    // Fetched at the start, so the log line after the frame's place is stored can still name the
    // tree.
    const wxString key = doc ? doc->GetTemplate() : wxString();
    if (m_pPreviewFrame) {
        m_pPreviewFrame->Destroy();
        m_pPreviewFrame = nullptr;
    }
    LogTreeLine("PelloranView OnDestroy NULL");
    // Needs the frame to exist, since it reads the position and size from it, so it comes before
    // the frame is destroyed below.
    StoreFramePlace();
    LogTreeLine("PelloranView OnDestroy finished " + key);
    Activate(false);
    if (m_pWindow) {
        m_pWindow->Detach();
        m_pWindow = nullptr;
    }
    // With deleteWindow false the frame is already on its way out by another route and must not be
    // destroyed again here. Clearing the frame pointer keeps later GetFrame calls from reaching a
    // dying window.
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CPelloraniaView::StoreFramePlace() {
    CPelloraniaDoc* doc = GetTreeDocument();
    wxWindow* frame = GetFrame();
    XmlSettings* settings = AppSettings();
    wxWindow* main = ProgramMainWindow();
    if (!doc || !frame || !settings || !main)
        return;
    // The frame's place inside the main window's client area, where the frame reads it back.
    const wxPoint at = main->ScreenToClient(frame->GetScreenPosition());
    const wxSize size = frame->GetSize();
    // The family window is recognised by its Template holding the window's own name; separate key
    // prefixes let it and the other trees each remember a place.
    const bool family = doc->GetTemplate() == pf::LoadResourceString(kIdsFamilyWindow);
    const wxString prefix = family ? "family" : "graphic";
    settings->SetInt("sizes", prefix + "x", at.x);
    settings->SetInt("sizes", prefix + "y", at.y);
    settings->SetInt("sizes", prefix + "w", size.GetWidth());
    settings->SetInt("sizes", prefix + "h", size.GetHeight());
}

CPelloraniaDoc* CPelloraniaView::GetTreeDocument() const {
    // Null without a document or with one of another class, which is why the callers test the
    // result.
    return dynamic_cast<CPelloraniaDoc*>(GetDocument());
}

TreeItemHost* CPelloraniaView::GetItemHost() const {
    return GetTreeDocument();
}

CChildFrame* CPelloraniaView::GetChildFrame() const {
    return dynamic_cast<CChildFrame*>(GetFrame());
}

int CPelloraniaView::GetZoom() const {
    const CChildFrame* frame = GetChildFrame();
    // A missing frame or a zoom of 0 or less counts as 100, because PrintPage divides by this
    // value.
    return frame && frame->m_nZoom > 0 ? frame->m_nZoom : 100;
}

wxSize CPelloraniaView::GetPrinterPageSize() const {
    if (const CChildFrame* frame = GetChildFrame())
        return frame->GetPrinterPageSize();
    const CPelloraniaDoc* doc = GetTreeDocument();
    return doc ? doc->GetPageSize() : wxSize(1600, 2360);
}

// ---------------------------------------------------------------------------------------------------------
// Coordinates

pf::CanvasMapping CPelloraniaView::GetScreenMapping() const {
    // The resolution is left at the mapping's defaults for the screen; PrintPage fills in the
    // printer's.
    pf::CanvasMapping mapping;
    mapping.zoom = GetZoom();
    mapping.origin = m_ptOrigin;
    return mapping;
}

wxPoint CPelloraniaView::DeviceToLogical(wxPoint device) const {
    const pf::CanvasMapping mapping = GetScreenMapping();
    // Device y grows downward and logical y upward, hence the minus. With origin (100, -200) and a
    // scale of 0.5, device point (50, 50) becomes (200, -300).
    return wxPoint(m_ptOrigin.x + static_cast<int>(std::lround(device.x / mapping.ScaleX())),
                   m_ptOrigin.y - static_cast<int>(std::lround(device.y / mapping.ScaleY())));
}

wxRect CPelloraniaView::LogicalToDevice(const pf::Rect& rect) const {
    const pf::CanvasMapping mapping = GetScreenMapping();
    const pf::Rect r = rect.YUp();
    const auto x = [&](int v) {
        return static_cast<int>(std::lround((v - m_ptOrigin.x) * mapping.ScaleX()));
    };
    const auto y = [&](int v) {
        return static_cast<int>(std::lround((m_ptOrigin.y - v) * mapping.ScaleY()));
    };
    // Built from two corner points, a wxRect includes both, so it is one pixel wider and higher
    // than the difference: corners at 10 and 20 give a width of 11.
    return wxRect(wxPoint(x(r.left), y(r.top)), wxPoint(x(r.right), y(r.bottom)));
}

pf::Rect CPelloraniaView::DeviceToLogicalRect(const wxRect& rect) const {
    const wxPoint topLeft = DeviceToLogical(rect.GetTopLeft());
    // Uses x + width, as wxRect's own bottom-right corner is one pixel short of it: x 10 and width
    // 5 end at 14 there but at 15 here, which takes in the last pixel whole.
    const wxPoint bottomRight = DeviceToLogical(wxPoint(rect.x + rect.width, rect.y + rect.height));
    return pf::Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// While this object lives, IsRectVisible and DrawTree's window painting are confined to the area;
// the destructor lifts the limit however the scope is left. One at a time, since the destructor
// clears the area and does not bring back an earlier one.
CPelloraniaView::PaintArea::PaintArea(CPelloraniaView& view, const pf::Rect& area) : m_view(view) {
    m_view.m_paintArea = area.YUp();
}

CPelloraniaView::PaintArea::~PaintArea() {
    m_view.m_paintArea.reset();
}

bool CPelloraniaView::IsRectVisible(const pf::Rect& rect) const {
    const CPelloraniaDoc* doc = GetTreeDocument();
    // During a drag that started on a unit everything counts as visible, so neither the window's
    // edges nor the paint area leave a unit out.
    if (doc && doc->m_pDragUnit)
        return true;
    // Both rectangles are widened by one unit, so that an item right at the edge is not dropped
    // through the rounding between pixels and units. m_sizeView must be up to date here, which is
    // UpdateScrollSizes' work.
    const pf::Rect shown = pf::Rect{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_sizeView.GetWidth(),
                                    m_ptOrigin.y - m_sizeView.GetHeight()}
                               .YUp()
                               .Inflated(1);
    const pf::Rect r = rect.YUp().Inflated(1);
    return r.Touches(shown) && (!m_paintArea || r.Touches(m_paintArea->Inflated(1)));
}

std::unique_ptr<pf::Canvas> CPelloraniaView::CreateClientCanvas() {
    // Without a window a recording canvas takes the place of the window's, so callers get a canvas
    // in either case.
    if (!m_pWindow)
        return std::make_unique<pf::RecordingCanvas>();
    return std::make_unique<pf::WxCanvas>(std::make_unique<wxClientDC>(m_pWindow), GetScreenMapping());
}

TreeSurface::WindowValues CPelloraniaView::GetWindowValues() const {
    const CChildFrame* frame = GetChildFrame();
    return frame ? WindowValues{frame->m_nZoom, frame->m_nPrinterZoom, frame->m_bLockPage} : WindowValues{};
}

void CPelloraniaView::SetWindowValues(const WindowValues& values) {
    if (CChildFrame* frame = GetChildFrame()) {
        frame->m_nZoom = values.zoom;
        frame->m_nPrinterZoom = values.printerZoom;
        frame->m_bLockPage = values.lockPage;
    }
}

void CPelloraniaView::ShowWindowValues() {
    if (CChildFrame* frame = GetChildFrame()) {
        frame->UpdateStatusText();
        frame->InvalidatePanes();
    }
}

wxSize CPelloraniaView::GetPageStep() const {
    return GetChildFrame() ? GetPrinterPageSize() : wxSize(0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void CPelloraniaView::OnDraw(wxDC* dc) {
    if (!dc)
        return;
    pf::WxCanvas canvas(*dc, GetScreenMapping());
    DrawTree(canvas);
}

void CPelloraniaView::DrawTree(pf::Canvas& dc, const PrintInfo* print) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    bool clipped = false;
    if (print) {
        // Header and crop marks lie in the margins outside the print area, so they have to be
        // drawn before the clip is set or they would be cut away.
        DrawPageHeader(dc, *print);
        const pf::Rect area = PrintAreaLogical(print->mapping);
        if (m_bPrintAreaSet && ReadPageShowFlags().cropMarks)
            DrawCropMarks(dc, area);
        if (m_bPrintAreaSet) {
            // The sheet shows its cell and nothing more: the sheets of a wall chart meet edge to edge, and
            // any slack printed a sliver of the neighbouring cell (the next ancestor page's frame, 2 units
            // past the edge) along the sheet's edge.
            dc.SetClipRect(area);
            clipped = true;
        }
    }
    // Clipping is on for a printed or previewed sheet, which shows no page grid.
    if (!clipped)
        for (CZZItem* item : doc->m_items)
            item->DrawInView(dc, this);
    // A window's paint draws only what meets the part it repaints: a scroll step's strip of a window over a
    // tree of thousands of boxes. Measuring a box costs a fraction of drawing it. An item that gives no
    // bounds is drawn.
    const auto inSight = [&](CZZItem* item) {
        // A print skips the test, since the paint area describes a window's repaint; the clip
        // alone trims the sheet.
        if (print || !m_paintArea)
            return true;
        const pf::Rect bounds = item->GetBoundsDC(dc, 1);
        return bounds == pf::Rect{} || IsRectVisible(bounds);
    };
    // Lines come before units so the boxes cover them, and within each list later entries end up
    // on top. Changing the order of the loops or the lists changes what hides what.
    for (CZZRelation* line : doc->m_relations)
        if (inSight(line))
            line->DrawInView(dc, this);
    for (CZZUnit* unit : doc->m_units)
        if (inSight(unit))
            unit->DrawInView(dc, this);
    if (clipped)
        dc.ResetClip();
}

void CPelloraniaView::DrawPageHeader(pf::Canvas& dc, const PrintInfo& print) {
    CPelloraniaDoc* doc = GetTreeDocument();
    const CDocSummaryInfo* summary = doc->GetSummaryInfo();
    // While a page is printed the origin is the paper's top-left corner, set by PrintPage, so the
    // header is placed from the paper and not from the tree.
    const int ox = m_ptOrigin.x, oy = m_ptOrigin.y;
    const wxSize page = GetPrinterPageSize();
    const int w = page.GetWidth(), h = page.GetHeight();
    const int ml = doc->m_rcMargins.left, mt = doc->m_rcMargins.top;
    pf::CanvasStateSaver saved(dc);
    dc.SetTextColour(0);

    dc.SetFont(pf::Font{DialogFontFace(), TreeFontHeight(140)});
    const wxString title = summary ? summary->GetTitle() : wxString();
    const wxSize titleSize = dc.GetTextExtent(title);
    // Centred over the printable width. At zoom 100, with a margin of 200, a width of 1600 and a
    // title 400 wide, it starts 800 from the paper's left edge and ends at 1200.
    dc.DrawText(title, ox + ml + w / 2 - titleSize.GetWidth() / 2, oy - titleSize.GetHeight());

    const PageShowFlags flags = ReadPageShowFlags();
    if (!flags.pageNumber && !flags.pageCoordinates && !flags.inputDate && !flags.databaseName)
        return;
    dc.SetFont(pf::Font{DialogFontFace(), TreeFontHeight(100)});
    const auto rightAligned = [&](const wxString& text, int top) {
        const wxSize size = dc.GetTextExtent(text);
        // The text ends 20 units inside the right edge of the printable area, whatever its width.
        dc.DrawText(text, ox + w + ml - size.GetWidth() - 20, top);
        return size.GetHeight();
    };
    // Measured on a letter with a descender, so the line height does not depend on the texts. The
    // page line starts two such heights below the paper's top and the date three, so they follow
    // each other without overlapping.
    const int th = dc.GetTextExtent("Ag").GetHeight();
    if (flags.pageNumber || flags.pageCoordinates)
        rightAligned(PageHeaderText(print.page, m_rcPageGrid, flags.pageNumber, flags.pageCoordinates),
                     oy - 2 * th);
    if (flags.inputDate)
        rightAligned(summary ? summary->GetLastSaveDate() : wxString(), oy - 3 * th);
    if (flags.databaseName) {
        const CChildFrame* frame = GetChildFrame();
        const bool locked = frame && frame->m_bLockPage;
        rightAligned(doc->GetTemplate(), DatabaseNameTop(oy, h, mt, th, GetZoom(), locked));
    }
}

void CPelloraniaView::DrawCropMarks(pf::Canvas& dc, const pf::Rect& area) {
    pf::CanvasStateSaver saved(dc);
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, 0, 0});
    const pf::Rect a = area.YUp();
    // At each corner two marks leave it along the area's edges, 50 to 150 units out.
    for (const wxPoint corner : {wxPoint(a.left, a.top), wxPoint(a.right, a.top), wxPoint(a.right, a.bottom),
                                 wxPoint(a.left, a.bottom)}) {
        // The signs point away from the area. At a top-left corner (0, 0) they are -1 and 1, so
        // one mark runs upward from y 50 to 150 and the other leftward from x -50 to -150, leaving
        // the corner itself free.
        const int sx = corner.x == a.left ? -1 : 1;
        const int sy = corner.y == a.top ? 1 : -1;
        dc.DrawLine(wxPoint(corner.x, corner.y + sy * 50), wxPoint(corner.x, corner.y + sy * 150));
        dc.DrawLine(wxPoint(corner.x + sx * 50, corner.y), wxPoint(corner.x + sx * 150, corner.y));
    }
}

pf::Rect CPelloraniaView::PrintAreaLogical(const pf::CanvasMapping& mapping) const {
    const auto x = [&](int v) {
        return mapping.origin.x + static_cast<int>(std::lround(v / mapping.ScaleX()));
    };
    const auto y = [&](int v) {
        return mapping.origin.y - static_cast<int>(std::lround(v / mapping.ScaleY()));
    };
    const wxRect& d = m_rcPrintArea;
    // Left plus width and top plus height, not wxRect's right and bottom, which are one pixel
    // less: the clip made from this area would otherwise lose a strip where sheets meet.
    return pf::Rect{x(d.GetLeft()), y(d.GetTop()), x(d.GetLeft() + d.GetWidth()),
                    y(d.GetTop() + d.GetHeight())};
}

void CPelloraniaView::OnUpdate(wxView*, wxObject* hint) {
    // The cast of a null hint is null, so an update without a hint passes these tests and ends in
    // a full redraw.
    if (dynamic_cast<TreeExtentChangedHint*>(hint)) {
        UpdateScrollSizes();
        return;
    }
    if (auto* leaving = dynamic_cast<TreeUnitLeavingHint*>(hint)) {
        // Done before the window is tested: a view must let go of the unit even when it has no
        // window, or it would keep a pointer to a unit that may be deleted.
        ForgetUnit(leaving->m_pUnit);
        return;
    }
    if (!m_pWindow)
        return;
    auto* changed = dynamic_cast<TreeItemChangedHint*>(hint);
    CZZItem* item = changed ? changed->m_pItem : nullptr;
    if (!item) {
        m_pWindow->Refresh();
        return;
    }
    auto* unit = dynamic_cast<CZZUnit*>(item);
    // A unit is redrawn together with its relation lines, since moving or changing it alters where
    // they run; other items need only their own bounds.
    const pf::Rect bounds = unit ? unit->GetBoundsWithRelations(this) : item->GetBoundsView(this, 1);
    wxRect r = LogicalToDevice(bounds);
    // Two pixels of slack take in edge pixels that rounding would leave unpainted.
    r.Inflate(2);
    m_pWindow->RefreshRect(r);
}

void CPelloraniaView::RedrawItem(CZZItem* item) {
    // Goes through the document, so other views of the same tree redraw the item too.
    if (CPelloraniaDoc* doc = GetTreeDocument())
        doc->RedrawItem(item);
}

// ---------------------------------------------------------------------------------------------------------
// Scrolling

void CPelloraniaView::UpdateScrollSizes() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // Without a window the size measured last stays in use.
    if (m_pWindow)
        m_sizeClient = m_pWindow->GetClientSize();
    const pf::CanvasMapping mapping = GetScreenMapping();
    m_sizeView = wxSize(static_cast<int>(m_sizeClient.GetWidth() / mapping.ScaleX()),
                        static_cast<int>(m_sizeClient.GetHeight() / mapping.ScaleY()));
    const int ox = m_ptOrigin.x, oy = m_ptOrigin.y, vx = m_sizeView.GetWidth(), vy = m_sizeView.GetHeight();
    pf::Rect e = doc->GetExtent();
    // The extent only grows here, just enough that the scroll range covers what the window shows:
    // with the origin at x 0, a view 2000 wide and a right edge of 1600, the edge moves to 2000.
    // The bottom is handled likewise, downward.
    if (vx > e.right - ox)
        doc->SetExtentRight(ox + vx);
    if (vy > std::abs(e.bottom - oy))
        doc->SetExtentBottom(oy - vy);
    // Read again because the two setters above may have changed it.
    e = doc->GetExtent();
    // Scroll bars count downward and the tree's y upward, so every vertical value is negated: a
    // top of 0 and a bottom of -7080 give a range from 0 to 7080. OnScroll and CentreOn negate the
    // position once more to get the origin.
    m_vBar = TreeScrollBar{-e.top, -e.bottom, vy, -oy};
    m_hBar = TreeScrollBar{e.left, e.right, vx, ox};
    ShowScrollBars();
}

void CPelloraniaView::ShowScrollBars() {
    if (m_pWindow)
        m_pWindow->ShowScrollBars(m_hBar, m_vBar);
}

const TreeScrollBar& CPelloraniaView::GetScrollBar(wxOrientation orientation) const {
    return orientation == wxHORIZONTAL ? m_hBar : m_vBar;
}

void CPelloraniaView::OnScroll(wxOrientation orientation, ScrollRequest request, int trackPosition) {
    const bool horizontal = orientation == wxHORIZONTAL;
    TreeScrollBar& bar = horizontal ? m_hBar : m_vBar;
    const int size = horizontal ? m_sizeView.GetWidth() : m_sizeView.GetHeight();
    // A page step leaves a tenth of the view as overlap: a view of 2000 units moves 200 for a line
    // and 1800 for a page.
    const int line = size / 10, page = size * 9 / 10;
    int position = bar.pos;
    switch (request) {
        case ScrollRequest::LineUp:
            position -= line;
            break;
        case ScrollRequest::LineDown:
            position += line;
            break;
        case ScrollRequest::PageUp:
            position -= page;
            break;
        case ScrollRequest::PageDown:
            position += page;
            break;
        case ScrollRequest::Track:
            position = trackPosition;
            break;
        case ScrollRequest::Top:
            position = bar.min;
            break;
        case ScrollRequest::Bottom:
            // Past the last valid position on purpose; Limit below pulls it back so that the final
            // page fills the view.
            position = bar.max;
            break;
        case ScrollRequest::Release:
            // Letting go of the thumb moves nothing, since the position comes from the Track
            // requests.
            return;
    }
    bar.pos = bar.Limit(position);
    const wxPoint old = m_ptOrigin;
    // The origin is rebuilt from both bars, so they must hold matching positions before any
    // scroll; UpdateScrollSizes sets them from the origin.
    m_ptOrigin = wxPoint(m_hBar.pos, -m_vBar.pos);
    ShowScrollBars();
    // At the end of a range the position does not change, and the window is then spared the
    // scrolling.
    if (m_pWindow && old != m_ptOrigin)
        m_pWindow->ScrolledTo();
    ShowOriginText();
}

wxPoint CPelloraniaView::GetViewCentre() const {
    return m_ptOrigin + wxPoint(m_sizeView.GetWidth() / 2, -m_sizeView.GetHeight() / 2);
}

void CPelloraniaView::CentreOn(wxPoint centre) {
    // Half a view to the left and above the wanted centre, then limited, so near the edges of the
    // extent the point does not reach the middle. For a view of 2000 by 1000 and a centre of
    // (1500, -800) the bars get 500 and 300, which makes the origin (500, -300).
    m_hBar.pos = m_hBar.Limit(centre.x - m_sizeView.GetWidth() / 2);
    m_vBar.pos = m_vBar.Limit(-(centre.y + m_sizeView.GetHeight() / 2));
    const wxPoint old = m_ptOrigin;
    m_ptOrigin = wxPoint(m_hBar.pos, -m_vBar.pos);
    ShowScrollBars();
    if (m_pWindow && old != m_ptOrigin)
        m_pWindow->ScrolledTo();
}

void CPelloraniaView::ShowUnitsIfNoneInSight() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || doc->m_units.empty())
        return;
    const pf::Rect shown{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_sizeView.GetWidth(),
                         m_ptOrigin.y - m_sizeView.GetHeight()};
    pf::Rect all;
    for (CZZUnit* unit : doc->m_units) {
        const pf::Rect r = unit->GetBoundsView(this, 1).YUp();
        // One unit sharing any area with the view is enough to leave the position as it is;
        // touching edges do not count.
        if (r.left < shown.right && r.right > shown.left && r.bottom < shown.top && r.top > shown.bottom)
            return;
        all = all.Union(r);
    }
    // No unit was in sight, so the loop has run to its end and the rectangle covers them all; its
    // top-left corner becomes the origin as far as the ranges allow.
    m_hBar.pos = m_hBar.Limit(all.left);
    m_vBar.pos = m_vBar.Limit(-all.top);
    m_ptOrigin = wxPoint(m_hBar.pos, -m_vBar.pos);
    ShowScrollBars();
}

void CPelloraniaView::ShowOriginText() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (doc && doc->m_bShowOrigin)
        ui::Get().SetStatusText(OriginText(m_ptOrigin, GetPrinterPageSize()), kStatusTextPane);
}

void CPelloraniaView::OnActivateView(bool activate, wxView*, wxView*) {
    if (!activate)
        return;
    CPelloraniaDoc* doc = GetTreeDocument();
    // An empty text is set too when the origin is not shown, or the pane would keep the text of
    // the view that was active before.
    ui::Get().SetStatusText(
        doc && doc->m_bShowOrigin ? OriginText(m_ptOrigin, GetPrinterPageSize()) : wxString(),
        kStatusTextPane);
}

bool CPelloraniaView::OnKeyDown(int keyCode) {
    switch (keyCode) {
        case WXK_PAGEUP:
            OnScroll(wxVERTICAL, ScrollRequest::PageUp);
            return true;
        case WXK_PAGEDOWN:
            OnScroll(wxVERTICAL, ScrollRequest::PageDown);
            return true;
        case WXK_HOME:
            OnScroll(wxVERTICAL, ScrollRequest::Top);
            // Home and End act on both axes, one request each, so they lead to a corner of the
            // extent and not just to its top or bottom.
            OnScroll(wxHORIZONTAL, ScrollRequest::Top);
            return true;
        case WXK_END:
            OnScroll(wxVERTICAL, ScrollRequest::Bottom);
            OnScroll(wxHORIZONTAL, ScrollRequest::Bottom);
            return true;
        case WXK_UP:
            OnScroll(wxVERTICAL, ScrollRequest::LineUp);
            return true;
        case WXK_DOWN:
            OnScroll(wxVERTICAL, ScrollRequest::LineDown);
            return true;
        case WXK_LEFT:
            OnScroll(wxHORIZONTAL, ScrollRequest::LineUp);
            return true;
        case WXK_RIGHT:
            OnScroll(wxHORIZONTAL, ScrollRequest::LineDown);
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Page cells

void CPelloraniaView::SetPageRectAt(int x, int y) {
    m_rcPage = PageCellAt(x, y, GetPrinterPageSize());
}

// ---------------------------------------------------------------------------------------------------------
// Printing

const std::vector<int>& CPelloraniaView::PreparePrinting(wxSize paper) {
    // Emptied first, so a view without a document returns an empty list. The caller gets a
    // reference to this member, whose contents last only until the next preparation or
    // EndPrinting.
    m_printPages.clear();
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return m_printPages;
    ProgramPrintOrientation(doc->m_nOrientation);
    // The paper is known before the pages are counted: the grid is cut by it.
    if (paper.GetWidth() > 0 && paper.GetHeight() > 0)
        doc->SetPrintableArea(paper);
    const pf::Rect bounds = doc->GetItemsBounds(this);
    // Kept in a member because page numbers mean nothing without it: PrintPage and the page header
    // turn a number back into a cell by this same grid.
    m_rcPageGrid = PageGridOf(bounds, GetPrinterPageSize());
    LogTreeLine(wxString::Format("PreparePrinting rt l:%d r:%d t:%d b:%d", m_rcPageGrid.left,
                                 m_rcPageGrid.right, m_rcPageGrid.top, m_rcPageGrid.bottom));
    std::vector<pf::Rect> units;
    for (CZZUnit* unit : doc->m_units)
        units.push_back(unit->GetBoundsView(this, 1).YUp());
    std::vector<std::vector<wxPoint>> lines;
    // Line paths are worked out on a canvas, and one serves all the lines.
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(this);
    for (CZZRelation* line : doc->m_relations)
        lines.push_back(line->GetPath(*canvas));
    m_printPages = PagesWithContent(m_rcPageGrid, GetPrinterPageSize(), units, lines);
    return m_printPages;
}

void CPelloraniaView::BeginPrinting() {
    // PrintPage overwrites the origin for each sheet; this copy is what EndPrinting returns the
    // window to.
    m_ptSavedOrigin = m_ptOrigin;
    m_ptOrigin = wxPoint(0, 0);
    // Forces the first page to work out its print area instead of using that of an earlier
    // printout.
    m_bPrintAreaSet = false;
}

void CPelloraniaView::PrintPage(wxDC& dc, int page, const PrintGeometry& geometry) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const wxSize cell = GetPrinterPageSize();
    const int w = cell.GetWidth(), h = cell.GetHeight();
    const int zoom = GetZoom();
    // Margins are divided by the zoom so that they keep their size on paper while the drawing is
    // scaled: at zoom 50 a margin of 200 becomes 400 logical units, which print as 200 again.
    const int ml = doc->m_rcMargins.left * 100 / zoom, mt = doc->m_rcMargins.top * 100 / zoom;
    m_sizeView = wxSize(w + ml, h + mt);
    const int nc = std::max(1, m_rcPageGrid.Columns());
    const int i = (page - 1) / nc, j = (page - 1) % nc;
    // The logical point at the paper's top-left corner.
    m_ptOrigin = wxPoint(w * (m_rcPageGrid.left + j) - ml, h * (m_rcPageGrid.top - i) + mt);

    pf::CanvasMapping mapping;
    mapping.dpiX = geometry.dpiX;
    mapping.dpiY = geometry.dpiY;
    mapping.zoom = zoom;
    // Shifted so that the paper's corner lands at device point paperOffset: subtracting the offset
    // in logical units moves the mapping's origin left and up from m_ptOrigin.
    mapping.origin =
        wxPoint(m_ptOrigin.x - static_cast<int>(std::lround(geometry.paperOffset.x / mapping.ScaleX())),
                m_ptOrigin.y + static_cast<int>(std::lround(geometry.paperOffset.y / mapping.ScaleY())));
    pf::WxCanvas canvas(dc, mapping, true);
    // A preview draws what the printer will: the printable area clips it and no grid is drawn. Its scale
    // changes with the preview's zoom, so its area is taken on each page.
    if (!m_bPrintAreaSet || geometry.preview) {
        // The origin moves along with the page, so the cell falls on the same device rectangle on
        // every sheet and a printer needs it worked out only once.
        const wxPoint topLeft = canvas.ToDevice(wxPoint(m_ptOrigin.x + ml, m_ptOrigin.y - mt));
        const wxPoint bottomRight = canvas.ToDevice(wxPoint(m_ptOrigin.x + w + ml, m_ptOrigin.y - h - mt));
        m_rcPrintArea = wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
        m_bPrintAreaSet = true;
    }
    PrintInfo info;
    info.page = page;
    info.mapping = mapping;
    DrawTree(canvas, &info);
}

void CPelloraniaView::EndPrinting() {
    m_ptOrigin = m_ptSavedOrigin;
    m_printPages.clear();
    // Also restores the view size, which PrintPage replaced by that of a sheet, from the window's
    // client size and zoom.
    UpdateScrollSizes();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void CPelloraniaView::BindCommands() {
    const auto command = [this](unsigned id, void (CPelloraniaView::*handler)()) {
        Bind(
            wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, static_cast<int>(id));
    };
    const auto enabled = [this](unsigned id, std::function<bool()> when) {
        Bind(
            wxEVT_UPDATE_UI, [when](wxUpdateUIEvent& event) { event.Enable(when()); }, static_cast<int>(id));
    };
    // Evaluated again at each update event and not stored, so Copy and Cut follow the selection as
    // it changes.
    const auto selection = [this] {
        const CPelloraniaDoc* doc = GetTreeDocument();
        return doc && std::any_of(doc->m_units.begin(), doc->m_units.end(),
                                  [](const CZZUnit* unit) { return unit->GetSelection() != nullptr; });
    };
    const auto always = [] { return true; };
    command(ID_FILE_PAGE_SETUP, &CPelloraniaView::OnFilePageSetup);
    command(ID_FILE_PRINT, &CPelloraniaView::OnFilePrint);
    command(ID_FILE_PRINT_PREVIEW, &CPelloraniaView::OnFilePrintPreview);
    command(ID_EDIT_COPY, &CPelloraniaView::OnEditCopy);
    command(ID_EDIT_CUT, &CPelloraniaView::OnEditCut);
    command(ID_EDIT_UNDO, &CPelloraniaView::OnEditUndo);
    command(ID_DELETE_ITEMS, &CPelloraniaView::OnDeleteItems);
    command(ID_BRING_TO_FRONT, &CPelloraniaView::OnBringToFront);
    command(ID_SEND_TO_BACK, &CPelloraniaView::OnSendToBack);
    command(ID_MODIFY_PROPERTIES, &CPelloraniaView::OnModifyProperties);
    command(ID_RESTORE_PROPERTIES, &CPelloraniaView::OnRestoreProperties);
    for (const unsigned id : {ID_SELECT_ABOVE, ID_SELECT_BELOW, ID_SELECT_LEFT, ID_SELECT_RIGHT}) {
        // The side is the id's distance from ID_SELECT_ABOVE, so the four ids must stay
        // consecutive and in the order SelectByPosition expects.
        const int side = static_cast<int>(id - ID_SELECT_ABOVE);
        // The side is captured by value because the handler outlives this loop.
        Bind(
            wxEVT_MENU, [this, side](wxCommandEvent&) { SelectByPosition(side); }, static_cast<int>(id));
        enabled(id, always);
    }
    for (const unsigned id : {ID_FILE_PAGE_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_DELETE_ITEMS,
                              ID_BRING_TO_FRONT, ID_SEND_TO_BACK})
        enabled(id, always);
    enabled(ID_EDIT_COPY, selection);
    enabled(ID_EDIT_CUT, selection);
    enabled(ID_EDIT_UNDO, [this] { return UpdateEditUndo(); });
    // Needs an item that has a definition, while restoring below asks only for an item.
    enabled(ID_MODIFY_PROPERTIES, [this] { return m_pContextItem && m_pContextItem->GetDefinition(); });
    enabled(ID_RESTORE_PROPERTIES, [this] { return m_pContextItem != nullptr; });
    BindTableCommands();
}
