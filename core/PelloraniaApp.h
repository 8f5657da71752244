#pragma once
// The one application object: the shared blackboard of the whole program. Every part of the program
// reaches it through GetApp() and reads or writes its members directly. It is a plain class (the wx
// application in app/ owns it and forwards start-up and shutdown), so tests can make one without a display.
#include <list>
#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class XmlSettings;
class CListDoc;
class CListPerson;
class CTextDialog;
class ZMiniProjekt;
class wxDocTemplate;
class wxDocument;
class wxFont;
class wxWindow;

class CPelloraniaApp {
public:
    CPelloraniaApp();   // becomes the current application object
    virtual ~CPelloraniaApp();
    CPelloraniaApp(const CPelloraniaApp&) = delete;
    CPelloraniaApp& operator=(const CPelloraniaApp&) = delete;

    // Folders and files.
    wxString GetAppDataFolder();
    wxString GetMyDocumentsFolder() const;
    wxString GetProgramFilePath(const wxString& name) const;
    wxString GetProgramVersion() const;
    wxString GetLibraryVersionText();

    // Members (see the start-up for their defaults).
    wxString m_strDocumentsFolder;
    wxString m_strAppDataFolder;
    wxString m_osVersion;                 // "major.minor.build" of the running system
    int m_bFamilyWindow = 0;
    wxString m_strAdoVersion;             // the database library's version text
    int m_nLogPixelsX = 96;
    int m_nStyleRevision = 0;
    int m_bClosing = 0;
    int m_nInternetConsent = 0;
    int m_nLastReportPage = 0;
    wxString m_strDialogFont;
    int m_nAncestorNumbering = 0;
    int m_bLogging = 0;
    int m_bDeleteWithoutAsking = 0;
    std::list<wxString> m_recentPersons;  // "%s\t%d\t%s": database title upper case, unit id, name
    int m_nAncestorGenerations = 4;
    int m_nShowOnList = 0;
    int m_nDateFormat = 0;
    CListDoc* m_pOpeningListDoc = nullptr;
    int m_nOpeningPersonId = 0;
    wxString m_strAuthor;
    wxString m_strProvider;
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
    wxDocTemplate* m_pTreeTemplate = nullptr;
    wxDocTemplate* m_pDatabaseTemplate = nullptr;
    wxDocTemplate* m_pPersonTemplate = nullptr;
    ZMiniProjekt* m_pParishWindow = nullptr;
    std::vector<std::unique_ptr<wxFont>> m_fonts;
    int m_bShowDatabaseName = 1;
    int m_nOrientation = 0;
    wxRect m_rcMargins{200, 300, 0, 0};   // left, top; right and bottom in m_rcMarginsRB
    wxSize m_rcMarginsRB{200, 200};
    wxSize m_sizePrintable{1600, 2360};
    int m_bShowCropMarks = 0, m_bShowPageCoordinates = 0, m_bShowPageNumber = 1, m_bShowInputDate = 1;
};

// The current application object. There is always one while the program runs; a test makes its own.
CPelloraniaApp& GetApp();
bool HasApp();

// Appends one line to "Pelloran.log" in the data folder while logging is on.
void Log(const wxString& text, bool withTime = true);
