#pragma once
// "Inställningar" (page 154), the one page of the program settings sheet: date format, report language,
// person-list column, ancestor numbering, text-file character set, dialog font, setting groups, the start-up
// database, the FO formatter, the picture viewer, the parish service's address, program language and three
// switches. The sheet's owner copies the switches in before and out after the sheet; the start-up database,
// the FO formatter, the picture viewer, the parish address, the dialog font and the setting groups are
// changed at once by their own buttons and edits; the rest when the page is saved (OK or Apply).
//
// What the page decides lives in the functions and the group list below, which run without a window.
#include <memory>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/XrcDialog.h"
#include "platform/ui/PropertySheet.h"

class CPelloraniaApp;
class XmlSettings;
class wxComboBox;

namespace settings_page {

// List 1116: the four date formats, Finland, Sweden, England and USA.
wxArrayString DateFormatNames();
// List 1364: the four text-file character sets in the order of their values (default code page, ANSEL,
// UTF-8, UTF-16), each under its own name.
wxArrayString CharsetNames();
// Lists 1124 and 1117: the names of a language table of "code|name" entries, up to the first entry without
// a '|'.
wxArrayString LanguageNames(const wxArrayString& languages);
// The entry whose code equals code without regard to case; -1 when none.
int LanguageIndex(const wxArrayString& languages, const wxString& code);
// The code of a chosen entry (0 when none or out of range); empty when the table offers no language.
wxString LanguageCodeAt(const wxArrayString& languages, int index);
// The parish service's address to show: a stored one, unless it is empty or the service's older default.
wxString ParishAddressToShow(const wxString& stored);

// The selections the page saves.
struct Choices {
    int textCharset = 0;
    int ancestorNumbering = 0;
    int dateFormat = 0;
    int reportLanguage = 0;   // index into the application's languages
    int programLanguage = 0;  // the same
    int showOnList = 0;
};
// Saves them into the application: a new report language reloads the type table in that language and
// gives every open database the collation of that language; every open tree chooses its figure styles
// again and is redrawn; a new date format is told to the views of every open document and also goes into
// the profile with its country code.
void SaveChoices(CPelloraniaApp& app, const Choices& choices);

}  // namespace settings_page

// List 1385: the setting groups, at most ten, and while there are fewer an entry that makes a new one.
class CSettingGroupList {
public:
    static constexpr int kMaxGroups = 10;
    static constexpr unsigned kIdsNewGroup = 32984;  // "---------- Ny -----------"

    explicit CSettingGroupList(XmlSettings& settings) : m_settings(settings) {}

    // Reads the groups; the current entry is the active group (the first when none matches).
    void Refresh();
    const wxArrayString& Entries() const { return m_entries; }
    int GetGroupIndex() const { return m_nGroupIndex; }

    // The person chose an entry: its group becomes the current one.
    void Select(int index);
    // The person typed text into the current entry: on the new-group entry the text names a new group,
    // which becomes current and active and the list is read again; on a group the text renames it (and
    // it stays the active one). Nothing for an empty text.
    enum class Edit { None, Created, Renamed };
    Edit Typed(const wxString& text);

private:
    XmlSettings& m_settings;
    wxArrayString m_entries;
    int m_nGroupIndex = 0;
    int m_nGroups = 0;  // the groups among the entries
};

class CGenProperties : public CXrcPanel, public ui::PropertyPage {
public:
    static constexpr unsigned kResourceId = 154;
    // The page inside parent, a sheet's book; null when its resource is missing.
    static CGenProperties* Create(wxWindow* parent);
    static wxString GetCaption();  // "Inställningar"

    wxWindow* GetPageWindow() override { return this; }
    // Fills the controls (the page opens).
    bool TransferDataToWindow() override;
    // Saves the selections (OK or Apply).
    bool TransferDataFromWindow() override;

    void RefreshGroupList();

    int m_bLogging = 0;
    int m_bDeleteWithoutAsking = 0;
    int m_bOpenPersonOnCreate = 0;
    // The database of the active window when the page opened; empty when that window showed no database.
    wxString m_strCurrentDatabase;

private:
    CGenProperties() : CXrcPanel(kResourceId) {}
    void OnCreated();

    void OnChooseFont();
    void OnBrowseDatabase();
    void OnChooseCurrentDatabase();
    void OnBrowseFop();
    void OnBrowseViewer();
    void OnParishUrlChanged();
    void OnGroupEdited();
    void OnGroupSelected();
    void Changed() { SetModified(true); }
    wxComboBox* GroupBox() const;

    std::unique_ptr<CSettingGroupList> m_groups;
    bool m_bFillingGroups = false;
};
