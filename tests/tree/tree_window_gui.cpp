// The tree view's drops, copies and printed pages: persons dropped from a person list, the picture of the
// selection, and the PDF pages of a print job.
#include <gtest/gtest.h>
#include <cstdio>
#include <algorithm>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "person/PersonDoc.h"
#include "platform/canvas/PdfPrint.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeClipboard.h"
#include "tree/TreePrintout.h"
#include "tree/UndoItem.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// A tree in a view without a window (the document goes with its last view), and a database "Anna" with
// persons 1..8 whose person list can drag them.
class TreeWindowTest : public tree_test::TreeWithDatabase {
protected:
    TreeWindowTest() { view.SetPageRectAt(1, -1); }

    void OpenDatabase() {
        const wxString path = home.File("Anna.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'Annas släkt'");
            for (int id = 1; id <= 8; ++id)
                c.Execute(
                    "INSERT INTO Units (UnitId, Tag, Sex, Surname, GivenName) VALUES (?, 'INDI', ?, ?, "
                    "'Eva')",
                    {id, wxString(id % 2 ? "M" : "F"), wxString::Format("Berg%d", id)});
        }
        ASSERT_TRUE(database.OnOpenDocument(path));
        database.QueryPersons();
    }
    std::vector<CListPerson*> Rows(std::initializer_list<int> ids) {
        std::vector<CListPerson*> rows;
        for (int id : ids)
            rows.push_back(database.GetListPerson(id));
        return rows;
    }
    wxPoint Device(wxPoint logical) const {
        return view.LogicalToDevice(pf::Rect{logical.x, logical.y, logical.x, logical.y}).GetTopLeft();
    }
    // A drop from the person list at a logical point, as the list's drag runs it.
    void Drop(std::initializer_list<int> ids, wxPoint at) {
        RunListDrag(database, Rows(ids), 0, [&] { view.OnDrop(Device(at)); });
    }
    std::vector<wxPoint> Places() const {
        std::vector<wxPoint> places;
        for (CZZUnit* unit : doc.m_units)
            places.push_back(unit->GetPosition());
        return places;
    }
};

}  // namespace

TEST_F(TreeWindowTest, DroppedPersonsFillASquareGridAndNameAnUnnamedTree) {
    OpenDatabase();
    Drop({1, 2, 3, 4, 5}, wxPoint(1000, -1000));
    ASSERT_EQ(doc.m_units.size(), 5u);
    const std::vector<wxPoint> at = Places();
    const wxPoint first = at[0];
    EXPECT_NEAR(first.x, 1000, 10);
    EXPECT_NEAR(first.y, -1000, 10);
    // Three to a row: the second row starts under the first box.
    EXPECT_EQ(at[1].y, first.y);
    EXPECT_EQ(at[2].y, first.y);
    EXPECT_GT(at[1].x, first.x);
    EXPECT_GT(at[2].x, at[1].x);
    EXPECT_EQ(at[3].x, first.x);
    EXPECT_LT(at[3].y, first.y);
    EXPECT_EQ(at[4], wxPoint(at[1].x, at[3].y));
    EXPECT_EQ(static_cast<CZZPerson*>(doc.m_units.back())->Surname, "Berg5");

    EXPECT_EQ(doc.GetTemplate(), "Anna");
    EXPECT_EQ(doc.GetSummaryInfo()->GetTitle(), "Familj");
    EXPECT_EQ(doc.GetSummaryInfo()->GetComments(), wxString::FromUTF8("Annas släkt"));
    ASSERT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::ADDED);
    EXPECT_TRUE(script->Messages().empty());

    // The drop is undone as a whole.
    view.OnEditUndo();
    EXPECT_TRUE(doc.m_units.empty());
}

TEST_F(TreeWindowTest, PersonsAlreadyInTheTreeTakeNoPlaceAndAreNamedOnce) {
    OpenDatabase();
    Drop({6}, wxPoint(5000, -5000));
    script->ExpectMessage(ui::Answer::Ok, "Personen (personerna) finns redan");
    Drop({1, 6, 2, 3}, wxPoint(1000, -1000));
    ASSERT_EQ(doc.m_units.size(), 4u);
    std::vector<wxPoint> at = Places();
    at.erase(at.begin());
    // A grid two wide: the three new boxes take its first three places.
    EXPECT_EQ(at[1].y, at[0].y);
    EXPECT_GT(at[1].x, at[0].x);
    EXPECT_EQ(at[2].x, at[0].x);
    EXPECT_LT(at[2].y, at[0].y);
    EXPECT_EQ(script->Messages().size(), 1u);
}

TEST_F(TreeWindowTest, OnlyTheTreesOwnDatabaseAndOnlyAPersonListMayDrop) {
    OpenDatabase();
    doc.GetSummaryInfo()->SetTemplate("Familj");
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Fönstret  godkänner bara personer från databasen Familj"));
    Drop({1, 2}, wxPoint(1000, -1000));
    EXPECT_TRUE(doc.m_units.empty());

    // A person editor's drag brings nothing, whatever its database.
    doc.GetSummaryInfo()->SetTemplate("Anna");
    CPersonDoc editor;
    app.m_pDragSourceDoc = &editor;
    database.m_dragPersons = Rows({1});
    view.OnDrop(Device(wxPoint(1000, -1000)));
    app.m_pDragSourceDoc = nullptr;
    EXPECT_TRUE(doc.m_units.empty());
    EXPECT_EQ(script->Messages().size(), 1u);
}

namespace {

struct AcceptingClipboard : BitmapClipboard {
    bool Open() override { return true; }
    bool Empty() override { return true; }
    bool SetBitmap(const wxBitmap& b) override {
        bitmap = b;
        return true;
    }
    void Close() override {}
    wxBitmap bitmap;
};

}  // namespace

TEST_F(TreeWindowTest, CopyMakesThePictureAndCutDeletesWhatWasCopied) {
    tree_test::Box* box = tree_test::AddBox(doc, 1000, -1000, "M", 1);
    tree_test::AddBox(doc, 3000, -3000, "M", 2);
    box->SetSelection(CZZItem::Selected());
    // The selected box's bounds (220 × 120 with its margin) and 50 units more, at 96 dots per inch.
    const CopyPlan plan = view.PlanCopy();
    EXPECT_EQ(plan.logical, wxSize(270, 170));
    EXPECT_EQ(plan.pixels, wxSize(270 * 96 / 254, 170 * 96 / 254));

    auto* clipboard = new AcceptingClipboard;
    std::unique_ptr<BitmapClipboard> previous =
        InstallBitmapClipboard(std::unique_ptr<BitmapClipboard>(clipboard));
    view.OnEditCopy();
    EXPECT_EQ(clipboard->bitmap.GetSize(), plan.pixels);
    EXPECT_EQ(doc.m_units.size(), 2u);

    // F4: a cut is a delete, and the tree is modified by it.
    doc.Modify(false);
    view.OnEditCut();
    InstallBitmapClipboard(std::move(previous));
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::REMOVED);
}

TEST_F(TreeWindowTest, APictureThatCannotBeMadeIsReportedWithItsSize) {
    CopyPlan plan = PlanCopySize(pf::Rect{0, 0, 1000, -100}, 100, 96);
    plan.pixels = wxSize(40000, 500);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("40000 × 500"));
    EXPECT_FALSE(view.RenderCopy(plan).IsOk());
}

namespace {

int PdfPages(const wxString& path) {
    wxArrayString output, errors;
    if (wxExecute("pdfinfo " + path, output, errors, wxEXEC_SYNC) != 0)
        return -1;
    for (const wxString& line : output)
        if (line.StartsWith("Pages:"))
            return wxAtoi(line.Mid(6).Trim(false));
    return -1;
}

wxString PdfText(const wxString& path) {
    wxArrayString output, errors;
    wxExecute("pdftotext " + path + " -", output, errors, wxEXEC_SYNC);
    wxString text;
    for (const wxString& line : output)
        text += line + "\n";
    return text;
}

// The pages of a PDF as grey pictures, file bytes each.
std::vector<std::string> PdfPictures(const wxString& path, const wxString& folder) {
    wxArrayString output, errors;
    const wxString prefix = folder + "/page";
    if (wxExecute("pdftoppm -r 30 -gray " + path + " " + prefix, output, errors, wxEXEC_SYNC) != 0)
        return {};
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "page*.pgm", wxDIR_FILES);
    pictures.Sort();
    std::vector<std::string> pages;
    for (const wxString& picture : pictures) {
        pages.push_back(testing_support::ReadFileBytes(picture));
        wxRemoveFile(picture);
    }
    return pages;
}

// Per page of a PDF whether anything is drawn on it, looked at pixel by pixel.
std::vector<bool> PdfPagesWithInk(const wxString& path, const wxString& folder) {
    std::vector<bool> ink;
    for (const std::string& bytes : PdfPictures(path, folder)) {
        // "P5", width, height and the greatest value, each followed by one white-space byte.
        size_t at = 0;
        for (int field = 0; field < 4 && at != std::string::npos; ++field)
            at = bytes.find_first_of(" \n", bytes.find_first_not_of(" \n", at));
        const std::string pixels = at == std::string::npos ? std::string() : bytes.substr(at + 1);
        ink.push_back(std::any_of(pixels.begin(), pixels.end(),
                                  [](char pixel) { return static_cast<unsigned char>(pixel) < 200; }));
    }
    return ink;
}

// A grey picture of a PDF page: its size and a pixel per byte, row by row.
struct GreyPage {
    int width = 0, height = 0;
    std::string pixels;
    bool InkIn(int left, int right, int top, int bottom) const {
        for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(width, right); ++x)
                if (static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 200)
                    return true;
        return false;
    }
};

std::vector<GreyPage> PdfGreyPages(const wxString& path, const wxString& folder, int dotsPerInch) {
    wxArrayString output, errors;
    const wxString prefix = folder + "/grey";
    std::vector<GreyPage> pages;
    if (wxExecute(wxString::Format("pdftoppm -r %d -gray ", dotsPerInch) + path + " " + prefix, output,
                  errors, wxEXEC_SYNC) != 0)
        return pages;
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "grey*.pgm", wxDIR_FILES);
    pictures.Sort();
    for (const wxString& picture : pictures) {
        const std::string bytes = testing_support::ReadFileBytes(picture);
        wxRemoveFile(picture);
        GreyPage page;
        int maxValue = 0, header = 0;
        if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maxValue, &header) == 3)
            page.pixels = bytes.substr(static_cast<size_t>(header) + 1);
        pages.push_back(page);
    }
    return pages;
}

}  // namespace

// Nine generations of ancestors make a wall chart whose cells between the boxes hold only the lines that
// join them; without those sheets the assembled chart has gaps in its lines.
TEST_F(TreeWindowTest, ASheetCrossedOnlyByALinePrints) {
    // A4 inside the margins: cells of 1700 × 2470. The father's box in cell (0,0), his child's in (2,-1):
    // the line between them runs through cells (1,0) and (2,0), which hold no box.
    doc.SetPrintableArea(wxSize(2100, 2970));
    tree_test::Box* father = tree_test::AddBox(doc, 100, -100, "M", 1);
    tree_test::Box* child = tree_test::AddBox(doc, 2 * 1700 + 100, -2470 - 100, "M", 2);
    ASSERT_NE(doc.AddRelation(father, child, CZZRelation::FATHER), nullptr);
    // No header texts: what a sheet shows is what its cell holds.
    app.m_bShowPageNumber = 0;
    app.m_bShowInputDate = 0;

    CTreePrintout probe(&view, "Berg");
    probe.SetPageSizeMM(210, 297);
    probe.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    probe.GetPageInfo(&minPage, &maxPage, &from, &to);
    probe.OnEndPrinting();
    EXPECT_EQ(maxPage, 4);

    const wxString printed = home.File("line.pdf");
    {
        CTreePrintout printout(&view, "Berg");
        ASSERT_TRUE(pf::PrintToPdf(printout, printed, wxSize(210, 297), 150));
    }
    EXPECT_EQ(PdfPages(printed), 4);
    for (const GreyPage& page : PdfGreyPages(printed, home.Path(), 150))
        EXPECT_TRUE(page.InkIn(0, page.width, 0, page.height));
}

// Ancestor pages stand one to a cell, 2 units inside its edges. A sheet shows its own page only: the next
// page's frame, 2 units past the cell's edge, must not show as a sliver along the sheet's edge.
TEST_F(TreeWindowTest, AnAncestorPageSheetShowsNoSliverOfTheNextPage) {
    doc.SetPrintableArea(wxSize(2100, 2970));
    for (int column = 1; column <= 2; ++column) {
        auto* page = new CZZAncPage;
        page->m_pDocument = &doc;
        page->m_nPageColumn = column;
        doc.m_units.push_back(page);
    }
    const wxString printed = home.File("antavla.pdf");
    {
        CTreePrintout printout(&view, "Berg");
        ASSERT_TRUE(pf::PrintToPdf(printout, printed, wxSize(210, 297), 300));
    }
    ASSERT_EQ(PdfPages(printed), 2);
    const std::vector<GreyPage> pages = PdfGreyPages(printed, home.Path(), 150);
    ASSERT_EQ(pages.size(), 2u);
    // The printable area in pixels of 150 to the inch, from the document's margins in 0.1 mm.
    const auto px = [](int tenths) { return tenths * 150 / 254; };
    const wxSize cell = view.GetPrinterPageSize();
    const int left = px(doc.m_rcMargins.left), right = px(doc.m_rcMargins.left + cell.GetWidth());
    const int top = px(doc.m_rcMargins.top), bottom = px(doc.m_rcMargins.top + cell.GetHeight());
    for (const GreyPage& page : pages) {
        EXPECT_TRUE(page.InkIn(left, right, top, bottom));
        EXPECT_FALSE(page.InkIn(right + 1, right + 40, top, bottom));
        EXPECT_FALSE(page.InkIn(left - 40, left - 1, top, bottom));
    }
}

// The references to continuation pages stand right of the last column, at the sheet's edge: each is printed
// whole inside the sheet's printable area, however many digits its number has.
TEST_F(TreeWindowTest, AnAncestorPagesContinuationReferencesPrintWhole) {
    LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                  testing_support::BuildDataDir() + "/Types.txt");
    doc.SetPrintableArea(wxSize(2100, 2970));
    auto* page = new CZZAncPage;
    page->m_pDocument = &doc;
    page->m_nPageColumn = 1;
    for (int slot = 15; slot <= 30; ++slot)
        page->SetSlotMark(slot, slot % 2 ? 1 : slot + 3);  // "Tavla 2" beside "Tavla 19" and longer ones
    doc.m_units.push_back(page);
    const wxString printed = home.File("referenser.pdf");
    {
        CTreePrintout printout(&view, "Berg");
        ASSERT_TRUE(pf::PrintToPdf(printout, printed, wxSize(210, 297), 300));
    }
    // Every word with its box in points (pdftotext -bbox: one <word xMin= yMin= xMax= yMax=> per word).
    wxArrayString output, errors;
    ASSERT_EQ(wxExecute("pdftotext -bbox " + printed + " -", output, errors, wxEXEC_SYNC), 0);
    const double right = (doc.m_rcMargins.left + view.GetPrinterPageSize().GetWidth()) * 72.0 / 254;
    int references = 0;
    wxString numbers;
    for (size_t i = 0; i < output.size(); ++i) {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        if (std::sscanf(output[i].utf8_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                        &xMin, &yMin, &xMax, &yMax) != 4)
            continue;
        const wxString word = output[i].AfterFirst('>').BeforeFirst('<');
        EXPECT_LE(xMax, right) << word << " from " << xMin;
        // The table line at the left edge reads "Tavla 1" too.
        if (word == "Tavla" && xMin > right / 2 && i + 1 < output.size()) {
            ++references;
            numbers += output[i + 1].AfterFirst('>').BeforeFirst('<') + " ";
        }
    }
    EXPECT_EQ(references, 16);
    EXPECT_EQ(numbers, "2 20 2 22 2 24 2 26 2 28 2 30 2 32 2 34 ") << numbers;
}

TEST_F(TreeWindowTest, APrintedTreeHasASheetPerCellWithUnitsAndThePreviewShowsThem) {
    // A4 inside the margins: cells of 1700 × 2470.
    doc.SetPrintableArea(wxSize(2100, 2970));
    tree_test::AddBox(doc, 100, -100, "M", 1);
    tree_test::AddBox(doc, 2 * 1700 + 100, -2470 - 100, "M", 2);
    doc.GetSummaryInfo()->SetTitle("Familjen Berg");
    app.m_bShowPageNumber = 1;
    app.m_bShowPageCoordinates = 1;

    // Only the sheets with boxes are announced: a printer makes a sheet for every page it is told of.
    for (const bool preview : {false, true}) {
        CTreePrintout printout(&view, "Berg", preview);
        printout.SetPageSizeMM(210, 297);
        printout.OnPreparePrinting();
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(std::make_pair(minPage, maxPage), std::make_pair(1, 2));
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(1, 2));
        EXPECT_FALSE(printout.HasPage(3));
        printout.OnEndPrinting();
    }

    const wxString printed = home.File("printed.pdf"), previewed = home.File("preview.pdf");
    {
        CTreePrintout printout(&view, "Berg");
        ASSERT_TRUE(pf::PrintToPdf(printout, printed, wxSize(210, 297), 150));
    }
    const PageGrid grid = view.GetPageGrid();
    EXPECT_EQ(grid.Count(), 6);
    {
        CTreePrintout printout(&view, "Berg", true);
        ASSERT_TRUE(pf::PrintToPdf(printout, previewed, wxSize(210, 297), 150));
    }
    EXPECT_EQ(PdfPages(printed), 2);
    EXPECT_EQ(PdfPages(previewed), 2);
    EXPECT_EQ(PdfPagesWithInk(printed, home.Path()), (std::vector<bool>{true, true}));
    // The preview is the print, pixel for pixel: no grid, and the same clip.
    EXPECT_EQ(PdfText(previewed), PdfText(printed));
    EXPECT_EQ(PdfPictures(previewed, home.Path()), PdfPictures(printed, home.Path()));

    // The headers read upright: the title and the page numbers with their cells.
    const wxString text = PdfText(printed);
    EXPECT_TRUE(text.Contains("Familjen Berg")) << text;
    EXPECT_TRUE(text.Contains("1 (0,0)")) << text;
    EXPECT_TRUE(text.Contains("6 (2,-1)")) << text;
    // The job put the view's scroll position back.
    EXPECT_EQ(view.m_ptOrigin, wxPoint(0, 0));
}

TEST_F(TreeWindowTest, ATreeInFrontShowsItsOwnStatusText) {
    // Whatever another tab left in the pane ("29 Rader" of a list), a tree brings its own text along.
    ui::Get().SetStatusText("29 Rader", 1);
    view.OnActivateView(true, &view, nullptr);
    EXPECT_EQ(script->StatusTexts().back(), "Origo in (0,0)");
    doc.m_bShowOrigin = 0;
    view.OnActivateView(true, &view, nullptr);
    EXPECT_EQ(script->StatusTexts().back(), "");
}
