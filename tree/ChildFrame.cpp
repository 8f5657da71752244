/*
 * Keeps a tree window's two zoom factors, one for the view and one for the printed page, and the
 * lock that ties them together. TakeDocumentValues loads them from the document; the menu commands
 * then change the frame's own copies through the free functions. After a zoom command the scroll
 * sizes, the view's centre, the panes and the status text follow. Page size and margins are the
 * document's, scaled by these factors.
 */
#include "tree/ChildFrame.h"

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeServices.h"

wxIMPLEMENT_DYNAMIC_CLASS(CChildFrame, wxDocMDIChildFrame);

namespace {

enum Command { ID_ZOOM_IN = 32772, ID_ZOOM_OUT = 32773, ID_LOCK_PAGE = 60036 };

const int kMinZoom = 10, kMaxZoom = 300;
const int kStatusTextPane = 1;

// The offset of the next tree window's stored place, for the whole run.
int s_nCascade = 0;

// The break points of the two step functions differ so that a step up from 100 is undone by a step
// down: 100 to 120 and back, but 100 to 90 below it. Steps from 100 therefore land exactly on the
// limits 10 and 300.
int StepDown(int zoom) {
    return zoom - (zoom > 100 ? 20 : 10);
}

int StepUp(int zoom) {
    return zoom + (zoom > 99 ? 20 : 10);
}

}  // namespace

// When locked, the printer zoom alone decides the limit and the result, and the view's zoom is
// overwritten: view 80 and printer 100 both become 90. False means that neither value was changed.
bool ZoomOutStep(int& zoom, int& printerZoom, bool locked) {
    if (locked) {
        if (printerZoom <= kMinZoom)
            return false;
        zoom = printerZoom = StepDown(printerZoom);
        return true;
    }
    if (zoom <= kMinZoom)
        return false;
    zoom = StepDown(zoom);
    return true;
}

bool ZoomInStep(int& zoom, int& printerZoom, bool locked) {
    if (locked) {
        if (printerZoom >= kMaxZoom)
            return false;
        zoom = printerZoom = StepUp(printerZoom);
        return true;
    }
    if (zoom >= kMaxZoom)
        return false;
    zoom = StepUp(zoom);
    return true;
}

// Unlocking changes neither value; from then on a step moves only the view's.
void TogglePageLock(int& locked, int zoom, int& printerZoom) {
    locked = !locked;
    if (locked)
        printerZoom = zoom;
}

// A place read from missing settings is all zeros and fails the size test, so it gives no value.
std::optional<wxRect> StoredTreePlace(const wxRect& stored, wxSize main, bool familyWindow, int& cascade) {
    const int x = stored.x, y = stored.y, w = stored.width, h = stored.height;
    // The right edge is not tested: a window may reach past the main window's right side.
    if (!(w > 50 && h > 50 && w < main.x && h < main.y && x < main.x && y < main.y && x >= 0 && y >= 0 &&
          y + h < main.y))
        return std::nullopt;
    wxRect place = stored;
    if (!familyWindow) {
        // Offsets run 0, 5 and so on up to 100; the counter then stands at 105 and the next window
        // starts at 0 again.
        if (cascade > 100)
            cascade = 0;
        place.Offset(cascade, cascade);
        cascade += 5;
    }
    return place;
}

CChildFrame::CChildFrame() {
    // clang-format off
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnZoomOut(); }, ID_ZOOM_OUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnZoomIn(); }, ID_ZOOM_IN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnLockPage(); }, ID_LOCK_PAGE);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_nZoom > kMinZoom); }, ID_ZOOM_OUT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_nZoom < kMaxZoom); }, ID_ZOOM_IN);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(true);
        event.Check(m_bLockPage != 0);
    }, ID_LOCK_PAGE);
    // clang-format on
}

void CChildFrame::TakeDocumentValues(CPelloraniaDoc* doc, bool familyWindow) {
    if (doc) {
        m_nZoom = doc->m_nZoom;
        m_nPrinterZoom = doc->m_nPrinterZoom;
        m_bLockPage = doc->m_bLockPage;
    }
    XmlSettings* settings = AppSettings();
    if (!settings)
        return;
    const wxSize main(settings->GetInt("sizes", "mainw", 0), settings->GetInt("sizes", "mainh", 0));
    const char* prefix = familyWindow ? "family" : "graphic";
    const auto key = [prefix](const char* field) { return wxString(prefix) + field; };
    const wxRect stored(settings->GetInt("sizes", key("x"), 0), settings->GetInt("sizes", key("y"), 0),
                        settings->GetInt("sizes", key("w"), 0), settings->GetInt("sizes", key("h"), 0));
    // The place goes only to the log, yet the call still advances the shared cascade counter when
    // a non-family place passes.
    if (const std::optional<wxRect> place = StoredTreePlace(stored, main, familyWindow, s_nCascade))
        LogTreeLine(wxString::Format("Tree window place %d,%d %dx%d: the tabbed window places it", place->x,
                                     place->y, place->width, place->height));
}

CPelloraniaDoc* CChildFrame::GetTreeDocument() const {
    return dynamic_cast<CPelloraniaDoc*>(GetDocument());
}

wxSize CChildFrame::GetPrinterPageSize() const {
    const CPelloraniaDoc* doc = GetTreeDocument();
    const wxSize page = doc ? doc->GetPageSize() : wxSize(1600, 2360);
    // A smaller zoom fits more of the tree on a sheet: at 50 a width of 1600 becomes 3200. A zoom
    // of zero or less counts as 100, which also avoids a division by zero.
    const int zoom = m_nPrinterZoom > 0 ? m_nPrinterZoom : 100;
    return wxSize(page.GetWidth() * 100 / zoom, page.GetHeight() * 100 / zoom);
}

// Scaled by the view's zoom, unlike the page size, which takes the printer's.
CPelloraniaDoc::Margins CChildFrame::GetZoomedMargins() const {
    const CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return CPelloraniaDoc::Margins{};
    const int zoom = m_nZoom > 0 ? m_nZoom : 100;
    const CPelloraniaDoc::Margins& m = doc->m_rcMargins;
    return CPelloraniaDoc::Margins{m.left * 100 / zoom, m.top * 100 / zoom, m.right * 100 / zoom,
                                   m.bottom * 100 / zoom};
}

void CChildFrame::UpdateStatusText() {
    ui::Get().SetStatusText(wxString::Format("Zoom %d %% Printer %d %%", m_nZoom, m_nPrinterZoom),
                            kStatusTextPane);
}

void CChildFrame::InvalidatePanes() {
    for (wxWindow* child : GetChildren())
        child->Refresh();
}

void CChildFrame::AfterZoom() {
    if (CPelloraniaDoc* doc = GetTreeDocument()) {
        // The shown area still has its size of before the step: its middle is what the person looked at.
        auto* view = dynamic_cast<CPelloraniaView*>(GetView());
        const wxPoint centre = view ? view->GetViewCentre() : wxPoint();
        doc->UpdateAllScrollSizes();
        if (view) {
            view->CentreOn(centre);
            view->UpdateScrollSizes();
        }
        InvalidatePanes();
        doc->UpdateAllViews();
    }
    UpdateStatusText();
}

void CChildFrame::OnZoomOut() {
    ZoomOutStep(m_nZoom, m_nPrinterZoom, m_bLockPage != 0);
    AfterZoom();
}

void CChildFrame::OnZoomIn() {
    ZoomInStep(m_nZoom, m_nPrinterZoom, m_bLockPage != 0);
    AfterZoom();
}

// Locking can change the printer zoom, which the status text shows, so the text is written again.
void CChildFrame::OnLockPage() {
    TogglePageLock(m_bLockPage, m_nZoom, m_nPrinterZoom);
    UpdateStatusText();
}
