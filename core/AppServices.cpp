// The application's commands that other parts call as services: the family and ancestor windows, the
// parish window, the clipboard-text window, the desktop's file handler, the settings sheet and the printer
// settings.
#include <utility>
#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/generic/prntdlgg.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/GenProperties.h"
#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/MainFrame.h"
#include "core/OpenDocuments.h"
#include "core/OutsidePrograms.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/TextDialog.h"
#include "core/PlugIns.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "platform/StringTable.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInterface.h"

namespace {

const unsigned kIdsFamilyTitle = 32838;      // "Familj"
const unsigned kIdsSettingsCaption = 32866;  // "Programmets egenskaper"
const int kPrintSetupCommand = 57606;

// The flag the tree's child frame reads while it is made, set for the length of one creation.
class FamilyWindowFlag {
public:
    explicit FamilyWindowFlag(int& flag) : m_flag(flag) { m_flag = 1; }
    ~FamilyWindowFlag() { m_flag = 0; }

private:
    int& m_flag;
};

// The document's title, shown by its frames at once.
void SetDocumentTitle(wxDocument& doc, const wxString& title) {
    doc.SetTitle(title);
    for (wxView* view : doc.GetViewsVector())
        view->OnChangeFilename();
}

// The open tree whose Template is title; else a new one with that Template and title (for the shared family
// window with the family flag set while its frame is made). Null when none can be made.
TreeDocument* FindOrMakeTree(CPelloraniaApp& app, const wxString& title, bool familyWindow, bool& created) {
    created = false;
    if (wxDocument* doc = app.FindTreeByTemplate(title))
        return dynamic_cast<TreeDocument*>(doc);
    wxDocument* doc = nullptr;
    if (familyWindow) {
        FamilyWindowFlag family(app.m_bFamilyWindow);
        doc = app.CreateTreeDocument();
    } else {
        doc = app.CreateTreeDocument();
    }
    auto* tree = dynamic_cast<TreeDocument*>(doc);
    if (!tree)
        return nullptr;
    created = true;
    tree->SetTemplate(title);
    SetDocumentTitle(*doc, title);
    return tree;
}

// Brings the frame of the document's first view forward as the active document window.
void ActivateFirstFrame(wxDocument& doc, bool restore) {
    wxView* view = doc.GetFirstView();
    wxWindow* frame = view ? view->GetFrame() : nullptr;
    if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame)) {
        child->Activate();
        if (restore)
            child->Restore();
    } else if (frame) {
        frame->Raise();
    }
}

// The generic page setup dialog in the program's words, without the margins it offers whether asked to or
// not: the program's page margins are its own and fixed.
void FitPageSetupDialog(wxGenericPageSetupDialog& dialog) {
    dialog.SetTitle(wxString::FromUTF8("Skrivarinställning"));
    for (wxTextCtrl* margin : {dialog.m_marginLeftText, dialog.m_marginTopText, dialog.m_marginRightText,
                               dialog.m_marginBottomText})
        if (margin)
            margin->Hide();
    for (wxWindow* child : dialog.GetChildren()) {
        const wxString label = child->GetLabel();
        if (dynamic_cast<wxStaticText*>(child) && label.EndsWith("(mm):"))
            child->Hide();
        else if (dynamic_cast<wxStaticBox*>(child) && label == "Paper size")
            child->SetLabel("Papper");
    }
    if (wxRadioBox* orientation = dialog.m_orientationRadioBox) {
        orientation->SetLabel("Orientering");
        orientation->SetString(0, wxString::FromUTF8("Stående"));
        orientation->SetString(1, "Liggande");
    }
    if (wxWindow* cancel = dialog.FindWindow(wxID_CANCEL))
        cancel->SetLabel("Avbryt");
    // Fit alone before the first show leaves a GTK window at the size it was made with (the margins' rows
    // stay as a blank band); the smallest size, given as a hint, is kept.
    dialog.GetSizer()->SetSizeHints(&dialog);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Documents

DatabaseDocument* CPelloraniaApp::FindDatabaseDocument(CListDoc* database) {
    if (!database || !m_pDocManager)
        return nullptr;
    for (wxObject* object : m_pDocManager->GetDocumentsVector())
        if (auto* doc = dynamic_cast<DatabaseDocument*>(object); doc && doc->AsListDoc() == database)
            return doc;
    return nullptr;
}

DatabaseDocument* CPelloraniaApp::GetActiveDatabaseDocument() {
    auto* child = m_pMainFrame ? dynamic_cast<wxDocMDIChildFrame*>(m_pMainFrame->GetActiveChild()) : nullptr;
    return child ? dynamic_cast<DatabaseDocument*>(child->GetDocument()) : nullptr;
}

wxDocument* CPelloraniaApp::FindTreeByTemplate(const wxString& text) {
    if (!TreesUsable() || !m_pDocManager || !m_pTreeTemplate)
        return nullptr;
    for (wxObject* object : m_pDocManager->GetDocumentsVector()) {
        auto* doc = static_cast<wxDocument*>(object);
        if (doc->GetDocumentTemplate() != m_pTreeTemplate)
            continue;
        if (auto* tree = dynamic_cast<TreeDocument*>(doc); tree && tree->GetTemplate().CmpNoCase(text) == 0)
            return doc;
    }
    return nullptr;
}

wxDocument* CPelloraniaApp::CreateTreeDocument() {
    wxDocTemplate* tree = m_pTreeTemplate;
    if (!TreesUsable() || !tree)
        return nullptr;
    wxDocument* doc = NewDocumentFrom(*tree, wxDOC_NEW);
    if (!doc)
        return nullptr;
    doc->Activate();
    return doc;
}

// ---------------------------------------------------------------------------------------------------------
// Family and ancestor windows

void CPelloraniaApp::OpenFamilyTreeOfListPerson(CListDoc* database, CListPerson* row) {
    OpenFamilyTree(database, row, nullptr);
}

void CPelloraniaApp::OpenFamilyTreeOfTreePerson(CListDoc* database, CZZPerson* box) {
    OpenFamilyTree(database, nullptr, box);
}

void CPelloraniaApp::OpenFamilyTree(CListDoc* database, CListPerson* row, CZZPerson* box) {
    if (!TreesUsable())
        return;
    bool created = false;
    TreeDocument* tree = FindOrMakeTree(*this, LoadResourceString(kIdsFamilyTitle), true, created);
    if (!tree)
        return;
    tree->SetTreeDatabase(database);
    ActivateFirstFrame(tree->AsDocument(), created);
    tree->BuildFamilyTree(row, box);
}

void CPelloraniaApp::OpenAncestorTree(CListDoc* database, CDataPerson* person) {
    if (!TreesUsable())
        return;
    const wxString title = GetReportText("ANC_HEADER");
    if (person) {
        wxString name = person->FormatName(2);
        if (!person->FirstDate.empty())
            name = wxString::Format("%s (%s)", name, person->FirstDate.Left(4));
        const DatabaseDocument* doc = FindDatabaseDocument(database);
        const wxString databaseTitle = doc ? doc->GetDatabaseTitle() : wxString();
        m_recentPersons.push_front(
            wxString::Format("%s\t%d\t%s", databaseTitle.Upper(), person->UnitId, name));
    }

    AncestorChoice choice;
    choice.generations = m_nAncestorGenerations;
    if (GetPlugIns().ancestorDialog(choice) != wxID_OK || choice.generations < 0)
        return;
    m_nAncestorGenerations = choice.generations;

    if (choice.recentIndex >= 0) {
        database = choice.database ? choice.database->AsListDoc() : nullptr;
        DatabaseDocument* chosen = FindDatabaseDocument(database);
        person = chosen ? chosen->GetListPerson(choice.unitId) : nullptr;
    }
    if (!database)
        return;
    // A person that is not in the list is read from the database for the chart. Without a unit to read
    // (nobody given and nobody chosen) or one the database no longer has, there is no chart to build: an
    // empty record would only give an empty page.
    std::optional<CListPerson> loaded;
    if (!person) {
        DatabaseDocument* databaseDoc = FindDatabaseDocument(database);
        if (!databaseDoc || choice.unitId <= 0)
            return;
        loaded = databaseDoc->ReadPersonRow(choice.unitId);
        if (!loaded)
            return;
        person = &*loaded;
    }

    bool created = false;
    TreeDocument* tree = FindOrMakeTree(*this, title, false, created);
    if (!tree)
        return;
    tree->SetTreeDatabase(database);
    ActivateFirstFrame(tree->AsDocument(), false);
    tree->BuildAncestorPages(person, m_nAncestorGenerations);
}

// ---------------------------------------------------------------------------------------------------------
// Parish window, clipboard text, the desktop's file handler

void CPelloraniaApp::OpenParishWindow(const wxString& place, wxView* view, int x, int y) {
    if (!ParishWindowsAvailable())
        return;
    if (ParishWindow* old = std::exchange(m_pParishWindow, nullptr))
        old->DestroyWindow();
    ParishWindow* window = CreateParishWindow(view, x, y);
    if (!window)
        return;
    m_pParishWindow = window;
    if (!place.empty())
        window->SetSearchName(place);
    if (m_nInternetConsent > 0)
        window->ShowWindow();
}

void CPelloraniaApp::DetachParishWindow(ParishWindow* window) {
    if (m_pParishWindow == window)
        m_pParishWindow = nullptr;
}

void CPelloraniaApp::ShowClipboardText() {
    wxString text;
    {
        wxClipboardLocker locker;
        if (!locker) {
            ui::Message("Cannot open the Clipboard");
            return;
        }
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
        }
    }
    if (text.empty())
        return;
    if (CTextDialog* old = std::exchange(m_pClipboardWindow, nullptr))
        old->Destroy();
    // The main window holds it, as a modeless window without a parent of its own always had its owner
    // there: it stays above the main window and goes with it.
    auto* window = new CTextDialog(m_pMainFrame);
    m_pClipboardWindow = window;
    window->SetText(text);
    window->Show();
}

void CPelloraniaApp::OpenWithAssociatedProgram(const wxString& target) {
    OpenInDefaultApplication(target);
}

// ---------------------------------------------------------------------------------------------------------
// Settings and printer

void CPelloraniaApp::OnSettings() {
    ui::PropertySheet sheet(m_pMainFrame, LoadResourceString(kIdsSettingsCaption));
    CGenProperties* page = CGenProperties::Create(sheet.GetBookCtrl());
    if (!page)
        return;
    page->m_bLogging = m_bLogging;
    page->m_bDeleteWithoutAsking = m_bDeleteWithoutAsking;
    page->m_bOpenPersonOnCreate = m_pSettings ? m_pSettings->GetGroupInt("common", "openperson", 0) : 0;
    sheet.AddPage(page, page->GetCaption());
    // wx names its stock buttons in English unless its own translations are loaded, which they are not.
    for (const auto& [id, label] : {std::pair{wxID_CANCEL, "Avbryt"}, std::pair{wxID_APPLY, "Verkställ"}})
        if (wxWindow* button = sheet.FindWindow(id))
            button->SetLabel(wxString::FromUTF8(label));
    if (sheet.Run("60031") != wxID_OK)
        return;
    SetLogging(page->m_bLogging);
    m_bDeleteWithoutAsking = page->m_bDeleteWithoutAsking;
    if (m_pSettings)
        m_pSettings->SetGroupInt("common", "openperson", page->m_bOpenPersonOnCreate);
}

void CPelloraniaApp::OnPrintSetup() {
    // wx's generic printer dialog takes the print data for its own PostScript kind, which the GTK build's
    // is not, and GTK's own dialog waits for ever where no print service runs. The generic page setup
    // dialog sets what the program takes from a printer: the paper and its orientation.
    wxPrintData printer = m_pPrintData ? *m_pPrintData : wxPrintData();
    if (printer.GetPaperId() == wxPAPER_NONE)
        printer.SetPaperId(wxPAPER_A4);
    wxPageSetupDialogData data(printer);
    data.EnablePrinter(false);
    wxGenericPageSetupDialog dialog(m_pMainFrame, &data);
    FitPageSetupDialog(dialog);
    if (ui::Get().RunModal(dialog, wxString::Format("%d", kPrintSetupCommand)) != wxID_OK)
        return;
    UsePrinter(&dialog.GetPageSetupDialogData().GetPrintData());
}
