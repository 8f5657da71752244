/*
 * Keeps a family tree drawing as a wxWidgets document: it owns the units, lines, definitions and
 * undo records, answers the file, selection and sheet commands, and stores the tree in a compound
 * file. Opening runs from OnOpenDocument through wxDocument to DoOpenDocument and ReadContents;
 * saving runs from SaveTree through OnSaveDocument to DoSaveDocument and WriteContents. The stream
 * is positional, so ReadContents and WriteContents must agree on the order of fields. Items are
 * held as raw pointers that the destructor frees, and views learn of changes through hints sent
 * with UpdateAllViews. The link to a database is the summary's template text, matched against the
 * titles of open databases.
 */
#include "tree/PelloraniaDoc.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <wx/app.h>
#include <wx/filename.h>

#include "core/DatabaseCommands.h"
#include "core/Log.h"
#include "core/OpenDocuments.h"
#include "database/ListDoc.h"
#include "core/Utilities.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/canvas/Picture.h"
#include "platform/storage/CompoundFile.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInterface.h"
#include "tree/BoxIndex.h"
#include "tree/DefAncPage.h"
#include "tree/DefText.h"
#include "tree/DefinitionPages.h"
#include "tree/DocSummaryInfo.h"
#include "tree/SummaryPages.h"
#include "tree/TreeArchive.h"
#include "tree/TreeDocHints.h"
#include "tree/TreeServices.h"
#include "tree/UndoItem.h"
#include "tree/TreeSurface.h"
#include "tree/UnitIndex.h"
#include "tree/ZUnitView.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZDummy.h"
#include "tree/ZZGrid.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaDoc, wxDocument);

namespace {

enum Command {
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_SELECT_ALL = 57642,
    ID_FILE_PROPERTIES = 32803,
    ID_EDIT_DEFINITIONS = 40014,
    ID_ANCESTOR_REGISTER = 60065,
};

enum Strings : unsigned {
    kIdsProperties = 32804,
    kIdsDefinitions = 32814,
    kIdsAncestors = 32816,
    kIdsFamilyWindow = 32838,
    kIdsWrongFormat = 32856,
    kIdsText = 32865,
};

// Undo records kept once the Undo command's state was refreshed.
const size_t kUndoRecords = 10;
// Definitions written by the program: three of each kind.
const size_t kDefinitionSets = 3;
// A "Contents" stream of 20,000 boxes is a few megabytes; the cap keeps a damaged size from allocating.
const size_t kMaxContentsBytes = size_t{512} << 20;
// Before the current layout a first value below this was the definition set, from it on the zoom.
const int32_t kFirstZoomLayout = 10;

// The bytes are UTF-8, so SaveTree converts them with wxString::FromUTF8 before use.
const char kTreeFilter[] = "Släktträd (*.vem)|*.vem";

// Going down from the last style to style 1, the first style that names a sex or a person set and whose sex
// (empty or one sexFits takes) and person set (empty or one of viewNames) both fit; otherwise style 0.
template <typename SexFits>
int FittingStyle(SexFits sexFits, const wxArrayString& viewNames) {
    // With five styles the order is 4, 3, 2, 1, so the higher number wins when two styles fit.
    // Style 0 is not tested, being the fallback.
    for (int s = FigureStyleCount() - 1; s >= 1; --s) {
        const wxString sex = ReadFigureStyleString(s, "sex");
        const wxString viewName = ReadFigureStyleString(s, "view");
        // A style that names neither would pass both tests below for any box and hide the lower
        // styles, so it is passed over.
        if (sex.empty() && viewName.empty())
            continue;
        if ((sex.empty() || sexFits(sex)) && (viewName.empty() || viewNames.Index(viewName) != wxNOT_FOUND))
            return s;
    }
    return 0;
}

}  // namespace

// Reading and writing share this name. A compound file without a stream of this name is reported
// as being of the wrong format.
const char CPelloraniaDoc::kContentsStream[] = "Contents";

CPelloraniaDoc::CPelloraniaDoc()
    : m_pUnitView(std::make_unique<ZUnitView>()),
      m_pLineView(std::make_unique<ZUnitView>()),
      m_sizePage(PrintablePageSize()),
      m_pSummaryInfo(std::make_unique<CDocSummaryInfo>()) {
    const int w = m_sizePage.GetWidth(), h = m_sizePage.GetHeight();
    // A page of 700 by 1000 gives -700, 1000, 1400 and -2000: heights below the origin are
    // negative in the tree's coordinates.
    m_rcExtent = pf::Rect{-w, h, 2 * w, -2 * h};
    const PrinterPage page = ApplicationPrinterPage();
    m_nOrientation = static_cast<uint16_t>(page.orientation);
    m_rcMargins = Margins{page.left, page.top, page.right, page.bottom};
    // The grid belongs to m_items from here on and is deleted with that list in the destructor.
    auto* grid = new CZZGrid(this);
    grid->m_nItemNumber = ++m_nNextItemId;
    m_items.push_back(grid);

    // clang-format off
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SaveTree(false); }, ID_FILE_SAVE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SaveTree(true); }, ID_FILE_SAVE_AS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(true); }, ID_SELECT_ALL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileProperties(); }, ID_FILE_PROPERTIES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditDefinitions(); }, ID_EDIT_DEFINITIONS);
    // These five commands stay enabled whatever the tree holds, so their handlers must cope with
    // an empty tree. The ancestor register below is asked for its state on each update instead.
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SELECT_ALL, ID_FILE_PROPERTIES, ID_EDIT_DEFINITIONS})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCreateAncestorRegister(); }, ID_ANCESTOR_REGISTER);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanCreateAncestorRegister()); },
         ID_ANCESTOR_REGISTER);
    // clang-format on
}

CPelloraniaDoc::~CPelloraniaDoc() {
    LogTreeLine("Destruct PelloraniaDoc " + GetTemplate());
    // The decode under way ends before the items that wait for it go.
    m_pPictures.reset();
    // The indexes are built over m_units, so they go before the units they refer to.
    m_pUnitIndex.reset();
    m_pPersonIndex.reset();
    DeleteAll(m_units);
    DeleteAll(m_relations);
    DeleteAll(m_undoList);
    DeleteAll(m_items);
    // Two empty lists make ReplaceDefinitions delete the current definitions and leave none
    // behind.
    ReplaceDefinitions({}, {});
    // The template can still be read here, because m_pSummaryInfo is a member and is destroyed
    // after this body has run.
    LogTreeLine("Destruct PelloraniaDoc ended " + GetTemplate());
}

// The text is the key to the tree's database: GetDatabaseDoc and GetListPerson compare it,
// ignoring case, with the titles of the open databases. It is empty when there is no summary.
wxString CPelloraniaDoc::GetTemplate() const {
    return m_pSummaryInfo ? m_pSummaryInfo->GetTemplate() : wxString();
}

// The title follows the template. Changing the text also changes which open database the title
// search finds, though a database already remembered in m_pDatabaseDoc stays remembered.
void CPelloraniaDoc::SetTemplate(const wxString& text) {
    m_pSummaryInfo->SetTemplate(text);
    m_pSummaryInfo->SetTitle(text);
}

// Must run before a database document is destroyed: GetDatabaseDoc returns the remembered pointer
// even when the list of open databases no longer has it, so a stale one would be handed out.
void CPelloraniaDoc::ForgetDatabaseDoc(CListDoc* database) {
    if (m_pDatabaseDoc == database)
        m_pDatabaseDoc = nullptr;
}

// Takes ownership of both lists and deletes the old definitions first. Pointers got earlier from
// the GetCurrent methods dangle afterwards, and the new lists must not contain a definition the
// document already holds.
void CPelloraniaDoc::ReplaceDefinitions(std::vector<CDefText*> texts, std::vector<CDefAncPage*> pages) {
    for (CDefText* definition : m_textDefinitions)
        delete definition;
    for (CDefAncPage* definition : m_ancPageDefinitions)
        delete definition;
    m_textDefinitions = std::move(texts);
    m_ancPageDefinitions = std::move(pages);
}

// Null both when nothing is dragged and when the dragged unit is not a person box.
const CDataPerson* CPelloraniaDoc::GetDraggedPerson() const {
    return dynamic_cast<const CZZPerson*>(m_pDragUnit);
}

// The hint lives on the stack, so a view may use it during the call but must not keep its address.
// The same holds for the other hints sent from this document.
void CPelloraniaDoc::UpdateAllScrollSizes() {
    TreeExtentChangedHint hint;
    UpdateAllViews(nullptr, &hint);
}

void CPelloraniaDoc::RedrawItem(CZZItem* item) {
    TreeItemChangedHint hint(item);
    UpdateAllViews(nullptr, &hint);
}

void CPelloraniaDoc::DecodePicture(const wxString& path, TreePictures::Use use,
                                   std::weak_ptr<PictureReceiver> receiver) {
    // The decoder is made at the first request, so a tree without pictures has none and
    // WaitForPictures returns at once.
    if (!m_pPictures) {
        m_pPictures = std::make_shared<TreePictures>([this] { return PictureBytes(); });
        // The window's thread hands the pictures over as it serves its events; a tree without a running
        // window (a tool, a test) hands them over in WaitForPictures.
        m_pPictures->SetWake([pictures = std::weak_ptr<TreePictures>(m_pPictures)] {
            // The queued call may run after the document has gone. It carries a weak pointer, so
            // it neither keeps the decoder alive nor touches a destroyed one.
            if (wxAppConsole* app = wxAppConsole::GetInstance())
                app->CallAfter([pictures] {
                    if (const std::shared_ptr<TreePictures> alive = pictures.lock())
                        alive->Deliver();
                });
        });
    }
    m_pPictures->Request(path, use, std::move(receiver));
}

void CPelloraniaDoc::WaitForPictures() {
    if (m_pPictures)
        m_pPictures->WaitAll();
}

// Adds up the pictures now held by picture items, person boxes and the spouse and child rows of
// tables. The sum is made afresh at each call, so no running total has to be kept in step, but a
// new kind of unit that holds pictures must be added here.
uint64_t CPelloraniaDoc::PictureBytes() const {
    uint64_t bytes = 0;
    const auto add = [&bytes](const std::unique_ptr<pf::Picture>& picture) {
        // An item whose picture is not there adds nothing.
        if (picture)
            bytes += picture->Bytes();
    };
    for (const CZZUnit* unit : m_units) {
        if (const auto* picture = dynamic_cast<const CZZPicture*>(unit)) {
            add(picture->m_pPicture);
        } else if (const auto* box = dynamic_cast<const CZZPerson*>(unit)) {
            add(box->m_pPhoto);
        } else if (const auto* table = dynamic_cast<const CZZTable*>(unit)) {
            for (const auto* rows : {&table->m_spouseRows, &table->m_childRows})
                for (const auto& row : *rows)
                    add(row->m_pPhoto);
        }
    }
    return bytes;
}

// The union starts from one page at the origin, so an empty tree still yields the page and the
// result is not smaller than that. Unit rectangles are turned to y upward before they are joined,
// to match the negative page height.
pf::Rect CPelloraniaDoc::GetItemsBounds(TreeSurface* view) {
    pf::Rect bounds{0, 0, m_sizePage.GetWidth(), -m_sizePage.GetHeight()};
    for (CZZUnit* unit : m_units)
        bounds = bounds.Union(unit->GetBoundsView(view, 1).YUp());
    return bounds;
}

// Paper of 210 by 297 with margins of 10 on every side leaves 190 by 277. The margins must be in
// place before the call and in the same unit as the paper size.
void CPelloraniaDoc::SetPrintableArea(wxSize paper) {
    m_sizePage = wxSize(paper.GetWidth() - m_rcMargins.left - m_rcMargins.right,
                        paper.GetHeight() - m_rcMargins.top - m_rcMargins.bottom);
}

// Takes over the record in either case. An empty one is deleted at once, so a caller must not use
// the pointer after this call.
void CPelloraniaDoc::AddUndo(CUndoItem* record) {
    if (record->IsEmpty())
        delete record;
    else
        m_undoList.push_back(record);
}

void CPelloraniaDoc::TrimUndoList() {
    // One call removes at most one record: 11 become 10, and with 10 or fewer nothing happens.
    if (m_undoList.size() <= kUndoRecords)
        return;
    CUndoItem* oldest = m_undoList.front();
    m_undoList.pop_front();
    delete oldest;
}

// To be called while the unit still exists, since the hint hands it to the views. Clearing
// m_pDragUnit keeps GetDraggedPerson from reading a unit that has left.
void CPelloraniaDoc::UnitLeaving(CZZUnit* unit) {
    if (m_pDragUnit == unit)
        m_pDragUnit = nullptr;
    TreeUnitLeavingHint hint(unit);
    UpdateAllViews(nullptr, &hint);
}

void CPelloraniaDoc::ChoosePersonStyle(CZZPerson* box, bool bumpRevision) {
    if (bumpRevision)
        RaiseFigureStyleRevision();
    // The sex has to match the style's letter for letter, capitals included. A box whose sex and
    // person sets fit no style gets style 0.
    box->m_nStyle = FittingStyle([box](const wxString& sex) { return sex == box->Sex; }, box->m_viewNames);
}

void CPelloraniaDoc::ChooseTableStyle(CZZTable* table, bool bumpRevision) {
    if (bumpRevision)
        RaiseFigureStyleRevision();
    // The first row stands for the whole table. A table without rows has an empty sex, which no
    // named sex equals, so just the styles that name a person set alone can fit it.
    const wxString first = table->GetRowCount() > 0 ? wxString(table->GetRow(0)->Sex) : wxString();
    // Unlike a person box, a table also takes the lower-case form: a first row with "F" fits
    // styles naming "F" or "f", while a first row with "f" does not fit "F".
    table->m_nStyle = FittingStyle(
        [&first](const wxString& sex) { return sex == first.Lower() || sex == first; }, table->m_viewNames);
}

// Number 0 can be shared by several tables, so the subject then decides. FindTable(0, 17) finds
// the table numbered 0 with subject 17, whereas FindTable(5, 17) finds table 5 whoever its subject
// is.
CZZTable* CPelloraniaDoc::FindTable(int number, int subjectId) const {
    for (CZZUnit* unit : m_units)
        if (auto* table = dynamic_cast<CZZTable*>(unit);
            table && table->m_nTableNumber == number && (number != 0 || table->m_nSubjectId == subjectId))
            return table;
    return nullptr;
}

CZZUnit* CPelloraniaDoc::FindUnit(int id, int kind) const {
    // While a box index exists its answer is final for kind 1, even when it is null; the list
    // below is not searched as well.
    if (kind == 1 && m_pBoxIndex)
        return m_pBoxIndex->FindBox(id);
    for (CZZUnit* unit : m_units) {
        // Kind 2 compares the table number. The other kinds compare the id the unit gives for that
        // kind, and IsPerson must return the same kind, so equal ids of different kinds are not
        // confused.
        if (kind == 2) {
            if (auto* table = dynamic_cast<CZZTable*>(unit); table && table->m_nTableNumber == id)
                return unit;
        } else if (unit->GetId(kind) == id && unit->IsPerson() == kind) {
            return unit;
        }
    }
    return nullptr;
}

CZZRelation* CPelloraniaDoc::FindRelation(CZZUnit* a, CZZUnit* b, int type) const {
    // Marriage lines are looked up husband first, so the two ends may be given in either order.
    // With a single end, a unit of kind "F" moves to b and a becomes null, which makes the search
    // below go through all lines of the document.
    if (type == CZZRelation::MARRIAGE && a && (b ? !CZZRelation::HusbandFirst(a, b) : a->m_strKind == "F"))
        std::swap(a, b);
    // A line of the document that ends at two units is on both units' lists, and the shorter is searched:
    // growing asks for every box it links, and a parent of thousands of children (a couple married as many
    // times, each marriage with a child) has a long list.
    const std::list<CZZRelation*>& lines = !a ? m_relations
                                           : b && b->m_relations.size() < a->m_relations.size()
                                               ? b->m_relations
                                               : a->m_relations;
    // The order of the ends counts from here on: for types other than marriage, a line from a to b
    // is not found when asked for as b to a.
    for (CZZRelation* line : lines)
        if (line->m_nType == type && line->m_pUnitA == a && line->m_pUnitB == b)
            return line;
    return nullptr;
}

// The document owns the box; the returned pointer is a loan. The person data is set before the
// style is chosen, because the choice reads the box's sex.
CZZPerson* CPelloraniaDoc::AddPersonBox(const CDataPerson& person, int x, int y) {
    auto* box = new CZZPerson(this, x, y);
    box->SetPersonData(person);
    m_units.push_back(box);
    ChoosePersonStyle(box, true);
    return box;
}

CZZRelation* CPelloraniaDoc::AddRelation(CZZUnit* a, CZZUnit* b, int type) {
    auto* line = new CZZRelation(this, a, b, type);
    // The line's constructor reports a refusal through its type. A refused line is deleted before
    // it reaches m_relations, so callers must expect null.
    if (line->m_nType == CZZRelation::REJECTED) {
        delete line;
        return nullptr;
    }
    m_relations.push_back(line);
    return line;
}

// Unlinks the selected lines, or all of them, and gathers them in a record that the caller then
// owns. Lines are reached through the units, so one that ends at two units is met at the first and
// is gone from the second's list.
std::unique_ptr<CUndoItem> CPelloraniaDoc::TakeRelationLines(bool all) {
    auto record = std::make_unique<CUndoItem>(CUndoItem::REMOVED);
    // m_pCurrentUndo points at the record just while lines are being taken. It is cleared before
    // the return, because the record's life then depends on the caller.
    m_pCurrentUndo = record.get();
    for (CZZUnit* unit : m_units) {
        // An unlinked line leaves both ends' lists: the list is walked as it was.
        const std::list<CZZRelation*> lines = unit->m_relations;
        for (CZZRelation* line : lines) {
            if (!all && !line->GetSelection())
                continue;
            // The redraw is asked for before the unlinking, while the line is still tied to its
            // ends.
            RedrawItem(line);
            line->UnlinkRelation();
            record->AddItem(line);
        }
    }
    m_pCurrentUndo = nullptr;
    return record;
}

void CPelloraniaDoc::RemoveRelationLines(bool all) {
    std::unique_ptr<CUndoItem> record = TakeRelationLines(all);
    // The record is tested before it is released, as the pointer is null afterwards. With no line
    // taken the document stays unmodified, and AddUndo deletes the empty record.
    if (!record->IsEmpty())
        Modify(true);
    AddUndo(record.release());
}

void CPelloraniaDoc::UpdateTableReferences() {
    ui::WaitCursor wait;
    // One index of the persons in tables serves all tables, which saves searching every unit again
    // for each table. A table is redrawn when its update reports more than 0.
    const TablePersons index = IndexTablePersons(m_units);
    for (CZZUnit* unit : m_units)
        if (auto* table = dynamic_cast<CZZTable*>(unit); table && table->UpdateTableReferences(&index) > 0)
            RedrawItem(table);
}

// Returns the number of units in the tree, not the number whose selection changed.
int CPelloraniaDoc::SelectAll(bool select) {
    int count = 0;
    for (CZZUnit* unit : m_units) {
        const CZZItem::Marker previous = unit->SetSelection(select ? CZZItem::Selected() : nullptr);
        // Redraws a unit when its state flips. Selecting a unit that already had a marker gives
        // true against true, so it is not drawn again.
        if ((previous != nullptr) != select)
            RedrawItem(unit);
        ++count;
    }
    return count;
}

CListDoc* CPelloraniaDoc::GetDatabaseDoc(bool firstIfNone) {
    const std::vector<CListDoc*> databases = OpenDatabaseDocuments();
    const wxString key = GetTemplate();
    // The remembered database and a title match are equally good here: whichever comes first in
    // the open list is taken, and a title match replaces the remembered one.
    for (CListDoc* database : databases) {
        if (database == m_pDatabaseDoc)
            return database;
        if (database->GetDatabaseTitle().CmpNoCase(key) == 0) {
            m_pDatabaseDoc = database;
            return database;
        }
    }
    // A database the tree was handed without a document manager around it (a tool, a test) is still open:
    // a closing database makes every tree forget it.
    if (m_pDatabaseDoc)
        return m_pDatabaseDoc;
    if (firstIfNone && !databases.empty())
        return databases.front();
    return nullptr;
}

// Null when no database document is found, so callers have to test the result before using it.
db::Connection* CPelloraniaDoc::GetConnection(bool firstIfNone) {
    CListDoc* database = GetDatabaseDoc(firstIfNone);
    return database ? database->GetConnection() : nullptr;
}

// Goes by title alone and neither uses nor changes the remembered database. The first database
// with a matching title settles the answer; a second one of the same name is not asked.
CListPerson* CPelloraniaDoc::GetListPerson(int unitId) const {
    const wxString key = GetTemplate();
    for (CListDoc* database : OpenDatabaseDocuments())
        if (database->GetDatabaseTitle().CmpNoCase(key) == 0)
            return database->GetListPerson(unitId);
    return nullptr;
}

CDefText* CPelloraniaDoc::GetCurrentTextDefinition() const {
    // With three definitions the sets 0 to 2 are valid, while -1 or 3 gives null instead of
    // reading outside the list.
    if (m_nDefinitionSet < 0 || m_nDefinitionSet >= static_cast<int>(m_textDefinitions.size()))
        return nullptr;
    return m_textDefinitions[m_nDefinitionSet];
}

CDefAncPage* CPelloraniaDoc::GetCurrentAncPageDefinition() const {
    if (m_nDefinitionSet < 0 || m_nDefinitionSet >= static_cast<int>(m_ancPageDefinitions.size()))
        return nullptr;
    return m_ancPageDefinitions[m_nDefinitionSet];
}

void CPelloraniaDoc::SetCurrentAncPageDefinition(const CDefItem& definition) {
    if (m_nDefinitionSet < 0 || m_nDefinitionSet >= static_cast<int>(m_ancPageDefinitions.size()))
        return;
    CDefAncPage* current = m_ancPageDefinitions[m_nDefinitionSet];
    // The argument may be the current definition itself, edited in place, and then nothing needs
    // copying. Otherwise the values are assigned into the existing object, so pointers to it
    // remain valid.
    if (current != &definition)
        *current = CDefAncPage(CDefAncPage::kDialogId, definition);
}

// Covers the units present at the time of the call and replaces an earlier index. ReadContents
// therefore calls it after the last unit has been read and before the first line.
void CPelloraniaDoc::BuildUnitIndex() {
    m_pUnitIndex = std::make_unique<CUnitIndex>(m_units);
}

void CPelloraniaDoc::DropUnitIndex() {
    m_pUnitIndex.reset();
}

void CPelloraniaDoc::BuildPersonIndex() {
    m_pPersonIndex = std::make_unique<CPersonBoxIndex>(m_units);
}

void CPelloraniaDoc::DropPersonIndex() {
    m_pPersonIndex.reset();
}

// As long as this index stands, FindUnit answers kind 1 from it instead of walking m_units, so it
// has to be dropped when the run of lookups is over.
void CPelloraniaDoc::BuildBoxIndex() {
    m_pBoxIndex = std::make_unique<CBoxIndex>(m_units);
}

void CPelloraniaDoc::DropBoxIndex() {
    m_pBoxIndex.reset();
}

// Null when there is no view yet or the first view is of another type. Reading and writing the
// contents both have to work without a surface.
TreeSurface* CPelloraniaDoc::GetSurface() const {
    return dynamic_cast<TreeSurface*>(GetFirstView());
}

// ---------------------------------------------------------------------------------------------------------
// New, open, save

bool CPelloraniaDoc::OnCreate(const wxString& path, long flags) {
    // For an existing file the view is put off: the flags wait in m_nWaitingViewFlags, and
    // OnOpenDocument creates the view once the tree has been read. A file that fails to open thus
    // gets no view.
    if (!path.empty() && !(flags & wxDOC_NEW) && GetDocumentTemplate()) {
        m_nWaitingViewFlags = flags;
        return true;
    }
    return wxDocument::OnCreate(path, flags);
}

bool CPelloraniaDoc::OnNewDocument() {
    std::vector<CDefText*> texts;
    std::vector<CDefAncPage*> pages;
    // The same number of each kind is made, because one index, m_nDefinitionSet, selects from both
    // lists.
    for (size_t i = 0; i < kDefinitionSets; ++i) {
        texts.push_back(new CDefText);
        // The page form: full names and full dates, as a new tree's pages are meant to show them.
        pages.push_back(new CDefAncPage(CDefAncPage::kDialogId));
    }
    ReplaceDefinitions(std::move(texts), std::move(pages));
    m_nNextItemId = 0;
    m_nDefinitionSet = 0;
    // The summary starts anew, so the author, the creation time and the editing time of this tree
    // do not mix with earlier values.
    m_pSummaryInfo = std::make_unique<CDocSummaryInfo>();
    m_pSummaryInfo->SetAuthor(DefaultAuthor());
    m_pSummaryInfo->StartEditTimer();
    m_pSummaryInfo->SetCreatedNow();
    m_pSummaryInfo->SetNumPages(1);
    m_pSummaryInfo->SetAppName("Pellorania");
    // The base names the document through its manager; a tree made without one (a tool, a test) has none.
    if (GetDocumentManager() && !wxDocument::OnNewDocument()) {
        // When the base refuses, the prepared summary is replaced by an empty one.
        m_pSummaryInfo = std::make_unique<CDocSummaryInfo>();
        return false;
    }
    return true;
}

void CPelloraniaDoc::ShowFileMessage(const wxString& text) const {
    ui::Message(text, ui::Buttons::Ok, ui::Icon::Warning);
}

bool CPelloraniaDoc::OnOpenDocument(const wxString& file) {
    m_pSummaryInfo = std::make_unique<CDocSummaryInfo>();
    m_pSummaryInfo->StartEditTimer();
    // Separates two outcomes. DoOpenDocument returns true and leaves this at 0 for a file that
    // holds no tree, which is reported here; for an unreadable or damaged file it returns false
    // after showing its own message.
    m_bSerialized = 0;
    const bool opened = wxDocument::OnOpenDocument(file);
    if (opened && !m_bSerialized)
        ui::Message(pf::LoadResourceString(kIdsWrongFormat) + ": " + file, ui::Buttons::Ok,
                    ui::Icon::Warning);
    // Reading marks the document modified as units take their places; what was read is what the file holds,
    // and a document that failed to open must close without asking to be saved.
    Modify(false);
    if (!opened || !m_bSerialized)
        return false;
    LogTreeLine(wxString::Format("Doc open %s", file));
    if (m_nWaitingViewFlags >= 0) {
        // The exchange puts -1, meaning no view is waiting, back before the view is made, so one
        // request creates one view. OnCreate stores flags just when there is a document template,
        // which the next line relies on.
        const long flags = std::exchange(m_nWaitingViewFlags, -1);
        if (!GetDocumentTemplate()->CreateView(this, flags))
            return false;
    }
    if (m_nEmbeddedItems > 0)
        ShowFileMessage(wxString::Format(
            wxString::FromUTF8("Släktträdet %s innehåller %u inbäddade objekt. De visas inte här och sparas "
                               "inte med trädet."),
            file, m_nEmbeddedItems));
    return true;
}

bool CPelloraniaDoc::DoOpenDocument(const wxString& file) {
    LoadingTreeDocumentScope loading(this);
    // A folder, a pipe or a device under the name is there, but is no file to read; a file that cannot be
    // read is named with the reason, not taken for one of another format.
    wxString unreadable;
    // Opened to learn whether and why reading fails; the descriptor is closed again and the
    // storage below opens the file by name.
    const int fd = pf::OpenRegularFile(file, &unreadable);
    if (fd < 0) {
        struct stat status;
        // Asked separately so that a missing file gets its own message. Any other failure, such as
        // a folder under the name, is shown with the reason from OpenRegularFile.
        const bool missing = ::stat(file.utf8_str(), &status) != 0 && errno == ENOENT;
        ShowFileMessage(missing ? wxString::Format(wxString::FromUTF8("Filen %s finns inte."), file)
                                : wxString::Format(wxString::FromUTF8("Släktträdet %s kan inte läsas: %s."),
                                                   file, unreadable));
        return false;
    }
    ::close(fd);
    // Logs, tells the user and returns false, so a caller can end with "return damaged(...)".
    const auto damaged = [&](const wxString& reason) {
        LogTreeLine(wxString::Format("Tree not opened: %s: %s", file, reason));
        ShowFileMessage(wxString::Format(
            wxString::FromUTF8("Släktträdet %s är skadat och kan inte öppnas.\n\n%s"), file, reason));
        return false;
    };
    // Any other file, and a compound file that holds no tree, is left unread: the caller says it is of
    // the wrong format.
    if (!pf::IsCompoundFile(file))
        return true;
    pf::CompoundFileReader storage;
    if (!storage.Open(file))
        return damaged(storage.ErrorText());
    if (!storage.HasStream(kContentsStream))
        return true;
    std::string contents;
    if (!storage.ReadStream(kContentsStream, &contents, kMaxContentsBytes))
        return damaged(storage.ErrorText());
    // From here on the file counts as a tree, and a failure is one of damage, not of format.
    m_bSerialized = 1;
    try {
        // Throws ArchiveError on a malformed stream. Units read before that point are already in
        // m_units and are deleted with the document.
        ReadContents(contents);
    } catch (const pf::ArchiveError& error) {
        return damaged(wxString::FromUTF8(error.what()));
    }
    // A file without a readable summary keeps the new one.
    m_pSummaryInfo->LoadFromStorage(&storage);
    // Needs the units in place, so it follows ReadContents.
    FitExtentToUnits();
    return true;
}

bool CPelloraniaDoc::OnSaveDocument(const wxString& file) {
    // The summary is stamped before the base class writes the file, so that the file carries the
    // new values. The editing time is added before the timer starts again; in the other order the
    // time since the last start would be lost.
    m_pSummaryInfo->SetLastSavedNow();
    m_pSummaryInfo->IncrementRevision();
    m_pSummaryInfo->SetLastAuthor(m_pSummaryInfo->GetAuthor());
    m_pSummaryInfo->AddEditTime();
    m_pSummaryInfo->StartEditTimer();
    return wxDocument::OnSaveDocument(file);
}

bool CPelloraniaDoc::DoSaveDocument(const wxString& file) {
    LoadingTreeDocumentScope loading(this);
    pf::CompoundFileWriter storage;
    storage.SetStream(kContentsStream, WriteContents());
    // An empty tree is tied to no database: its file carries no Template, while the document keeps its own.
    const wxString key = GetTemplate();
    // SaveToStorage takes the template from the summary, so the text is blanked just around that
    // call. Nothing in between changes m_units, so the second test agrees with the first and the
    // key is put back.
    if (m_units.empty())
        m_pSummaryInfo->SetTemplate(wxString());
    const bool summaryWritten = m_pSummaryInfo->SaveToStorage(&storage);
    if (m_units.empty())
        m_pSummaryInfo->SetTemplate(key);
    // The summary holds the Template, the tree's only tie to its database: without it nothing is saved.
    const wxString reason = !summaryWritten         ? wxString::FromUTF8("Sammanfattningen kan inte skrivas.")
                            : !storage.Commit(file) ? storage.ErrorText()
                                                    : wxString();
    // Commit runs only after the summary has been written, so a failed summary does not touch the
    // target file.
    if (reason.empty())
        return true;
    LogTreeLine(wxString::Format("Tree not saved: %s: %s", file, reason));
    ShowFileMessage(
        wxString::Format(wxString::FromUTF8("Släktträdet kunde inte sparas som %s.\n\n%s"), file, reason));
    return false;
}

bool CPelloraniaDoc::SaveTree(bool saveAs) {
    wxString path = GetFilename();
    // Asks for a name on Save As, when there is no name yet, or when the tree has not been saved
    // before; otherwise the tree goes straight back to its own file.
    if (saveAs || path.empty() || !GetDocumentSaved()) {
        ui::FileRequest request;
        request.save = true;
        request.wildcard = wxString::FromUTF8(kTreeFilter);
        request.defaultExtension = "vem";
        request.fileName =
            GetDocumentSaved() ? wxFileName(path).GetFullName() : GetUserReadableName() + ".vem";
        if (GetDocumentSaved())
            request.folder = wxFileName(path).GetPath();
        // Its own file is saved again; another document's is not written over.
        request.refuseTarget = [this](const wxString& target) {
            // An empty text accepts the target and any other text refuses it. SameFile compares
            // the files themselves, so the tree's own file is recognised under another spelling of
            // its path.
            return GetDocumentSaved() && pf::SameFile(target, GetFilename()) ? wxString()
                                                                             : OpenFileRefusal(target);
        };
        const ui::FileAnswer answer = ui::Get().ChooseFile(request);
        // Cancelling counts as not saved. OnSaveModified passes this false on, which keeps the
        // document open.
        if (!answer.ok)
            return false;
        path = answer.path;
        // "family" becomes "family.vem", while "family.txt" keeps the extension it was given.
        if (wxFileName(path).GetExt().empty())
            path += ".vem";
    }
    if (!OnSaveDocument(path))
        return false;
    // The new name is taken after the file has been written, so a failed Save As leaves the
    // document tied to its former file.
    SetTitle(wxFileName(path).GetFullName());
    SetFilename(path, true);
    AddToRecentFiles(path);
    return true;
}

// Returning true lets the document close, and false keeps it open.
bool CPelloraniaDoc::OnSaveModified() {
    // A tree whose template is this resource text is closed without a question, and its changes
    // are dropped.
    if (GetTemplate() == pf::LoadResourceString(kIdsFamilyWindow))
        Modify(false);
    if (!IsModified())
        return true;
    const ui::Answer answer = ui::Message(
        wxString::Format(wxString::FromUTF8("Vill du spara ändringarna i %s?"), GetUserReadableName()),
        ui::Buttons::YesNoCancel, ui::Icon::Question);
    if (answer == ui::Answer::Cancel)
        return false;
    if (answer == ui::Answer::No) {
        // Clearing the mark keeps a later check from asking the same question again.
        Modify(false);
        return true;
    }
    // The document may close only if the save succeeds; a cancelled file dialog or a write error
    // keeps it open.
    return SaveTree(false);
}

// ---------------------------------------------------------------------------------------------------------
// The "Contents" stream

std::string CPelloraniaDoc::WriteContents() const {
    pf::ArchiveWriter ar;
    const TreeSurface* surface = GetSurface();
    // Zoom and page lock come from the view. Without a surface the default values are written.
    const TreeSurface::WindowValues window =
        surface ? surface->GetWindowValues() : TreeSurface::WindowValues{};
    // The marker tells ReadContents that the full header follows; without it the next values would
    // be taken for an earlier layout.
    ar.WriteInt(kContentsMarker);
    ar.WriteInt(window.zoom);
    ar.WriteInt(window.printerZoom);
    ar.WriteWord(m_nOrientation);
    ar.WriteInt(m_rcMargins.left);
    ar.WriteInt(m_rcMargins.top);
    ar.WriteInt(m_rcMargins.right);
    ar.WriteInt(m_rcMargins.bottom);
    ar.WriteInt(m_sizePage.GetWidth());
    ar.WriteInt(m_sizePage.GetHeight());
    ar.WriteInt(window.lockPage);
    ar.WriteInt(m_nDefinitionSet);
    ar.WriteString(m_strMediaFolder);
    ar.WriteCount(static_cast<uint32_t>(m_textDefinitions.size()));
    for (const CDefText* definition : m_textDefinitions)
        ar.WriteObject(definition);
    ar.WriteCount(static_cast<uint32_t>(m_ancPageDefinitions.size()));
    for (const CDefAncPage* definition : m_ancPageDefinitions)
        ar.WriteObject(definition);
    // Units go before lines, because the reader looks up the ends of a line among the units
    // already read.
    ar.WriteCount(static_cast<uint32_t>(m_units.size()));
    for (const CZZUnit* unit : m_units)
        ar.WriteObject(unit);
    ar.WriteCount(static_cast<uint32_t>(m_relations.size()));
    for (const CZZRelation* line : m_relations)
        ar.WriteObject(line);
    ar.WriteDword(0);  // embedded objects: none here
    return ar.Bytes();
}

void CPelloraniaDoc::ReadContents(const std::string& bytes) {
    LoadingTreeDocumentScope loading(this);
    pf::ArchiveReader ar(bytes, &TreeArchiveClasses());
    TreeSurface* surface = GetSurface();
    const int32_t first = ar.ReadInt();
    // The first value selects one of three layouts. A 2 is the definition set, with the media
    // folder next; a 75 is the zoom for screen and printer, followed by page lock and definition
    // set; kContentsMarker brings the full header. The marker must not be below kFirstZoomLayout,
    // or its branch could not be reached.
    if (first < kFirstZoomLayout) {
        m_nDefinitionSet = first;
    } else {
        m_nZoom = m_nPrinterZoom = first;
        if (first == kContentsMarker) {
            m_nZoom = ar.ReadInt();
            m_nPrinterZoom = ar.ReadInt();
            m_nOrientation = ar.ReadWord();
            m_rcMargins.left = ar.ReadInt();
            m_rcMargins.top = ar.ReadInt();
            m_rcMargins.right = ar.ReadInt();
            m_rcMargins.bottom = ar.ReadInt();
            // Width and height are read into variables first, since C++ leaves the order in which
            // constructor arguments are evaluated open and the two could be swapped.
            const int width = ar.ReadInt();
            const int height = ar.ReadInt();
            m_sizePage = wxSize(width, height);
            ProgramPrintOrientation(m_nOrientation);
        }
        m_bLockPage = ar.ReadInt();
        m_nDefinitionSet = ar.ReadInt();
        // When a file is opened the view may not exist yet; the document's own fields then keep
        // the values.
        if (surface)
            surface->SetWindowValues({m_nZoom, m_nPrinterZoom, m_bLockPage});
    }
    m_strMediaFolder = ar.ReadString();

    // Each object takes at least its two-byte tag.
    std::vector<std::unique_ptr<CDefText>> texts;
    // Objects are held by unique_ptr while reading, so an ArchiveError halfway frees them and
    // leaves the document's current definitions untouched. An empty object is skipped.
    for (uint32_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (auto definition = ar.ReadOwnedObject<CDefText>({&CDefText::s_class}))
            texts.push_back(std::move(definition));
    std::vector<std::unique_ptr<CDefAncPage>> pages;
    for (uint32_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (auto definition = ar.ReadOwnedObject<CDefAncPage>({&CDefAncPage::s_class}))
            pages.push_back(std::move(definition));
    // A file with fewer definitions than the program writes gets new ones, and its index stays inside.
    while (texts.size() < kDefinitionSets)
        texts.push_back(std::make_unique<CDefText>());
    while (pages.size() < kDefinitionSets)
        pages.push_back(std::make_unique<CDefAncPage>());
    std::vector<CDefText*> ownedTexts;
    for (auto& definition : texts)
        ownedTexts.push_back(definition.release());
    std::vector<CDefAncPage*> ownedPages;
    for (auto& definition : pages)
        ownedPages.push_back(definition.release());
    // Ownership passes to the document here, after both lists have been read and filled up.
    ReplaceDefinitions(std::move(ownedTexts), std::move(ownedPages));
    // Both lists now have at least three entries, so lastSet is 2 or more and the clamp has a
    // valid range: with three of each, 7 becomes 2 and -1 becomes 0.
    const int lastSet = static_cast<int>(std::min(m_textDefinitions.size(), m_ancPageDefinitions.size())) - 1;
    m_nDefinitionSet = std::clamp(m_nDefinitionSet, 0, lastSet);

    for (uint32_t i = 0, n = ar.ReadCount(2); i < n; ++i) {
        std::unique_ptr<CZZUnit> unit =
            ar.ReadOwnedObject<CZZUnit>({&CZZPerson::s_class, &CZZTable::s_class, &CZZText::s_class,
                                         &CZZPicture::s_class, &CZZDummy::s_class, &CZZAncPage::s_class});
        if (!unit)
            continue;
        // An unreadable picture is left out of the tree, and the unique_ptr deletes it at the end
        // of this pass.
        if (auto* picture = dynamic_cast<CZZPicture*>(unit.get()); picture && picture->IsUnreadable())
            continue;
        m_units.push_back(unit.release());
    }

    // The lines find their ends through an index of the units, built once for all of them.
    BuildUnitIndex();
    // The destructor drops the index on leaving the function, also when reading a line throws, so
    // an index over these units does not outlive the loading.
    struct DropIndex {
        CPelloraniaDoc* doc;
        ~DropIndex() { doc->DropUnitIndex(); }
    } dropIndex{this};
    for (uint32_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (std::unique_ptr<CZZRelation> line = ar.ReadOwnedObject<CZZRelation>({&CZZRelation::s_class}))
            m_relations.push_back(line.release());

    // The Windows program's embedded objects follow; their records cannot be read here.
    m_nEmbeddedItems = ar.Remaining() >= 4 ? ar.ReadDword() : 0;
}

void CPelloraniaDoc::FitExtentToUnits() {
    if (m_units.empty())
        return;
    // The limits start at 0, so the origin is part of the range. Units at (50, -30) and (400, 200)
    // give the corners (0, 200) and (400, -30).
    int minX = 0, maxY = 0, maxX = 0, minY = 0;
    for (const CZZUnit* unit : m_units) {
        const wxPoint p = unit->GetPosition();
        minX = std::min(minX, p.x);
        maxY = std::max(maxY, p.y);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
    }
    // The last unit is borrowed as a probe: it is moved to the two outer corners so that both pass
    // through SetPosition, and then put back. Without the final call it would stay in a corner.
    CZZUnit* last = m_units.back();
    const wxPoint own = last->GetPosition();
    last->SetPosition(minX, maxY);
    last->SetPosition(maxX, minY);
    last->SetPosition(own.x, own.y);
}

// ---------------------------------------------------------------------------------------------------------
// Sheets

void CPelloraniaDoc::OnFileProperties() {
    wxView* view = GetFirstView();
    ui::PropertySheet sheet(view ? view->GetFrame() : nullptr, pf::LoadResourceString(kIdsProperties));
    UseSwedishButtonLabels(sheet);
    // The pages work on copies of the summary values, so cancelling the sheet leaves the document
    // as it was.
    SummaryFields summary;
    summary.Fill(*m_pSummaryInfo, ReadPageShowFlags());
    StatisticsFields statistics;
    statistics.Fill(*m_pSummaryInfo);
    CSummPage* summaryPage = CSummPage::Create(sheet.GetBookCtrl(), summary);
    CPropPage* statisticsPage = CPropPage::Create(sheet.GetBookCtrl(), statistics);
    if (!summaryPage || !statisticsPage)
        return;
    sheet.AddPage(summaryPage, "Sammandrag");
    sheet.AddPage(statisticsPage, "Statistik");
    if (sheet.Run("FileProperties") != wxID_OK)
        return;
    // Only the first page is written back; the statistics are shown but not applied.
    summaryPage->m_fields.Apply(*m_pSummaryInfo);
    WritePageShowFlags(summaryPage->m_fields.flags);
    UpdateAllViews();
    Modify(true);
}

void CPelloraniaDoc::OnEditDefinitions() {
    CDefText* text = GetCurrentTextDefinition();
    CDefAncPage* page = GetCurrentAncPageDefinition();
    if (!text || !page)
        return;
    wxView* view = GetFirstView();
    ui::PropertySheet sheet(view ? view->GetFrame() : nullptr, pf::LoadResourceString(kIdsDefinitions));
    UseSwedishButtonLabels(sheet);
    // Set before the page is created, so that CDefItemPage::Create is handed the definition with
    // the mark already on it.
    text->m_bReadOnly = 1;
    // The pages receive the definitions themselves and not copies, which is why no step to apply
    // values follows the sheet.
    CDefItemPage* textPage = CDefItemPage::Create(sheet.GetBookCtrl(), text);
    CDefItemPage* ancestorPage = CDefItemPage::Create(sheet.GetBookCtrl(), page);
    if (!textPage || !ancestorPage)
        return;
    sheet.AddPage(textPage, pf::LoadResourceString(kIdsText));
    sheet.AddPage(ancestorPage, pf::LoadResourceString(kIdsAncestors));
    if (sheet.Run("EditDefinitions") != wxID_OK)
        return;
    // Reached on OK alone, so closing the sheet any other way does not mark the tree as modified
    // from here.
    Modify(true);
    UpdateAllViews();
}
