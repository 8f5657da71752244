/*
 * Carries the program from start to exit around one application object that the rest of the code
 * reaches through GetApp. InitInstance builds things in the order they depend on each other:
 * settings store, document manager, templates, main frame, page geometry, profile values and
 * dialog font, then the documents to open. ExitInstance also has to cope with a start that stopped
 * half-way, and it saves values before it frees the objects that hold them. The steps share their
 * state through the public members, and several of them accept a missing store or manager so that
 * they can run without a full start.
 */
#include "core/PelloraniaApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/dcscreen.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/font.h>
#include <wx/fontdlg.h>
#include <wx/mdi.h>
#include <wx/paper.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include "core/AppCommands.h"
#include "core/DialogFont.h"
#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/MainFrame.h"
#include "core/PlugIns.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/WxAsserts.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"
#include "resources/StringTable.h"

namespace {

// Points at the object constructed last and does not own it. The constructor sets it and the
// destructor clears it.
CPelloraniaApp* g_app = nullptr;

const char kAppSection[] = "Application Parameters";
const char kRecentSection[] = "Recent File List";
// Sets both the capacity of the file history and the number of profile entries, File1 to File4, so
// loading and saving stay in step with the menu.
const int kRecentFiles = 4;

const unsigned kIdsDatabaseDocString = 125;
const unsigned kIdsTreeDocString = 126;
const unsigned kIdsPersonDocString = 129;
const unsigned kIdsLanguageCode = 32911;      // "SE"
const unsigned kIdsReportStyleSheet = 32926;  // "Utskrift_med_ram.SE.xsl"
const unsigned kIdsMenStyle = 40031;          // "Män"
const unsigned kIdsWomenStyle = 40032;        // "Kvinnor"

const char kItemFormat[] = "Pellorania item";

// wx's own default holds nine files; the program has always offered four.
class CDocManager : public wxDocManager {
public:
    // The base is told not to initialize itself, because a virtual call from its constructor would
    // reach wxDocManager's own OnCreateFileHistory. Called from here, Initialize finds the
    // override below and gets the four-file history.
    CDocManager() : wxDocManager(0, false) { Initialize(); }
    wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(kRecentFiles); }
    // "Namnlös 1" and on, the least number no open document is named by: wx counts every document ever made,
    // the family window and the trees renamed after their database too, so its numbers skip.
    wxString MakeNewDocumentName() override {
        // The loop ends because the open documents are finite: with k of them, one of the first k
        // + 1 numbers is free. If "Namnlös 1" and "Namnlös 3" are open, the result is "Namnlös 2".
        for (int n = 1;; ++n) {
            const wxString name = wxString::Format(wxString::FromUTF8("Namnlös %d"), n);
            const wxList& documents = GetDocuments();
            const bool used = std::any_of(documents.begin(), documents.end(), [&name](wxObject* object) {
                return static_cast<wxDocument*>(object)->GetUserReadableName() == name;
            });
            if (!used)
                return name;
        }
    }
};

wxString LanguageCode() {
    const wxString code = pf::LoadResourceString(kIdsLanguageCode);
    return code.empty() ? wxString("SE") : code;
}

// The shared object a symbol of the running program lies in: the wx library actually loaded.
wxString LibraryPathOf(const void* symbol) {
    // dladdr returns 0 when the address belongs to no loaded object; the caller then gets an empty
    // path.
    Dl_info info{};
    if (dladdr(symbol, &info) && info.dli_fname)
        return wxString::FromUTF8(info.dli_fname);
    return {};
}

}  // namespace

CPelloraniaApp::CPelloraniaApp() {
    // A second object takes over as the current one. The vocabulary receives pointers to this
    // object's members, not copies, so later loading into them is seen at once and the destructor
    // has to withdraw them.
    g_app = this;
    SetLogFile(wxString());
    UseReportVocabulary({&m_tagDefinitions, &m_reportTexts, &m_strLanguage});
}

CPelloraniaApp::~CPelloraniaApp() {
    // The shared font pointer may refer to a font in m_fonts, which is freed right after this
    // body. It is taken back only when it is this object's font; another object's font stays in
    // use.
    if (DialogFont() && DialogFont() == GetDialogFont())
        UseDialogFont(nullptr);
    // If a newer object has become current, its log and vocabulary must survive the end of this
    // one, so the shared state is reset only by its present holder.
    if (g_app == this) {
        g_app = nullptr;
        SetLogFile(wxString());
        UseReportVocabulary({});
    }
}

CPelloraniaApp& GetApp() {
    if (!g_app) {
        std::fputs("GetApp() called without an application object\n", stderr);
        std::abort();
    }
    return *g_app;
}

bool HasApp() {
    return g_app != nullptr;
}

XmlSettings* AppSettings() {
    return g_app ? g_app->m_pSettings : nullptr;
}

wxString DefaultSetting(const wxString& key) {
    XmlSettings* settings = AppSettings();
    return settings ? settings->GetString("default", key) : wxString();
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

bool CPelloraniaApp::InitInstance(const wxArrayString& args) {
    // Comes first because the language code, the document templates and the style names below are
    // loaded from the string table by number.
    RegisterProgramStrings();
    pf::AcceptWideCommandIds();

    m_nInternetConsent = 0;
    m_bFamilyWindow = 0;
    SetLogging(0);
    m_pParishWindow = nullptr;
    int major = 0, minor = 0, micro = 0;
    wxGetOsVersion(&major, &minor, &micro);
    m_osVersion = wxString::Format("%d.%d.%d", major, minor, micro);
    m_nStyleRevision = 0;

    // The data folder is asked for before anything else, so the cache is filled while only this thread runs.
    GetAppDataFolder();
    // Does nothing on the first start. On a repeated one the old store is deleted, which writes
    // its settings.xml, before a new store is made for the same path.
    delete m_pSettings;
    m_pSettings = new XmlSettings(GetAppDataFolder() + "/settings.xml");

    m_strAppLanguage = pf::GetProfileString(kAppSection, "Application Language", LanguageCode());
    pf::WriteProfileString(kAppSection, "Version Number", GetProgramVersion());

    m_pDocManager = wxDocManager::GetDocumentManager();
    // A manager that already exists is used but not owned. m_bOwnsDocManager records the
    // difference, so ExitInstance deletes only one made here.
    if (!m_pDocManager) {
        m_pDocManager = new CDocManager;
        m_bOwnsDocManager = true;
    }
    // Needs the manager's file history, so it cannot move above the creation of the manager.
    LoadRecentFiles();
    CreateDocumentTemplates();

    m_pMainFrame = new CMainFrame(m_pDocManager);
    // The incomplete frame is not deleted here; ExitInstance, which runs after a false return too,
    // disposes of it.
    if (!m_pMainFrame->IsComplete())
        return false;
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_pMainFrame);
    m_pMainFrame->DragAcceptFiles(true);
    // SaveAllModified runs whether or not the close can be vetoed, so the window rectangle is
    // stored in both cases. When a veto is impossible, the window closes even though a document
    // refused. Skip passes the event on to the normal closing, without which the frame would stay
    // open.
    m_pMainFrame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!SaveAllModified() && event.CanVeto()) {
            // The program goes on: a database closed by hand afterwards is not closed by the ending.
            m_bClosing = 0;
            event.Veto();
            return;
        }
        event.Skip();
    });
    m_cfItem = wxDataFormat(kItemFormat);

    m_cmdInfo = ScanCommandLine(args);

    m_strAdoVersion = "SQLite " + db::EngineVersion();
    m_pSettings->SetString("properties", "MDAC.Version", m_strAdoVersion);
    // Called for the version and path it stores in the settings; the returned text is not needed
    // here.
    GetLibraryVersionText();

    m_strDocumentsFolder = pf::DocumentsFolder();

    // Without a print service the paper is unknown until a page setup names one; the trees' page grid is cut
    // by it from the start, so it is the page setup's own first choice.
    wxPrintData printer;
    if (printer.GetPaperId() == wxPAPER_NONE)
        printer.SetPaperId(wxPAPER_A4);
    SetupPageGeometry(printer.IsOk() ? &printer : nullptr);

    // Has to precede LoadTypesFile, which is given the report language read here.
    ReadProfileValues();
    ReadProviderFromSettings();

    // The face name must be settled before CreateDialogFont builds the font from it.
    m_strDialogFont = m_pSettings->GetString("properties", "DialogFont");
    if (m_strDialogFont.empty())
        m_strDialogFont = "Arial";
    m_bDeleteWithoutAsking = 0;

    LoadTypesFile({m_tagDefinitions, m_reportTexts, m_languages}, m_strLanguage);
    CreateDialogFont(true);
    // While the program runs, the profile holds the code from the string table. m_strAppLanguage
    // keeps what was read earlier, and WriteProfileValues stores that at exit.
    pf::WriteProfileString(kAppSection, "Application Language", LanguageCode());

    // A file named on the command line opens by its kind, as the desktop's "open with" expects, and as
    // Öppna opens it: a file of another kind is refused in the program's words.
    if (!m_cmdInfo.startStop && !m_cmdInfo.file.empty())
        OpenApplicationFile(m_cmdInfo.file);

    WriteEnvironmentProperties();
    // A start-and-stop run ends only here, once the environment properties are written. The false
    // return leads to ExitInstance, which saves the profile values and the store.
    if (m_cmdInfo.startStop)
        return false;

    CreateDefaultFigureStyles();

    m_pSettings->SetString("folder", "xsl", wxString());
    m_pSettings->SetString("folder", "sql", wxString());

    // The remembered database is skipped for a DDE start. If it cannot be opened its path is
    // cleared, so the next start does not try the same file again.
    const wxString startDatabase = m_pSettings->GetString("default", "pathname");
    if (!m_cmdInfo.dde && !startDatabase.empty()) {
        if (!OpenDocumentFile(m_pDatabaseTemplate, startDatabase))
            m_pSettings->SetString("default", "pathname", wxString());
    }

    // Filled in only when empty, so a style sheet chosen earlier is kept.
    if (m_pSettings->GetString("reportformat", "transformation").empty())
        m_pSettings->SetString("reportformat", "transformation",
                               GetProgramFilePath(pf::LoadResourceString(kIdsReportStyleSheet)));

    // Missing entries read as 0, so a first start hands ShouldPlaceMainWindow an empty rectangle
    // at the origin.
    const wxRect stored(m_pSettings->GetInt("sizes", "mainx", 0), m_pSettings->GetInt("sizes", "mainy", 0),
                        m_pSettings->GetInt("sizes", "mainw", 0), m_pSettings->GetInt("sizes", "mainh", 0));
    if (ShouldPlaceMainWindow(stored, wxGetDisplaySize()))
        m_pMainFrame->SetSize(stored);

    m_pMainFrame->Show();
    SetLogging(0);
    if (m_pMainFrame->IsIconized())
        m_pMainFrame->Iconize(false);
    m_pMainFrame->Raise();
    return true;
}

void CPelloraniaApp::CreateDocumentTemplates() {
    // A class supplied by a plug-in wins. Otherwise wx looks the name up at run time, so core
    // needs no link to the document classes; an unknown name gives null.
    auto classOf = [](wxClassInfo* given, const char* name) {
        return given ? given : wxClassInfo::FindClass(name);
    };
    const DocumentClasses& c = GetPlugIns().documentClasses;
    // Returns null when either class is missing. The template member then stays null, which
    // OpenDocumentFile accepts as "cannot open".
    auto make = [this](unsigned docStringId, wxClassInfo* docClass,
                       wxClassInfo* viewClass) -> wxDocTemplate* {
        if (!docClass || !viewClass)
            return nullptr;
        const wxString docString = pf::LoadResourceString(docStringId);
        // Field 4 holds the extension, and wx wants it without the leading dot: ".abc" becomes
        // "abc", and the filter is built as "*.abc".
        wxString ext = DocStringField(docString, 4);
        if (ext.StartsWith("."))
            ext.Remove(0, 1);
        const wxString filter = ext.empty() ? wxString() : "*." + ext;
        wxString description = DocStringField(docString, 1);
        if (description.empty())
            description = DocStringField(docString, 6);
        // A kind without a file extension (the person editor) is never offered in a file dialog.
        const long flags = ext.empty() ? wxTEMPLATE_INVISIBLE : wxTEMPLATE_VISIBLE;
        return new wxDocTemplate(m_pDocManager, description, filter, wxString(), ext,
                                 DocStringField(docString, 5), DocStringField(docString, 6), docClass,
                                 viewClass, flags);
    };
    // The manager holds (and later deletes) the templates in the order they are made.
    m_pDatabaseTemplate =
        make(kIdsDatabaseDocString, classOf(c.databaseDoc, "CListDoc"), classOf(c.databaseView, "CListForm"));
    m_pTreeTemplate =
        make(kIdsTreeDocString, classOf(c.treeDoc, "CPelloraniaDoc"), classOf(c.treeView, "CPelloraniaView"));
    m_pPersonTemplate =
        make(kIdsPersonDocString, classOf(c.personDoc, "CPersonDoc"), classOf(c.personView, "CPersonView"));
}

// Goes straight to the template instead of through the manager's own opening, so the caller
// decides the kind of document. A null template, as for a kind whose classes were not found, gives
// null.
wxDocument* CPelloraniaApp::OpenDocumentFile(wxDocTemplate* docTemplate, const wxString& named) {
    if (!docTemplate || !m_pDocManager)
        return nullptr;
    const wxString path = DocumentPathOf(named);
    // The document's own opening decides and reports; wx's generic "cannot open" box would only repeat it.
    wxDocument* doc = docTemplate->CreateDocument(path, wxDOC_SILENT);
    if (!doc)
        return nullptr;
    // wxDocManager sets this name when it creates a document itself; calling the template directly
    // skips that step, so it is done by hand.
    doc->SetDocumentName(docTemplate->GetDocumentName());
    if (!doc->OnOpenDocument(path)) {
        doc->DeleteAllViews();
        // Without views DeleteAllViews deletes the document itself; with views the last one took it along.
        return nullptr;
    }
    // Reached only after a successful opening, so a file that failed does not enter the recent
    // list.
    m_pDocManager->AddFileToHistory(path);
    doc->Activate();
    return doc;
}

// Refreshes the members from the profile and can be repeated, since each value has a default. Only
// the date format is checked for its range here.
void CPelloraniaApp::ReadProfileValues() {
    m_nAncestorNumbering = pf::GetProfileInt(kAppSection, "Ancestor Numbering", 0);
    m_nDateFormat = pf::GetProfileInt(kAppSection, "Date Format", 0);
    // Four formats exist, 0 to 3; a stored 7 or -1 falls back to 0.
    if (m_nDateFormat < 0 || m_nDateFormat > 3)
        m_nDateFormat = 0;
    m_strAuthor.clear();
    m_nAncestorGenerations = pf::GetProfileInt(kAppSection, "Ancestor Generations", 4);
    m_nShowOnList = pf::GetProfileInt(kAppSection, "ShowOnList", 0);
    m_nTextCharset = pf::GetProfileInt(kAppSection, "Text Characterset", 0);
    m_nLastReportPage = pf::GetProfileInt(kAppSection, "RepoSettingPage", 0);
    m_strLanguage = pf::GetProfileString(kAppSection, "Report Language", LanguageCode());
    // The default above serves a missing entry; this also covers an entry that is present but
    // empty.
    if (m_strLanguage.empty())
        m_strLanguage = LanguageCode();
}

void CPelloraniaApp::WriteProfileValues() {
    pf::WriteProfileString(kAppSection, "Access Provider", m_strProvider);
    pf::WriteProfileInt(kAppSection, "Ancestor Generations", m_nAncestorGenerations);
    pf::WriteProfileInt(kAppSection, "ShowOnList", m_nShowOnList);
    pf::WriteProfileString(kAppSection, "Report Language", m_strLanguage);
    pf::WriteProfileString(kAppSection, "Application Language", m_strAppLanguage);
    // The font name lives in the settings store and not in the profile, so this method must run
    // before ExitInstance deletes the store.
    if (m_pSettings)
        m_pSettings->SetString("properties", "DialogFont", m_strDialogFont);
    pf::WriteProfileInt(kAppSection, "Ancestor Numbering", m_nAncestorNumbering);
    pf::WriteProfileInt(kAppSection, "Text Characterset", m_nTextCharset);
    pf::WriteProfileInt(kAppSection, "RepoSettingPage", m_nLastReportPage);
}

void CPelloraniaApp::ReadProviderFromSettings() {
    m_strProvider = ProviderFromParams(m_pSettings ? m_pSettings->GetString("properties", "ProviderInParams")
                                                   : wxString());
}

void CPelloraniaApp::CreateDefaultFigureStyles() {
    if (!m_pSettings)
        return;
    XmlSettings& s = *m_pSettings;
    s.GetActiveGroupName();
    // One existing style is enough to leave the store alone, so styles a person has edited are not
    // overwritten at the next start.
    if (s.GetStyleCount(false) != 0)
        return;
    // Style 0 is written without an AddStyle before it, while styles 1 and 2 each follow one. The
    // index passed to the setters therefore has to match the order in which the styles are added.
    s.GetStyleCount(true);
    s.SetStyleInt(0, "fatherColor", 16711680);
    s.SetStyleInt(0, "motherColor", 255);
    s.SetStyleInt(0, "spouseColor", 4227072);
    s.SetStyleInt(0, "borderWidth", 5);
    s.SetStyleInt(0, "pict", 0);
    s.AddStyle(pf::LoadResourceString(kIdsMenStyle));
    s.SetStyleInt(1, "borderColor", 16711680);
    s.SetStyleInt(1, "borderWidth", 5);
    s.SetStyleString(1, "sex", "M");
    s.SetStyleInt(1, "pict", 0);
    s.AddStyle(pf::LoadResourceString(kIdsWomenStyle));
    s.SetStyleInt(2, "borderColor", 255);
    s.SetStyleInt(2, "borderWidth", 5);
    s.SetStyleString(2, "sex", "F");
    s.SetStyleInt(2, "pict", 0);
    s.SetStyleInt(2, "borderStyle", 1);
}

// The margins are reset before UsePrinter, which subtracts them from the paper to get the
// printable area.
void CPelloraniaApp::SetupPageGeometry(const wxPrintData* defaultPrinter) {
    m_rcMargins = Margins{};
    UsePrinter(defaultPrinter);
    m_pDragSourceDoc = nullptr;
    m_bShowCropMarks = 0;
    m_bShowPageCoordinates = 0;
    m_bShowPageNumber = 1;
    m_bShowInputDate = 1;
    m_bShowDatabaseName = 1;
}

// Starts from the fixed area and no printer, then replaces both as far as the paper is known. The
// argument must not be m_pPrintData's own object, because the reset frees that before the copy is
// made.
void CPelloraniaApp::UsePrinter(const wxPrintData* printer) {
    m_sizePrintable = wxSize(kDefaultPrintableWidth, kDefaultPrintableHeight);
    m_pPrintData.reset();
    if (printer) {
        m_pPrintData = std::make_unique<wxPrintData>(*printer);
        wxSize paper;  // 0.1 mm
        if (wxThePrintPaperDatabase)
            if (wxPrintPaperType* type = wxThePrintPaperDatabase->FindPaperType(m_pPrintData->GetPaperId()))
                paper = type->GetSize();
        // When the paper database does not know the paper, the size in the print data is used. It
        // is in millimetres and the margins are in tenths, so 210 becomes 2100.
        if (paper.x <= 0 || paper.y <= 0)
            paper = m_pPrintData->GetPaperSize() * 10;  // millimetres
        // With no size from either source the fixed area stays, but the printer settings are kept.
        if (paper.x > 0 && paper.y > 0) {
            // Paper sizes are listed upright, so landscape swaps the sides before the margins come
            // off. A4 is 2100 x 2970: upright that leaves 2100 - 200 - 200 = 1700 by 2970 - 300 -
            // 200 = 2470, and in landscape 2570 by 1600.
            if (m_pPrintData->GetOrientation() == wxLANDSCAPE)
                paper = wxSize(paper.y, paper.x);
            m_sizePrintable = wxSize(paper.x - m_rcMargins.left - m_rcMargins.right,
                                     paper.y - m_rcMargins.top - m_rcMargins.bottom);
        }
    }
    // An argument of 0 only reads: the result is 1 or 2 with printer settings and 0 without.
    m_nOrientation = PrintOrientation(0);
}

// ---------------------------------------------------------------------------------------------------------
// Shutdown

int CPelloraniaApp::ExitInstance() {
    // The clipboard-text and parish windows are children of the main window and go with it.
    m_pClipboardWindow = nullptr;
    // Both saving steps come before the teardown: this one writes to the settings store, and the
    // next reads the file history held by the document manager.
    WriteProfileValues();
    SaveRecentFiles();
    // The shared pointer is dropped before m_fonts is cleared, or it would refer to a deleted
    // font.
    if (DialogFont() == GetDialogFont())
        UseDialogFont(nullptr);
    m_fonts.clear();
    m_pParishWindow = nullptr;
    Log("Exit Instance now", true);

    // Normally the frame is gone by now. When start-up stopped half-way it may still be waiting for idle-time
    // deletion; it has to go before the document manager its event routing points at.
    if (m_pMainFrame) {
        // Takes the frame off wx's list of objects awaiting deletion, so that it is not deleted a
        // second time after the line below.
        wxPendingDelete.DeleteObject(m_pMainFrame);
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
    }
    // The manager deletes the templates it holds.
    if (m_bOwnsDocManager)
        delete m_pDocManager;
    m_pDocManager = nullptr;
    // The templates belonged to the manager, so these pointers are only cleared. An owned manager
    // has already deleted what they pointed at.
    m_pTreeTemplate = m_pDatabaseTemplate = m_pPersonTemplate = nullptr;
    m_bOwnsDocManager = false;

    delete m_pSettings;  // writes settings.xml
    m_pSettings = nullptr;
    Log("settings deleted", true);
    // Comes after the last profile write, so the values and the recent files saved above are
    // included.
    pf::FlushProfile();
    return 0;
}

// Sets m_bClosing before a document is asked, so the documents can see that the whole program is
// ending. On a refusal the flag stays set; the close handler resets it when it vetoes.
bool CPelloraniaApp::SaveAllModified() {
    m_bClosing = 1;
    // A minimized window has no useful rectangle, so the one stored earlier is kept.
    if (m_pMainFrame && m_pSettings && !m_pMainFrame->IsIconized()) {
        const wxRect r = m_pMainFrame->GetRect();
        m_pSettings->SetInt("sizes", "mainx", r.x);
        m_pSettings->SetInt("sizes", "mainy", r.y);
        m_pSettings->SetInt("sizes", "mainw", r.width);
        m_pSettings->SetInt("sizes", "mainh", r.height);
    }
    if (!m_pDocManager)
        return true;
    // The vector is a copy of the manager's list, so changes to that list during a prompt do not
    // disturb the loop. The first refusal stops it, and the remaining documents are not asked.
    for (wxObject* object : m_pDocManager->GetDocumentsVector())
        if (!static_cast<wxDocument*>(object)->OnSaveModified())
            return false;
    return true;
}

void CPelloraniaApp::LoadRecentFiles() {
    wxFileHistory* history = m_pDocManager ? m_pDocManager->GetFileHistory() : nullptr;
    if (!history)
        return;
    // The newest is File1, and each addition goes in front.
    for (int i = kRecentFiles; i >= 1; --i) {
        const wxString path = pf::GetProfileString(kRecentSection, wxString::Format("File%d", i));
        if (!path.empty())
            history->AddFileToHistory(path);
    }
}

void CPelloraniaApp::SaveRecentFiles() {
    wxFileHistory* history = m_pDocManager ? m_pDocManager->GetFileHistory() : nullptr;
    if (!history)
        return;
    for (int i = 0; i < kRecentFiles; ++i) {
        // Unused places are written as empty text. With two files in the history, File3 and File4
        // are blanked, so older entries do not come back; LoadRecentFiles skips empty ones.
        const wxString path =
            static_cast<size_t>(i) < history->GetCount() ? history->GetHistoryFile(i) : wxString();
        pf::WriteProfileString(kRecentSection, wxString::Format("File%d", i + 1), path);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Folders, files and versions

wxString CPelloraniaApp::GetAppDataFolder() {
    if (m_strAppDataFolder.empty())
        m_strAppDataFolder = pf::UserDataFolder();
    return m_strAppDataFolder;
}

// The fallback covers calls made before InitInstance has filled in the folder.
wxString CPelloraniaApp::GetMyDocumentsFolder() const {
    return m_strDocumentsFolder.empty() ? pf::HomeFolder() : m_strDocumentsFolder;
}

// The dot decides: "new" becomes "pelloran.new", while "Utskrift_med_ram.SE.xsl" is used as it
// stands. The search begins at the second character, so a dot in front does not count.
wxString CPelloraniaApp::GetProgramFilePath(const wxString& name) const {
    if (name.empty() || name == "exe")
        return pf::ExecutablePath();
    // A bare extension names the program's own file of that kind ("new": the template database).
    if (name.find('.', 1) == wxString::npos)
        return pf::JoinPath(pf::ProgramDataFolder(), "pelloran." + name);
    return pf::JoinPath(pf::ProgramDataFolder(), name);
}

wxString CPelloraniaApp::GetProgramVersion() {
    return wxString::Format("%d.%d.%d.%d", PELLORAN_VERSION_MAJOR, PELLORAN_VERSION_MINOR,
                            PELLORAN_VERSION_PATCH, PELLORAN_VERSION_TWEAK);
}

wxString CPelloraniaApp::GetLibraryVersionText() {
    const wxVersionInfo info = wxGetLibraryVersionInfo();
    const wxString version =
        wxString::Format("%d.%d.%d.%d", info.GetMajor(), info.GetMinor(), info.GetMicro(), 0);
    // The address of a function from the wx library itself leads dladdr to the copy of the library
    // that is really in use.
    const wxString path = LibraryPathOf(reinterpret_cast<const void*>(&wxGetLibraryVersionInfo));
    if (m_pSettings) {
        m_pSettings->SetString("properties", "MFC.Version", version);
        m_pSettings->SetString("properties", "MFC.Path", path);
    }
    return version;
}

// ---------------------------------------------------------------------------------------------------------
// Services

void CPelloraniaApp::SetStatusText(const wxString& text) {
    ui::Get().SetStatusText(text, 1);
}

void CPelloraniaApp::UpdatePersonInTrees(DatabaseDocument* database, int unitId, int /*spare*/) {
    if (!database || !database->GetConnection())
        return;
    // The row is read afresh from the database, so the list and the trees show what was stored. An
    // empty result ends the update with nothing changed.
    std::optional<CListPerson> read = database->ReadPersonRow(unitId);
    if (!read)
        return;
    CListPerson& fresh = *read;
    // The person may have no row in the list; the trees are refreshed even then. The values are
    // copied into the existing object, so pointers to it stay valid and the fields not named here
    // keep their contents.
    if (CListPerson* row = database->GetListPerson(unitId)) {
        row->GivenName = fresh.GivenName;
        row->Surname = fresh.Surname;
        row->FirstDate = fresh.FirstDate;
        row->LastDate = fresh.LastDate;
        row->Prefix = fresh.Prefix;
        row->Postfix = fresh.Postfix;
        row->UserREFN = fresh.UserREFN;
        row->Sex = fresh.Sex;
        row->GroupId = fresh.GroupId;
        database->UpdatePersonRow(unitId);
    }
    if (!m_pDocManager)
        return;
    // The manager holds documents of several kinds, and the cast picks those that implement
    // TreeDocument. The database goes along because unit ids alone do not tell which database a
    // person comes from.
    for (wxObject* object : m_pDocManager->GetDocumentsVector())
        if (auto* tree = dynamic_cast<TreeDocument*>(object))
            tree->UpdatePersonItems(database->AsListDoc(), &fresh, 0);
}

int CPelloraniaApp::PrintOrientation(int orientation) {
    if (!m_pPrintData)
        return 0;
    // A value other than 0 and 2 means portrait. m_nOrientation is not touched here, so a caller
    // that needs it updated stores the returned value, as UsePrinter does.
    if (orientation != 0)
        m_pPrintData->SetOrientation(orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    return m_pPrintData->GetOrientation() == wxLANDSCAPE ? 2 : 1;
}

// Cancelling the dialog leaves the current font in place. Of a chosen font only the face and the
// point size are taken; the weight is set to normal, and the face name alone is remembered.
void CPelloraniaApp::CreateDialogFont(bool atStartup) {
    wxFontInfo fontInfo(10);
    fontInfo.FaceName(m_strDialogFont).Weight(wxFONTWEIGHT_NORMAL);
    if (!atStartup) {
        wxFontData data;
        data.SetInitialFont(wxFont(fontInfo));
        data.EnableEffects(true);
        wxFontDialog dialog(m_pMainFrame, data);
        if (ui::Get().RunModal(dialog, "FontDialog") != wxID_OK)
            return;
        const wxFont chosen = dialog.GetFontData().GetChosenFont();
        if (chosen.IsOk()) {
            m_strDialogFont = chosen.GetFaceName();
            fontInfo = wxFontInfo(chosen.GetPointSize());
            fontInfo.FaceName(m_strDialogFont).Weight(wxFONTWEIGHT_NORMAL);
        }
    }
    // Fonts are added and not replaced, because controls and callers may still hold pointers to an
    // older one. They are freed together at exit, and growth of the vector does not move the fonts
    // themselves.
    m_fonts.push_back(std::make_unique<wxFont>(fontInfo));
    UseDialogFont(m_fonts.back().get());
    if (m_pSettings)
        m_pSettings->SetStyleFontName(m_strDialogFont);
}

wxFont* CPelloraniaApp::GetDialogFont() const {
    return m_fonts.empty() ? nullptr : m_fonts.back().get();
}

// The leading :: selects the free function; without it the call would find this method again and
// recurse without end.
void CPelloraniaApp::SetDialogFontOnControls(const int* controlIds, unsigned byteCount,
                                             wxWindow* dialog) const {
    ::SetDialogFontOnControls(controlIds, byteCount, dialog);
}

void CPelloraniaApp::SetDialogFontOnChildren(wxWindow* dialog) const {
    ::SetDialogFontOnChildren(dialog);
}

CListDoc* CPelloraniaApp::FindOpenDatabaseDoc(const wxString& path) {
    if (!m_pDocManager || path.empty())
        return nullptr;
    // The first matching document is returned even when it has no view or frame to bring forward.
    // An MDI child is activated within the main window, while another kind of frame is raised.
    for (wxObject* object : m_pDocManager->GetDocumentsVector()) {
        auto* database = dynamic_cast<DatabaseDocument*>(object);
        if (!database || !pf::SameFile(database->GetDatabasePath(), path))
            continue;
        if (wxView* view = static_cast<wxDocument*>(object)->GetFirstView()) {
            if (auto* child = wxDynamicCast(view->GetFrame(), wxMDIChildFrame))
                child->Activate();
            else if (view->GetFrame())
                view->GetFrame()->Raise();
        }
        return database->AsListDoc();
    }
    return nullptr;
}

void CPelloraniaApp::WriteEnvironmentProperties() {
    if (!m_pSettings)
        return;
    XmlSettings& s = *m_pSettings;
    s.SetString("properties", "WindowsVersion", m_osVersion);
    s.SetString("properties", "ProgramVersion", GetProgramVersion());
    s.SetString("properties", "ProgramLanguage", m_strAppLanguage);
    s.SetString("properties", "StartTime", wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S"));
    // The screen values below need a running wx application. Without one, m_nLogPixelsX keeps its
    // earlier value, 96 by default.
    if (!wxTheApp)
        return;  // no display to describe
    const wxSize pixels = wxGetDisplaySize();
    const wxSize millimetres = wxGetDisplaySizeMM();
    m_nLogPixelsX = wxScreenDC().GetPPI().x;
    s.SetInt("properties", "HorzRes", pixels.x);
    s.SetInt("properties", "VertRes", pixels.y);
    s.SetInt("properties", "HorzSize", millimetres.x);
    s.SetInt("properties", "VertSize", millimetres.y);
    s.SetInt("properties", "LogPixelsx", m_nLogPixelsX);
    s.SetInt("properties", "BitsPixel", wxDisplayDepth());
    s.SetInt("properties", "Planes", 1);
}

void CPelloraniaApp::SetLogging(int on) {
    m_bLogging = on;
    // An empty name switches the log off; the data folder is looked up only when logging is turned
    // on.
    SetLogFile(on ? GetAppDataFolder() + "/Pelloran.log" : wxString());
}
