#pragma once
// The one application object. Commands and windows reach it through GetApp() and read or write its members
// directly; the classes below them are handed the values they need (the log and the tag vocabulary are told
// by the application object itself, see SetLogging and core/TypeTable.h). It is a plain class (the wx
// application in app/ owns it and forwards start-up and shutdown), so tests can make one without a display.
#include <list>
#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/dataobj.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/AppStartup.h"
#include "core/DocumentInterfaces.h"

class XmlSettings;
class CDataPerson;
class CListDoc;
class CMainFrame;
class CListPerson;
class CTextDialog;
class CZZPerson;
class ParishWindow;
class wxDocManager;
class wxDocTemplate;
class wxDocument;
class wxFont;
class wxPrintData;
class wxView;
class wxWindow;

class CPelloraniaApp {
public:
    CPelloraniaApp();  // becomes the current application object
    virtual ~CPelloraniaApp();
    CPelloraniaApp(const CPelloraniaApp&) = delete;
    CPelloraniaApp& operator=(const CPelloraniaApp&) = delete;

    // Start-up and shutdown, run by the wx application (or a test) once wx has started. `args` are the
    // command-line arguments after the program name. False from InitInstance ends the program; ExitInstance
    // runs on that path too.
    bool InitInstance(const wxArrayString& args);
    int ExitInstance();
    // Before the documents are asked to close: remembers that the program is closing and stores the main
    // window's rectangle. False when a document refused.
    bool SaveAllModified();

    // Folders and files.
    wxString GetAppDataFolder();
    wxString GetMyDocumentsFolder() const;
    // Empty name: the executable; "exe": the executable; "new": the template database; a name with a dot:
    // that file in the program's data folder.
    wxString GetProgramFilePath(const wxString& name) const;
    static wxString GetProgramVersion();
    // The wx version the program runs with; also stored with the library's path in the settings.
    wxString GetLibraryVersionText();

    // Services.
    void SetStatusText(const wxString& text);
    // After a person was saved in the editor: refreshes the person's list row and the person's boxes in
    // every open tree. The third argument is not read.
    void UpdatePersonInTrees(DatabaseDocument* database, int unitId, int spare = 0);

    // The application's commands that other parts call (core/AppServices.cpp). The tree commands do nothing
    // while no tree part is plugged in, the parish window nothing while there is none (core/PlugIns.h).
    // The shared family window "Familj", made once and rebuilt for each person: of a person-list row (the
    // list's double click) or of a tree box.
    void OpenFamilyTreeOfListPerson(CListDoc* database, CListPerson* row);
    void OpenFamilyTreeOfTreePerson(CListDoc* database, CZZPerson* box);
    void OpenFamilyTree(CListDoc* database, CListPerson* row, CZZPerson* box);
    // The ancestor chart of a person; both may be null, and the ancestor-generation dialog may choose a
    // recent person instead.
    void OpenAncestorTree(CListDoc* database, CDataPerson* person);
    // Replaces the parish window by a new one at x, y for the calling tree view (or none), with a place
    // name in its name field when one is given.
    void OpenParishWindow(const wxString& place, wxView* view, int x, int y);
    // The parish window tells that it is going. Only the window the application holds is let go: a window
    // replaced earlier may be destroyed later, at idle time, after its successor was stored.
    void DetachParishWindow(ParishWindow* window);
    // Opens a file or address in the desktop's default application for it.
    void OpenWithAssociatedProgram(const wxString& target);
    // The clipboard's text in the modeless clipboard-text window, which replaces the previous one.
    void ShowClipboardText();
    // "&Inställningar" (60031): the program settings sheet with its one page.
    void OnSettings();
    // "Skrivarinställning..." (57606): paper and orientation of the application's printer settings.
    void OnPrintSetup();

    // The database document of a database (null when it is not open), and that of the active document
    // window (null when the active window shows no database).
    DatabaseDocument* FindDatabaseDocument(CListDoc* database);
    DatabaseDocument* GetActiveDatabaseDocument();
    // The open tree document whose Template equals text without regard to case, in the template's order.
    wxDocument* FindTreeByTemplate(const wxString& text);
    // A new, empty tree document through the tree template, shown; null when none can be made.
    wxDocument* CreateTreeDocument();
    // Non-zero writes the orientation of the default printer (1 portrait, 2 landscape); returns it, 0 when
    // the program has no printer settings.
    int PrintOrientation(int orientation);
    // At start-up a 10-point font of m_strDialogFont; otherwise the person chooses one in a font dialog.
    void CreateDialogFont(bool atStartup);
    wxFont* GetDialogFont() const;
    void SetDialogFontOnControls(const int* controlIds, unsigned byteCount, wxWindow* dialog) const;
    void SetDialogFontOnChildren(wxWindow* dialog) const;
    // The open database document of a file (compared as the same file), its window brought forward.
    CListDoc* FindOpenDatabaseDoc(const wxString& path);
    void WriteEnvironmentProperties();
    // Sets m_bLogging and switches the log ("Pelloran.log" in the data folder) on or off with it.
    void SetLogging(int on);

    // Steps of the start and the exit that need no window (each used by InitInstance/ExitInstance).
    void ReadProfileValues();          // the "Application Parameters" values with their defaults
    void WriteProfileValues();         // what the exit writes back
    void ReadProviderFromSettings();   // m_strProvider from properties/ProviderInParams
    void CreateDefaultFigureStyles();  // the three styles of a first start
    // Page geometry from a default printer, or the fixed area when there is none.
    void SetupPageGeometry(const wxPrintData* defaultPrinter);
    // Takes a printer's settings (null: none) with the printable area of its paper.
    void UsePrinter(const wxPrintData* printer);
    // Opens a file through a template, shown, under DocumentPathOf(named); null when it fails (the document
    // has then been discarded).
    wxDocument* OpenDocumentFile(wxDocTemplate* docTemplate, const wxString& named);

    // Members (see the start-up for their defaults).
    wxString m_strDocumentsFolder;
    wxString m_strAppDataFolder;
    wxString m_osVersion;  // "major.minor.build" of the running system
    int m_bFamilyWindow = 0;
    wxString m_strAdoVersion;  // the database library's version text
    int m_nLogPixelsX = 96;
    int m_nStyleRevision = 0;
    int m_bClosing = 0;
    int m_nInternetConsent = 0;
    int m_nLastReportPage = 0;
    wxString m_strDialogFont;
    int m_nAncestorNumbering = 0;
    int m_bLogging = 0;  // changed through SetLogging, which tells the log
    int m_bDeleteWithoutAsking = 0;
    std::list<wxString> m_recentPersons;  // "%s\t%d\t%s": database title upper case, unit id, name
    int m_nAncestorGenerations = 4;
    int m_nShowOnList = 0;
    int m_nDateFormat = 0;
    CListDoc* m_pOpeningListDoc = nullptr;
    int m_nOpeningPersonId = 0;
    wxString m_strAuthor;
    wxString m_strProvider;
    wxDataFormat m_cfItem;  // "Pellorania item"
    wxDocument* m_pLoadingDoc = nullptr;
    wxDocument* m_pDragSourceDoc = nullptr;
    int m_nDragKind = 0;
    wxString m_strLanguage = "SE";
    wxString m_strAppLanguage = "SE";
    wxArrayString m_tagDefinitions;
    wxArrayString m_languages;
    wxArrayString m_reportTexts;
    int m_nTextCharset = 0;
    int m_nLastAuxPage = 0;
    wxString m_strLastSurname, m_strLastPlace, m_strLastOccupation, m_strLastGivenName, m_strLastSourceText;
    CTextDialog* m_pClipboardWindow = nullptr;
    XmlSettings* m_pSettings = nullptr;
    wxDocManager* m_pDocManager = nullptr;
    bool m_bOwnsDocManager = false;
    CMainFrame* m_pMainFrame = nullptr;  // cleared by the frame when it is destroyed
    wxDocTemplate* m_pTreeTemplate = nullptr;
    wxDocTemplate* m_pDatabaseTemplate = nullptr;
    wxDocTemplate* m_pPersonTemplate = nullptr;
    ParishWindow* m_pParishWindow = nullptr;
    std::vector<std::unique_ptr<wxFont>> m_fonts;  // the last one is the dialog font
    int m_bShowDatabaseName = 1;
    int m_nOrientation = 0;
    struct Margins {
        int left = 200, top = 300, right = 200, bottom = 200;  // 0.1 mm
    } m_rcMargins;
    static constexpr int kDefaultPrintableWidth = 1600, kDefaultPrintableHeight = 2360;  // 0.1 mm
    wxSize m_sizePrintable{kDefaultPrintableWidth, kDefaultPrintableHeight};
    int m_bShowCropMarks = 0, m_bShowPageCoordinates = 0, m_bShowPageNumber = 1, m_bShowInputDate = 1;
    std::unique_ptr<wxPrintData> m_pPrintData;  // the default printer's settings, null without a printer
    CommandLineInfo m_cmdInfo;

private:
    void CreateDocumentTemplates();
    void LoadRecentFiles();
    void SaveRecentFiles();
};

// The current application object. There is one while the program runs; a test makes its own. GetApp()
// without one is a programming error and stops the program: an edge (a command or a window) that also runs
// without one, in tests, asks HasApp() first.
CPelloraniaApp& GetApp();
bool HasApp();
// The application's settings store; null without an application or before the store is opened.
XmlSettings* AppSettings();
// A value of the settings' "default" section; empty without a store.
wxString DefaultSetting(const wxString& key);
