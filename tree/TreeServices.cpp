#include "tree/TreeServices.h"

#include <wx/docview.h>

#include "core/DialogFont.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/ProgramChoices.h"
#include "core/XmlSettings.h"
#include "tree/PelloraniaDoc.h"

// Tree items, definitions and documents also live without the program around them (tests, tools that read a
// tree file): this is the one place that asks whether there is an application object, and answers with the
// program's defaults when there is none.

namespace {

CPelloraniaDoc* s_pLoadingWithoutApp = nullptr;

}  // namespace

CPelloraniaDoc* LoadingTreeDocument() {
    return HasApp() ? dynamic_cast<CPelloraniaDoc*>(GetApp().m_pLoadingDoc) : s_pLoadingWithoutApp;
}

LoadingTreeDocumentScope::LoadingTreeDocumentScope(CPelloraniaDoc* document)
    : m_pPrevious(LoadingTreeDocument()) {
    if (HasApp())
        GetApp().m_pLoadingDoc = document;
    else
        s_pLoadingWithoutApp = document;
}

LoadingTreeDocumentScope::~LoadingTreeDocumentScope() {
    if (HasApp())
        GetApp().m_pLoadingDoc = m_pPrevious;
    else
        s_pLoadingWithoutApp = m_pPrevious;
}

wxString DefaultAuthor() {
    return HasApp() ? GetApp().m_strAuthor : wxString();
}

PrinterPage ApplicationPrinterPage() {
    if (!HasApp())
        return PrinterPage{};
    const CPelloraniaApp& app = GetApp();
    return PrinterPage{app.m_nOrientation, app.m_rcMargins.left, app.m_rcMargins.top, app.m_rcMargins.right,
                       app.m_rcMargins.bottom};
}

void ApplyPrintOrientation(int orientation) {
    if (HasApp())
        GetApp().PrintOrientation(orientation);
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

void AddToRecentFiles(const wxString& path) {
    if (HasApp() && GetApp().m_pDocManager)
        GetApp().m_pDocManager->AddFileToHistory(path);
}

wxString DialogFontFace() {
    return HasApp() ? GetApp().m_strDialogFont : wxString();
}

int FigureStyleRevision() {
    return HasApp() ? GetApp().m_nStyleRevision : 0;
}

void RaiseFigureStyleRevision() {
    if (HasApp())
        ++GetApp().m_nStyleRevision;
}

int FigureStyleCount() {
    XmlSettings* settings = AppSettings();
    return settings ? settings->GetStyleCount(false) : 0;
}

int ReadFigureStyleInt(int style, const wxString& attribute) {
    XmlSettings* settings = AppSettings();
    return settings ? settings->GetStyleInt(style, attribute) : 0;
}

wxString ReadFigureStyleString(int style, const wxString& attribute) {
    XmlSettings* settings = AppSettings();
    return settings ? settings->GetStyleString(style, attribute) : wxString();
}

int DateFormatSetting() {
    return ProgramChoices::Current().dateFormat;
}

int AncestorNumberingSetting() {
    return ProgramChoices::Current().ancestorNumbering;
}

wxSize PrintablePageSize() {
    return HasApp() ? GetApp().m_sizePrintable
                    : wxSize(CPelloraniaApp::kDefaultPrintableWidth, CPelloraniaApp::kDefaultPrintableHeight);
}

void LogTreeLine(const wxString& text) {
    Log(text, true);
}

void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds) {
    SetDialogFontOnControls(std::data(controlIds), static_cast<unsigned>(controlIds.size() * sizeof(int)),
                            window);
}
