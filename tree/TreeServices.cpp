/*
 * Gives the tree items what they need from the program through plain functions, so that they need
 * not know the settings store or the application classes. The style readers fall back to zero or
 * empty text without a store, and the document being loaded is a program-wide value that the scope
 * class sets and puts back.
 */
#include "tree/TreeServices.h"

#include <wx/docview.h>

#include "core/DialogFont.h"
#include "core/Log.h"
#include "core/OpenDocuments.h"
#include "core/PelloraniaApp.h"
#include "core/ProgramChoices.h"
#include "core/XmlSettings.h"
#include "tree/TreeItemHost.h"

TreeItemHost* LoadingTreeDocument() {
    return dynamic_cast<TreeItemHost*>(LoadingDocument());
}

// The tree read before is put back afterwards; another kind of document being read is not the scope's to
// restore.
LoadingTreeDocumentScope::LoadingTreeDocumentScope(wxDocument* document)
    : m_pPrevious(LoadingTreeDocument() ? LoadingDocument() : nullptr) {
    // The previous document was noted in the initializer list, before this overwrites it, so
    // scopes can nest.
    SetLoadingDocument(document);
}

LoadingTreeDocumentScope::~LoadingTreeDocumentScope() {
    SetLoadingDocument(m_pPrevious);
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

void LogTreeLine(const wxString& text) {
    Log(text, true);
}

void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds) {
    // The size is passed in bytes, not as a count: three ids make 12 with a four-byte int.
    SetDialogFontOnControls(std::data(controlIds), static_cast<unsigned>(controlIds.size() * sizeof(int)),
                            window);
}
