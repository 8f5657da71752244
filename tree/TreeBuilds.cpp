// The trees the program builds itself: the shared family window and the ancestor chart, both grown from the
// database (TreeGrowth.h) and emptied before each build.
#include "core/ListPerson.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/GenerationLayout.h"
#include "tree/TableFiller.h"
#include "tree/TreeGrowth.h"
#include "tree/TreeSurface.h"
#include "tree/UndoItem.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

const int kLowestFittedZoom = 60;

// The rectangle with its top the larger y.
int Width(const pf::Rect& r) {
    return r.YUp().right - r.YUp().left;
}
int Height(const pf::Rect& r) {
    return r.YUp().top - r.YUp().bottom;
}

}  // namespace

// The zoom at which a tree of this height fits the shown height, rounded down to tens and held at
// kLowestFittedZoom or above. A height of 1000 with 750 shown gives 75 and so 70; a height of 2000
// gives 37, raised to 60, and that tree still reaches beyond the area.
int FamilyTreeZoom(int height, int shown) {
    if (height <= shown || height <= 0)
        return 100;
    const int zoom = std::max(kLowestFittedZoom, static_cast<int>(100LL * shown / height));
    return zoom - zoom % 10;
}

void CPelloraniaDoc::ClearTree() {
    while (!m_units.empty()) {
        CZZUnit* unit = m_units.front();
        m_units.pop_front();
        // The unit is off the list but still alive here, so whatever points to it can let go
        // before the delete.
        UnitLeaving(unit);
        delete unit;
    }
    DeleteAll(m_relations);
    // The records name units by their ids: kept, an undo would take units of the new tree.
    DeleteAll(m_undoList);
}

// Rebuilds the window's tree round one person, given as a list row or a box; the box wins when
// both are given. Two generations of ancestors are grown, laid out and zoomed to fit.
void CPelloraniaDoc::BuildFamilyTree(CListPerson* row, CZZPerson* box) {
    TreeSurface* view = GetSurface();
    if (!view || (!row && !box))
        return;
    TreeSurface::WindowValues window = view->GetWindowValues();
    window.zoom = 100;
    view->SetWindowValues(window);
    m_nZoom = 100;
    view->ResetScrollOrigin();
    UpdateAllScrollSizes();
    const wxPoint origin = view->GetScrollOrigin();
    const wxSize shown = view->GetViewSize();
    const wxPoint centre = origin + wxPoint(shown.GetWidth() / 2, -shown.GetHeight() / 2);

    // The subject is made before the tree is emptied: the box may be one of this tree's.
    CZZPerson* subject = nullptr;
    if (box) {
        subject = new CZZPerson(*box, this);
        subject->SetPosition(centre.x, centre.y);
    } else {
        if (m_pDatabaseDoc)
            m_strMediaFolder = m_pDatabaseDoc->GetMediaFolder();
        subject = new CZZPerson(this, centre.x, centre.y);
        subject->SetPersonData(*row);
    }
    // The subject is not in m_units yet, so ClearTree leaves it alive.
    const int unitId = subject->UnitId;
    const wxString sex = subject->Sex;
    ClearTree();

    auto* table = new CZZTable(this, sex, centre.x, centre.y);
    db::Connection* connection = GetConnection(false);
    // Table or box: one of the two goes into m_units and the other is deleted. Without a
    // connection the box is shown.
    const bool asTable = connection && CTableFiller(*connection).FillFromRelations(*table, unitId, sex) > 1;
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(view);
    CZZUnit* item = nullptr;
    // Its bottom edge on the bottom of the shown area, centred.
    const auto place = [&](CZZUnit* unit) {
        const pf::Rect r = unit->GetBoundsDC(*canvas, 1);
        // With the origin at 0,0, an area of 800 × 600 and a unit of 200 × 100, the unit lands at
        // 300,-500 and its bottom edge at -600.
        const wxPoint at(origin.x + shown.GetWidth() / 2 - Width(r) / 2,
                         origin.y - shown.GetHeight() + Height(r));
        unit->SetPosition(at.x, at.y);
        return at;
    };
    wxPoint anchor;
    if (asTable) {
        delete subject;
        m_units.push_back(table);
        anchor = place(table);
        ChooseTableStyle(table, true);
        item = table;
    } else {
        delete table;
        m_units.push_back(subject);
        ChoosePersonStyle(subject, true);
        anchor = place(subject);
        item = subject;
    }
    auto undo = std::make_unique<CUndoItem>(CUndoItem::ADDED);
    int grown = 0, marriages = 0;
    {
        // The two growers have scopes of their own: a grower's destructor drops the box index that
        // its constructor builds, so the second may start only after the first is gone.
        CTreeGrowth growth(*this, anchor, undo.get());
        grown = growth.ExpandAncestors(2, 1, item);
    }
    {
        CTreeGrowth growth(*this, anchor, nullptr);
        marriages = growth.AddParentMarriages(item, 0);
    }
    undo.reset();
    if (grown > 0 && (!asTable || marriages >= 0)) {
        m_nSpacing = 50;
        CGenerationLayout(*canvas, m_nNumbering).LayoutTree(true, true, item, 1, 1, 2);
    }

    // Measured while the zoom is still 100, since FamilyTreeZoom reckons from the full-size
    // height.
    pf::Rect bounds = item->GetBoundsDC(*canvas, 1).YUp();
    for (CZZUnit* unit : m_units)
        bounds = bounds.Union(unit->GetBoundsDC(*canvas, 1).YUp());
    const int zoom = FamilyTreeZoom(Height(bounds), shown.GetHeight());
    window.zoom = zoom;
    view->SetWindowValues(window);
    m_nZoom = zoom;
    // The tree's top-left corner to the origin, where the first page starts.
    const int dx = bounds.left < 0 ? -bounds.left : 0;
    // Only a tree reaching above or left of the origin is moved: a top of 80 gives dy -80, while a
    // top of -30 stays.
    const int dy = bounds.top > 0 ? -bounds.top : 0;
    for (CZZUnit* unit : m_units) {
        if (dx != 0 || dy != 0)
            unit->SetPositionPt(unit->GetPosition() + wxPoint(dx, dy));
        unit->SetSelection(CZZItem::Selected());
    }
    // The growers' records of moved boxes go too: building is not undone.
    DeleteAll(m_undoList);
    view->ShowWindowValues();
    // The family window is never saved: the units it deleted do not make it a changed document.
    Modify(false);
    UpdateAllScrollSizes();
    UpdateAllViews();
}

// Draws the ancestors as linked pages. The boxes grown first are only the source: the person index
// is built after them, the pages are made while it stands, and the boxes are deleted before the
// pages take their place in m_units.
void CPelloraniaDoc::BuildAncestorPages(CDataPerson* subject, int generations) {
    TreeSurface* view = GetSurface();
    if (!view || !subject)
        return;
    if (generations > kMaxAncestorGenerations) {
        ui::Message(wxString::Format(wxString::FromUTF8("Antavlan visar högst %d generationer."),
                                     kMaxAncestorGenerations));
        generations = kMaxAncestorGenerations;
    }
    ui::WaitCursor wait;
    const wxSize shown = view->GetViewSize();
    const wxPoint centre = view->GetScrollOrigin() + wxPoint(shown.GetWidth() / 2, -shown.GetHeight() / 2);
    ClearTree();

    CZZPerson* box = AddPersonBox(*subject, centre.x, centre.y);
    {
        auto undo = std::make_unique<CUndoItem>(CUndoItem::ADDED);
        {
            CTreeGrowth growth(*this, centre, undo.get());
            growth.ExpandAncestors(generations, 1, box);
        }
        CTreeGrowth growth(*this, centre, nullptr);
        growth.AddParentMarriages(box, 0);
    }

    BuildPersonIndex();
    // The list is also the queue: pages made in the inner loop are appended and get their own turn
    // later. push_back may move the storage, so pages are reached by index.
    std::vector<CZZAncPage*> pages{new CZZAncPage(this, *subject, 1)};
    for (size_t j = 0; j < pages.size(); ++j)
        for (int k = 15; k < CZZAncPage::kSlots; ++k) {
            if (pages[j]->GetSlotMark(k) == 0)
                continue;
            // The slot mark holds the zero-based index of the next page, while the constructor
            // gets one more: the second page has index 1 and is made with 2. A person in two
            // marked slots gets two pages.
            const int index = static_cast<int>(pages.size());
            auto* next = new CZZAncPage(this, pages[j]->GetSlotPerson(k), index + 1);
            next->SetFromPage(static_cast<int>(j));
            next->SetGenerationOffset(pages[j]->GetGenerationOffset() + 4);
            pages[j]->SetSlotMark(k, index);
            pages.push_back(next);
        }
    // Dropped before ClearTree, so the index does not outlive the boxes.
    DropPersonIndex();
    ClearTree();
    m_units.assign(pages.begin(), pages.end());
    UpdateAllScrollSizes();
    UpdateAllViews();
}
