#pragma once
// The about box: the program's name and version, the versions of the libraries it runs on and the makers'
// web address.
#include "core/XrcDialog.h"

class wxHyperlinkEvent;

class CAboutDlg : public CXrcDialog {
public:
    explicit CAboutDlg(wxWindow* parent = nullptr);

    // "%s Version %s (Vista/7) svenskspråkig" of the product name and the program version.
    static wxString FormatVersionText(const wxString& productName, const wxString& programVersion);
    // "MFC/MDAC: %s / %s" of the window library's and the database library's versions.
    static wxString FormatLibrariesText(const wxString& windowLibrary, const wxString& databaseLibrary);
    // The address the link opens.
    static wxString MakersAddress();

    bool TransferDataToWindow() override;

    wxString m_strVersion;    // static 1000
    wxString m_strLibraries;  // static 1520

private:
    void OnCreated() override;
    void OnLink(wxHyperlinkEvent& event);
};
