/*
 * Passes printer and page settings between callers and the application object. Each function asks
 * HasApp() before it touches GetApp(), and falls back to a null, a zero, a false or a default when
 * there is no application. The readers of page and flags return copies, so a changed flag reaches
 * the program only through WritePageShowFlags.
 */
#include "core/PrintSettings.h"

#include <wx/cmndata.h>

#include "core/PelloraniaApp.h"

const wxPrintData* ProgramPrintData() {
    // The application keeps ownership; callers only borrow the pointer.
    return HasApp() ? GetApp().m_pPrintData.get() : nullptr;
}

bool UseProgramPrinter(const wxPrintData& printer) {
    if (!HasApp())
        return false;
    GetApp().UsePrinter(&printer);
    return true;
}

int ProgramPrintOrientation(int orientation) {
    return HasApp() ? GetApp().PrintOrientation(orientation) : 0;
}

PrinterPage ApplicationPrinterPage() {
    if (!HasApp())
        return PrinterPage{};
    const CPelloraniaApp& app = GetApp();
    // Filled by position: the order must match the fields of PrinterPage, as it must for
    // PageShowFlags below.
    return PrinterPage{app.m_nOrientation, app.m_rcMargins.left, app.m_rcMargins.top, app.m_rcMargins.right,
                       app.m_rcMargins.bottom};
}

wxSize PrintablePageSize() {
    return HasApp() ? GetApp().m_sizePrintable
                    : wxSize(CPelloraniaApp::kDefaultPrintableWidth, CPelloraniaApp::kDefaultPrintableHeight);
}

PageShowFlags ReadPageShowFlags() {
    if (!HasApp())
        return PageShowFlags{};
    const CPelloraniaApp& app = GetApp();
    return PageShowFlags{app.m_bShowCropMarks, app.m_bShowPageCoordinates, app.m_bShowPageNumber,
                         app.m_bShowInputDate, app.m_bShowDatabaseName};
}

void WritePageShowFlags(const PageShowFlags& flags) {
    if (!HasApp())
        return;
    CPelloraniaApp& app = GetApp();
    app.m_bShowCropMarks = flags.cropMarks;
    app.m_bShowPageCoordinates = flags.pageCoordinates;
    app.m_bShowPageNumber = flags.pageNumber;
    app.m_bShowInputDate = flags.inputDate;
    app.m_bShowDatabaseName = flags.databaseName;
}
