#include "tree/TreeServices.h"

#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "tree/PelloraniaDoc.h"

// Tree items, definitions and documents also live without the program around them (tests, tools that read a
// tree file): this is the one place that asks whether there is an application object, and answers with the
// program's defaults when there is none.

CPelloraniaDoc* LoadingTreeDocument() {
    return HasApp() ? dynamic_cast<CPelloraniaDoc*>(GetApp().m_pLoadingDoc) : nullptr;
}

wxString DialogFontFace() {
    return HasApp() ? GetApp().m_strDialogFont : wxString();
}

int FigureStyleRevision() {
    return HasApp() ? GetApp().m_nStyleRevision : 0;
}

int ReadFigureStyleInt(int style, const wxString& attribute) {
    XmlSettings* settings = HasApp() ? GetApp().m_pSettings : nullptr;
    return settings ? settings->GetStyleInt(style, attribute) : 0;
}

wxString ReadFigureStyleString(int style, const wxString& attribute) {
    XmlSettings* settings = HasApp() ? GetApp().m_pSettings : nullptr;
    return settings ? settings->GetStyleString(style, attribute) : wxString();
}

int DateFormatSetting() {
    return HasApp() ? GetApp().m_nDateFormat : 0;
}

int AncestorNumberingSetting() {
    return HasApp() ? GetApp().m_nAncestorNumbering : 0;
}

wxSize PrintablePageSize() {
    return HasApp() ? GetApp().m_sizePrintable
                    : wxSize(CPelloraniaApp::kDefaultPrintableWidth, CPelloraniaApp::kDefaultPrintableHeight);
}

void LogTreeLine(const wxString& text) {
    Log(text, true);
}

void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds) {
    if (HasApp())
        GetApp().SetDialogFontOnControls(std::data(controlIds),
                                         static_cast<unsigned>(controlIds.size() * sizeof(int)), window);
}
