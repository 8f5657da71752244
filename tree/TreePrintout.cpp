/*
 * Prints and previews a tree view, and lets the user set up its page. wxWidgets drives the
 * printout: OnPreparePrinting has the view list the grid pages to print, the page range and
 * HasPage are answered from that list, and OnPrintPage has the view draw one of them at the scale
 * of the DC given. Page setup writes the orientation, margins and page size to the document, while
 * preview and print start from a copy of the program's printer data.
 */
#include "tree/TreePrintout.h"

#include <wx/cmndata.h>
#include <wx/generic/prntdlgg.h>
#include <wx/paper.h>

#include "core/PrintSettings.h"
#include "core/ProgramCommands.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowPlacement.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeServices.h"

namespace {

// The smallest margins the page setup takes, in millimetres.
const wxPoint kMinMarginTopLeft(5, 12);
const wxPoint kMinMarginBottomRight(5, 5);

// A copy, so that a dialog can change it without touching the program's settings; A4 is filled in
// when no paper is chosen.
wxPrintData ApplicationPrintData() {
    wxPrintData printer;
    if (const wxPrintData* program = ProgramPrintData())
        printer = *program;
    if (printer.GetPaperId() == wxPAPER_NONE)
        printer.SetPaperId(wxPAPER_A4);
    return printer;
}

}  // namespace

// The paper database gives tenths of a millimetre, the printer data whole millimetres, hence the
// factor 10 for a paper the database lacks. A4 is 2100 x 2970 upright and 2970 x 2100 in
// landscape.
wxSize PaperSizeOf(const wxPrintData& printer) {
    wxSize paper;
    if (wxThePrintPaperDatabase)
        if (wxPrintPaperType* type = wxThePrintPaperDatabase->FindPaperType(printer.GetPaperId()))
            paper = type->GetSize();
    if (paper.x <= 0 || paper.y <= 0)
        paper = printer.GetPaperSize() * 10;
    if (paper.x <= 0 || paper.y <= 0)
        return wxSize();
    return printer.GetOrientation() == wxLANDSCAPE ? wxSize(paper.y, paper.x) : paper;
}

CTreePrintout::CTreePrintout(CPelloraniaView* view, const wxString& title, bool preview)
    : wxPrintout(title), m_pView(view), m_bPreview(preview) {}

// Runs before wxWidgets asks for the page range, which is counted from the list filled here. The
// view is given tenths of a millimetre.
void CTreePrintout::OnPreparePrinting() {
    int w = 0, h = 0;
    GetPageSizeMM(&w, &h);
    m_pages = m_pView->PreparePrinting(wxSize(w * 10, h * 10));
}

void CTreePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = static_cast<int>(m_pages.size());
}

void CTreePrintout::OnBeginPrinting() {
    m_pView->BeginPrinting();
}

// Sheets count from 1, the list from 0: with grid pages 1, 2 and 5 to print, sheet 3 is
// m_pages[2], grid page 5, and there is no sheet 4.
bool CTreePrintout::HasPage(int page) {
    return page >= 1 && page <= static_cast<int>(m_pages.size());
}

bool CTreePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    int ppiX = 0, ppiY = 0, pageWidth = 0, pageHeight = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&pageWidth, &pageHeight);
    // A preview draws the page on a smaller DC than the printer's page.
    const wxSize size = dc->GetSize();
    // A 4960 pixel page at 600 dpi shown on a DC 1240 pixels wide gives 0.25, so the view draws at
    // 150 dpi. An unknown size leaves the scale at 1.
    const double fx = size.x > 0 && pageWidth > 0 ? static_cast<double>(size.x) / pageWidth : 1.0;
    const double fy = size.y > 0 && pageHeight > 0 ? static_cast<double>(size.y) / pageHeight : 1.0;
    const wxRect paper = GetPaperRectPixels();
    CPelloraniaView::PrintGeometry geometry;
    geometry.dpiX = ppiX * fx;
    geometry.dpiY = ppiY * fy;
    geometry.paperOffset = wxPoint(static_cast<int>(paper.x * fx), static_cast<int>(paper.y * fy));
    geometry.preview = Previewing();
    if (!HasPage(page))
        return false;
    m_pView->PrintPage(*dc, m_pages[page - 1], geometry);
    return true;
}

void CTreePrintout::OnEndPrinting() {
    m_pView->EndPrinting();
}

// ---------------------------------------------------------------------------------------------------------
// The view's print commands

void CPelloraniaView::OnFilePageSetup() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // Comes before ApplicationPrintData copies the program's settings, so that the dialog can
    // start from this document's orientation.
    ProgramPrintOrientation(doc->m_nOrientation);
    wxPageSetupDialogData data(ApplicationPrintData());
    data.EnablePrinter(false);
    data.EnableMargins(true);
    data.SetDefaultMinMargins(false);
    data.SetMinMarginTopLeft(kMinMarginTopLeft);
    data.SetMinMarginBottomRight(kMinMarginBottomRight);
    // The document's margins are tenths of a millimetre, the dialog's millimetres.
    const CPelloraniaDoc::Margins& m = doc->m_rcMargins;
    data.SetMarginTopLeft(wxPoint(m.left / 10, m.top / 10));
    data.SetMarginBottomRight(wxPoint(m.right / 10, m.bottom / 10));
    wxGenericPageSetupDialog dialog(GetFrame() ? GetFrame() : ProgramMainWindow(), &data);
    dialog.SetTitle(wxString::FromUTF8("Sidans inställningar"));
    // OK or Cancel: the dialog's settings are taken either way, and after Cancel they are those it was given.
    ui::Get().RunModal(dialog, "57605");
    const wxPageSetupDialogData& result = dialog.GetPageSetupDialogData();
    // The document takes the orientation only when the program has accepted the printer data; the
    // margins below are taken regardless.
    if (UseProgramPrinter(result.GetPrintData()))
        doc->m_nOrientation = static_cast<uint16_t>(ProgramPrintOrientation(0));
    const wxPoint topLeft = result.GetMarginTopLeft(), bottomRight = result.GetMarginBottomRight();
    doc->m_rcMargins =
        CPelloraniaDoc::Margins{topLeft.x * 10, topLeft.y * 10, bottomRight.x * 10, bottomRight.y * 10};
    const wxSize paper = PaperSizeOf(result.GetPrintData());
    if (paper.x > 0 && paper.y > 0)
        doc->SetPrintableArea(paper);
    else
        doc->m_sizePage = wxSize(1600, 2360);
    doc->UpdateAllScrollSizes();
    doc->UpdateAllViews();
}

void CPelloraniaView::OnFilePrintPreview() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    if (m_pPreviewFrame) {
        m_pPreviewFrame->Raise();
        return;
    }
    const wxString title = doc->GetUserReadableName();
    wxPrintDialogData data(ApplicationPrintData());
    // The preview owns both printouts, the first for the screen and the second for its print
    // button, so deleting it on failure frees them too. Once made, the frame takes over the
    // preview.
    auto* preview =
        new wxPrintPreview(new CTreePrintout(this, title, true), new CTreePrintout(this, title), &data);
    if (!preview->IsOk()) {
        delete preview;
        ui::Message(wxString::FromUTF8("Förhandsgranskningen kan inte visas."), ui::Buttons::Ok,
                    ui::Icon::Warning);
        return;
    }
    auto* frame =
        new wxPreviewFrame(preview, ProgramMainWindow(), wxString::FromUTF8("Förgranskning av utskrift"),
                           wxDefaultPosition, wxSize(900, 700));
    frame->Initialize();
    // At its own size and the window manager's place it could stand partly off the screen, with its page
    // buttons out of reach.
    ui::PlaceInsideDisplay(*frame, ProgramMainWindow());
    frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // Cleared so that the next preview command opens a new frame instead of raising this one.
        // Skip lets the frame's own close handler run, which destroys it.
        m_pPreviewFrame = nullptr;
        event.Skip();
    });
    m_pPreviewFrame = frame;
    frame->Show();
}

void CPelloraniaView::OnFilePrint() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    wxPrintDialogData data(ApplicationPrintData());
    wxPrinter printer(&data);
    CTreePrintout printout(this, doc->GetUserReadableName());
    // Print also returns false when the user cancels its dialog; only a real printer error is
    // told.
    if (!printer.Print(GetFrame(), &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        ui::Message(wxString::FromUTF8("Trädet kunde inte skrivas ut."), ui::Buttons::Ok, ui::Icon::Warning);
}
