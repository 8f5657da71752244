/*
 * Runs a wxPrintout through its printing callbacks against a PDF surface instead of a printer. The
 * surface is sized in points and scaled so that the printout can draw in printer pixels.
 * Resolution and page sizes are set before the callbacks, because a printout may paginate from
 * them. The surface is finished after all drawing objects are gone, and its status then decides
 * the result.
 */
#include "platform/canvas/PdfPrint.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/print.h>

namespace pf {

bool PrintToPdf(wxPrintout& printout, const wxString& path, wxSize paperMm, int dotsPerInch) {
    const double pointsPerMm = 72.0 / 25.4;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.utf8_str(), paperMm.GetWidth() * pointsPerMm,
                                                        paperMm.GetHeight() * pointsPerMm);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The printout draws in device units; the surface counts points.
    cairo_scale(cr, 72.0 / dotsPerInch, 72.0 / dotsPerInch);
    // A4 (210 x 297 mm) at 300 dots per inch gives 2480 x 3508 pixels, on a surface of about 595 x
    // 842 points.
    const wxSize pixels(static_cast<int>(std::lround(paperMm.GetWidth() / 25.4 * dotsPerInch)),
                        static_cast<int>(std::lround(paperMm.GetHeight() / 25.4 * dotsPerInch)));
    {
        wxGraphicsContext* context =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        // The DC owns the context and deletes it at the end of this block, while cr still exists.
        wxGCDC dc(context);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(dotsPerInch, dotsPerInch);
        printout.SetPageSizePixels(pixels.GetWidth(), pixels.GetHeight());
        printout.SetPageSizeMM(paperMm.GetWidth(), paperMm.GetHeight());
        printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), pixels));
        printout.OnPreparePrinting();
        int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
        printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
        printout.OnBeginPrinting();
        if (printout.OnBeginDocument(fromPage, toPage)) {
            for (int page = fromPage; page <= toPage; ++page) {
                if (!printout.HasPage(page))
                    continue;
                printout.OnPrintPage(page);
                cairo_show_page(cr);
            }
            printout.OnEndDocument();
        }
        printout.OnEndPrinting();
        // The DC is local to this block, so the printout must not keep its address.
        printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    // Finishing writes out the rest of the file, so a failed write may show only now.
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace pf
