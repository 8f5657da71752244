#include "core/AboutDlg.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "core/PelloraniaApp.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "resources/Bitmaps.h"

namespace {

const unsigned kDialog = 100;
const unsigned kProductName = 124;
const int kVersionStatic = 1000;
const int kLibrariesStatic = 1520;
const int kLinkButton = 1410;
const int kPicture = 206;

// Start-up keeps the text in m_strAdoVersion; the box also works before (or without) that.
wxString DatabaseLibraryVersion() {
    const wxString known = GetApp().m_strAdoVersion;
    if (!known.empty())
        return known;
    return "SQLite " + db::EngineVersion();
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : CXrcDialog(kDialog) {
    m_strVersion =
        FormatVersionText(pf::LoadResourceString(kProductName), CPelloraniaApp::GetProgramVersion());
    m_strLibraries =
        FormatLibrariesText(wxGetLibraryVersionInfo().GetVersionString(), DatabaseLibraryVersion());
    CreateFromResource(parent);
}

void CAboutDlg::OnCreated() {
    Control<wxStaticBitmap>(kPicture)->SetBitmap(LoadBitmapResource(206));
    auto* link = Control<wxHyperlinkCtrl>(kLinkButton);
    link->SetLabel(MakersAddress());
    link->SetURL(MakersAddress());
    link->Bind(wxEVT_HYPERLINK, &CAboutDlg::OnLink, this);
    TransferDataToWindow();
    GetSizer()->Fit(this);
    CentreOnParent();
    // The link comes first in tab order and would take the focus, so that Enter opened the makers' page:
    // OK is the default and has the focus whenever the box is shown.
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton)) {
        ok->SetDefault();
        Bind(wxEVT_INIT_DIALOG, [ok](wxInitDialogEvent& event) {
            event.Skip();
            ok->SetFocus();
        });
    }
}

wxString CAboutDlg::FormatVersionText(const wxString& productName, const wxString& programVersion) {
    return wxString::Format(wxString::FromUTF8("%s Version %s (Vista/7) svenskspråkig"), productName,
                            programVersion);
}

wxString CAboutDlg::FormatLibrariesText(const wxString& windowLibrary, const wxString& databaseLibrary) {
    return wxString::Format("MFC/MDAC: %s / %s", windowLibrary, databaseLibrary);
}

wxString CAboutDlg::MakersAddress() {
    return "https://zz-software.example/pellorania";
}

bool CAboutDlg::TransferDataToWindow() {
    Control<wxStaticText>(kVersionStatic)->SetLabel(m_strVersion);
    Control<wxStaticText>(kLibrariesStatic)->SetLabel(m_strLibraries);
    return wxDialog::TransferDataToWindow();
}

void CAboutDlg::OnLink(wxHyperlinkEvent& event) {
    // The desktop's browser opens the address; the box closes as if OK had been pressed.
    pf::OpenWithDefaultApp(event.GetURL());
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close();
}
