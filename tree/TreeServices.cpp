#include "tree/TreeServices.h"

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "tree/PelloraniaDoc.h"

CPelloraniaDoc* LoadingTreeDocument() {
    return dynamic_cast<CPelloraniaDoc*>(GetApp().m_pLoadingDoc);
}

wxString DialogFontFace() {
    return GetApp().m_strDialogFont;
}

int FigureStyleRevision() {
    return GetApp().m_nStyleRevision;
}

int ReadFigureStyleInt(int style, const wxString& attribute) {
    XmlSettings* settings = GetApp().m_pSettings;
    return settings ? settings->GetStyleInt(style, attribute) : 0;
}

void LogTreeLine(const wxString& text) {
    Log(text, true);
}

void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds) {
    GetApp().SetDialogFontOnControls(std::data(controlIds),
                                     static_cast<unsigned>(controlIds.size() * sizeof(int)), window);
}
