/*
 * Shows the program's settings on one page and carries the person's changes back by two paths.
 * List selections wait in the controls until TransferDataFromWindow gathers them into Choices and
 * SaveChoices applies them to the application and its open documents. The font, the start-up
 * database, the parish address and the setting groups are changed by their event handlers at once.
 * CSettingGroupList keeps the group logic apart from any window; the handlers turn combo box
 * events into its calls and show the outcome. OnCreated has to run before the first transfer,
 * because it makes the group list that the transfer shows.
 */
#include "core/GenProperties.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/ZFileDialog.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"

namespace {

const unsigned kIdsDateFormats = 32867;     // "Finland/Sverige/England/USA"
const unsigned kIdsCharsets = 32778;        // "Förvalt teckensnitt |Ansel|Unicode - UTF-8|Unicode - UTF-16"
const unsigned kIdsDatabaseFilter = 32921;  // "Släktdatabas (*.plb)|*.plb||"
const char kFopFilter[] = "fop (fop)|fop||";  // the launcher FOP installs, by its name
const char kAnyFileFilter[] = "Alla filer (*)|*||";
const char kProfileSection[] = "Application Parameters";

// Controls of page 154.
enum : int {
    kDateFormat = 1116,
    kReportLanguage = 1124,
    kShowOnList = 1358,
    kAncestorNumbering = 1359,
    kTextCharset = 1364,
    kChooseFont = 1366,
    kFontName = 1368,
    kGroups = 1385,
    kDeleteWithoutAsking = 1394,
    kLogging = 1146,
    kOpenPersonOnCreate = 1201,
    kProgramLanguage = 1117,
    kFopPath = 1522,
    kBrowseFop = 1523,
    kViewer = 1524,
    kBrowseViewer = 1525,
    kParishUrl = 1492,
    kCurrentDatabase = 1428,
    kChooseCurrentDatabase = 1429,
    kStartDatabase = 1405,
    kBrowseDatabase = 1406,
};

// Writes into the group "default", whichever setting group is current. Without a settings store
// the value is dropped.
void StoreSetting(const wxString& key, const wxString& value) {
    if (XmlSettings* settings = AppSettings())
        settings->SetString("default", key, value);
}

// A value outside the list selects nothing rather than a wrong entry; SelectionOr relies on this
// when the page is saved.
void Select(wxChoice* list, int selection) {
    if (selection >= 0 && selection < static_cast<int>(list->GetCount()))
        list->SetSelection(selection);
}

void Fill(wxChoice* list, const wxArrayString& entries, int selection) {
    list->Set(entries);
    Select(list, selection);
}

// A list's selection, or the value it was filled with when none is chosen.
int SelectionOr(wxChoice* list, int unchanged) {
    // A stored value that the list cannot show survives a save: date format 7 in a list of four
    // entries selects nothing, and 7 is given back here.
    const int selection = list->GetSelection();
    return selection == wxNOT_FOUND ? unchanged : selection;
}

// Every document of a template.
template <class Visit>
void ForEachDocument(CPelloraniaApp& app, Visit visit) {
    // All open documents are visited, whatever their template; a caller that wants one kind
    // filters in its visitor.
    if (!app.m_pDocManager)
        return;
    for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
        visit(*static_cast<wxDocument*>(object));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// What the page decides

namespace settings_page {

wxArrayString DateFormatNames() {
    // The escape character '\0' turns escaping off, so a backslash in the text would stay an
    // ordinary character.
    return wxSplit(pf::LoadResourceString(kIdsDateFormats), '/', '\0');
}

wxArrayString CharsetNames() {
    // The second entry once showed the first entry's text again, so that ANSEL could be chosen without
    // anyone seeing it: each entry now shows its own name.
    wxArrayString names = wxSplit(pf::LoadResourceString(kIdsCharsets), '|', '\0');
    // Trim cuts blanks at the right end only, such as the one after "Förvalt teckensnitt" in the
    // resource text.
    for (wxString& name : names)
        name.Trim();
    return names;
}

// Stops at the first entry without '|' instead of skipping it, so that position i in the names is
// also position i in the table. LanguageIndex and LanguageCodeAt depend on that: for "sv|Svenska",
// "en|English" the name at 1 is "English" and the code at 1 is "en".
wxArrayString LanguageNames(const wxArrayString& languages) {
    wxArrayString names;
    for (const wxString& entry : languages) {
        if (entry.Find('|') == wxNOT_FOUND)
            break;
        names.Add(entry.AfterFirst('|'));
    }
    return names;
}

int LanguageIndex(const wxArrayString& languages, const wxString& code) {
    // Only the entries that the list shows are searched, so the index found can be selected in it.
    const size_t offered = LanguageNames(languages).size();
    for (size_t i = 0; i < offered; ++i)
        if (languages[i].BeforeFirst('|').CmpNoCase(code) == 0)
            return static_cast<int>(i);
    return -1;
}

wxString LanguageCodeAt(const wxArrayString& languages, int index) {
    const int offered = static_cast<int>(LanguageNames(languages).size());
    if (offered == 0)
        return {};
    // A list without a selection gives -1, which becomes 0: unlike the other lists, a language
    // list with nothing chosen saves its first entry.
    if (index < 0 || index >= offered)
        index = 0;
    return languages[index].BeforeFirst('|');
}

wxString ParishAddressToShow(const wxString& stored) {
    return stored.empty() || stored == kOlderParishServiceAddress ? wxString(kParishServiceAddress) : stored;
}

void SaveChoices(CPelloraniaApp& app, const Choices& choices) {
    app.m_nTextCharset = choices.textCharset;
    app.m_nAncestorNumbering = choices.ancestorNumbering;
    // Compared before the next line overwrites the old format; the views are told further down,
    // when the new format is in place for them to read.
    const bool datesShownOtherwise = app.m_nDateFormat != choices.dateFormat;
    app.m_nDateFormat = choices.dateFormat;

    // Both codes are read from the languages as the page showed them, before a reload fills them again.
    // Without any language (no Types.txt) neither language changes.
    const wxString report = LanguageCodeAt(app.m_languages, choices.reportLanguage);
    const wxString program = LanguageCodeAt(app.m_languages, choices.programLanguage);
    // The reload refills the tag definitions, report texts and languages, so it runs only when the
    // code really differs; "SV" and "sv" count as the same.
    if (!report.empty() && report.CmpNoCase(app.m_strLanguage) != 0) {
        app.m_strLanguage = report;
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage);
        // Names sort by the report language's collation from the next query on.
        ForEachDocument(app, [&app](wxDocument& doc) {
            if (auto* database = dynamic_cast<DatabaseDocument*>(&doc))
                if (db::Connection* connection = database->GetConnection())
                    connection->SetCollationLanguage(app.m_strLanguage);
        });
    }
    // Runs on every save, after the new numbering and report language are in place, so that the
    // styles are chosen from the new values. ReapplyFigureStyles leaves the redrawing to its
    // caller, hence the update of the views.
    ForEachDocument(app, [&app](wxDocument& doc) {
        if (!app.m_pTreeTemplate || doc.GetDocumentTemplate() != app.m_pTreeTemplate)
            return;
        if (auto* tree = dynamic_cast<TreeDocument*>(&doc)) {
            tree->ReapplyFigureStyles();
            doc.UpdateAllViews();
        }
    });
    if (datesShownOtherwise) {
        DateFormatChangedHint hint;
        // With a null sender no view is left out. The hint lives on the stack and is gone after
        // the loop, so a view must not keep its address.
        ForEachDocument(app, [&hint](wxDocument& doc) { doc.UpdateAllViews(nullptr, &hint); });
    }
    // The program language is only remembered here; nothing is reloaded for it.
    if (!program.empty() && program.CmpNoCase(app.m_strAppLanguage) != 0)
        app.m_strAppLanguage = program;
    app.m_nShowOnList = choices.showOnList;
    pf::WriteProfileInt(kProfileSection, "Date Format", app.m_nDateFormat);
    pf::WriteProfileString(kProfileSection, "Date Format Name", GetCountryCode(app.m_nDateFormat));
}

}  // namespace settings_page

// ---------------------------------------------------------------------------------------------------------
// The setting groups

void CSettingGroupList::Refresh() {
    m_entries.clear();
    m_nGroupIndex = 0;
    const wxString active = m_settings.GetActiveGroupName();
    // Groups beyond the tenth are not listed, though the store may hold them. The index is the
    // first group unless an active name matches; if two groups bear that name, the later one is
    // taken.
    m_nGroups = std::min(m_settings.GetGroupCount(), kMaxGroups);
    for (int i = 0; i < m_nGroups; ++i) {
        m_entries.Add(m_settings.GetGroupName(i));
        if (m_entries.Last() == active)
            m_nGroupIndex = i;
    }
    // The new-group entry comes right after the groups, so its index equals m_nGroups: with three
    // groups it is entry 3 of four. With ten groups there is none.
    if (m_settings.GetGroupCount() < kMaxGroups)
        m_entries.Add(pf::LoadResourceString(kIdsNewGroup));
}

void CSettingGroupList::Select(int index) {
    // May also be the index of the new-group entry, one past the last group; Typed recognises by
    // it that the next text names a new group.
    m_nGroupIndex = index;
    m_settings.SelectGroupByIndex(index);
}

CSettingGroupList::Edit CSettingGroupList::Typed(const wxString& text) {
    // Clearing the field on the way to a new name is not a name.
    if (text.empty())
        return Edit::None;
    // With three groups and four entries, index 3 passes: 3 == 3, 3 + 1 == 4 and 3 < 10. The
    // second test makes sure that the entry is really in the list, the third asks the store again
    // for room.
    const bool onNewEntry = m_nGroupIndex == m_nGroups &&
                            m_nGroupIndex + 1 == static_cast<int>(m_entries.size()) &&
                            m_settings.GetGroupCount() < kMaxGroups;
    if (onNewEntry) {
        m_settings.SelectGroup(text);
        // The name has to be active before Refresh, which finds the current entry by it. From then
        // on the index is that of the new group, so typing "A" creates the group and going on to
        // "An" renames it.
        m_settings.SetActiveGroupName(text);
        Refresh();
        return Edit::Created;
    }
    // Keeps the index within the groups before it is used on m_entries, for instance when no group
    // is listed.
    if (m_nGroupIndex < 0 || m_nGroupIndex >= m_nGroups)
        return Edit::None;
    m_entries[m_nGroupIndex] = text;
    // The group renamed is the one whose entry the person edits, whichever group the store had current.
    m_settings.SelectGroupByIndex(m_nGroupIndex);
    m_settings.RenameGroup(text);
    // The active group is known by its name, so the name must follow the renaming; otherwise the
    // next Refresh would find no match and fall back to the first group.
    m_settings.SetActiveGroupName(text);
    return Edit::Renamed;
}

// ---------------------------------------------------------------------------------------------------------
// The page

CGenProperties* CGenProperties::Create(wxWindow* parent) {
    auto* page = new CGenProperties;
    // Handlers are bound only after this succeeds, since OnCreated needs the controls that the
    // resource makes.
    if (!page->CreateFromResource(parent)) {
        delete page;
        return nullptr;
    }
    page->OnCreated();
    return page;
}

wxString CGenProperties::GetCaption() {
    return wxString::FromUTF8("Inställningar");
}

void CGenProperties::OnCreated() {
    // Without a settings store m_groups stays null; the group handlers then do nothing and the
    // group box stays empty.
    if (XmlSettings* settings = AppSettings())
        m_groups = std::make_unique<CSettingGroupList>(*settings);
    auto button = [this](int id, void (CGenProperties::*handler)()) {
        Control<wxButton>(id)->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    };
    button(kChooseFont, &CGenProperties::OnChooseFont);
    button(kBrowseDatabase, &CGenProperties::OnBrowseDatabase);
    button(kChooseCurrentDatabase, &CGenProperties::OnChooseCurrentDatabase);
    button(kBrowseFop, &CGenProperties::OnBrowseFop);
    button(kBrowseViewer, &CGenProperties::OnBrowseViewer);
    // Filling uses ChangeValue, which sends no text event, so this handler hears only the person's
    // edits and opening the page does not mark it modified.
    Control<wxTextCtrl>(kParishUrl)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnParishUrlChanged(); });
    GroupBox()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnGroupEdited(); });
    GroupBox()->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnGroupSelected(); });
    for (int id :
         {kDateFormat, kReportLanguage, kShowOnList, kAncestorNumbering, kTextCharset, kProgramLanguage})
        Control<wxChoice>(id)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Changed(); });
    for (int id : {kDeleteWithoutAsking, kLogging, kOpenPersonOnCreate})
        Control<wxCheckBox>(id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
    for (int id : {kFopPath, kViewer})
        Control<wxTextCtrl>(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Changed(); });
}

wxComboBox* CGenProperties::GroupBox() const {
    return Control<wxComboBox>(kGroups);
}

bool CGenProperties::TransferDataToWindow() {
    if (!HasApp())
        return false;
    CPelloraniaApp& app = GetApp();
    using namespace settings_page;
    // For this list and kShowOnList only the selection is set here; the lists given to Fill also
    // get their entries.
    Select(Control<wxChoice>(kAncestorNumbering), app.m_nAncestorNumbering);
    Fill(Control<wxChoice>(kDateFormat), DateFormatNames(), app.m_nDateFormat);
    Select(Control<wxChoice>(kShowOnList), app.m_nShowOnList);
    const wxArrayString languages = LanguageNames(app.m_languages);
    Fill(Control<wxChoice>(kReportLanguage), languages, LanguageIndex(app.m_languages, app.m_strLanguage));
    Fill(Control<wxChoice>(kProgramLanguage), languages,
         LanguageIndex(app.m_languages, app.m_strAppLanguage));
    Fill(Control<wxChoice>(kTextCharset), CharsetNames(), app.m_nTextCharset);
    Control<wxTextCtrl>(kFontName)->ChangeValue(app.m_strDialogFont);

    Control<wxTextCtrl>(kStartDatabase)->ChangeValue(DefaultSetting("pathname"));
    Control<wxTextCtrl>(kFopPath)->ChangeValue(DefaultSetting("fop-path"));
    Control<wxTextCtrl>(kViewer)->ChangeValue(DefaultSetting("viewer"));

    const DatabaseDocument* active = app.GetActiveDatabaseDocument();
    m_strCurrentDatabase = active ? active->GetDatabasePath() : wxString();
    Control<wxTextCtrl>(kCurrentDatabase)->ChangeValue(m_strCurrentDatabase);

    const wxString address = ParishAddressToShow(DefaultSetting("miniurl"));
    Control<wxTextCtrl>(kParishUrl)->ChangeValue(address);
    // The address shown is stored as soon as the page opens, so an empty or older one is replaced
    // even if the person then cancels.
    StoreSetting("miniurl", address);

    // Without a current database the button is disabled, so OnChooseCurrentDatabase cannot store
    // an empty path.
    Control<wxButton>(kChooseCurrentDatabase)->Enable(!m_strCurrentDatabase.empty());
    Control<wxTextCtrl>(kCurrentDatabase)->Enable(!m_strCurrentDatabase.empty());
    RefreshGroupList();

    Control<wxCheckBox>(kDeleteWithoutAsking)->SetValue(m_bDeleteWithoutAsking != 0);
    Control<wxCheckBox>(kLogging)->SetValue(m_bLogging != 0);
    Control<wxCheckBox>(kOpenPersonOnCreate)->SetValue(m_bOpenPersonOnCreate != 0);
    return true;
}

bool CGenProperties::TransferDataFromWindow() {
    if (!HasApp())
        return false;
    CPelloraniaApp& app = GetApp();
    settings_page::Choices choices;
    choices.textCharset = SelectionOr(Control<wxChoice>(kTextCharset), app.m_nTextCharset);
    choices.ancestorNumbering = SelectionOr(Control<wxChoice>(kAncestorNumbering), app.m_nAncestorNumbering);
    choices.dateFormat = SelectionOr(Control<wxChoice>(kDateFormat), app.m_nDateFormat);
    // The raw selection is passed on, -1 included; LanguageCodeAt settles what it means.
    choices.reportLanguage = Control<wxChoice>(kReportLanguage)->GetSelection();
    choices.programLanguage = Control<wxChoice>(kProgramLanguage)->GetSelection();
    choices.showOnList = SelectionOr(Control<wxChoice>(kShowOnList), app.m_nShowOnList);
    settings_page::SaveChoices(app, choices);
    // A program's name may also be typed (one on the search path needs no folder); what the person typed
    // is kept as "Sök" would have kept a chosen file.
    StoreSetting("fop-path", Control<wxTextCtrl>(kFopPath)->GetValue());
    StoreSetting("viewer", Control<wxTextCtrl>(kViewer)->GetValue());

    m_bDeleteWithoutAsking = Control<wxCheckBox>(kDeleteWithoutAsking)->GetValue();
    m_bLogging = Control<wxCheckBox>(kLogging)->GetValue();
    m_bOpenPersonOnCreate = Control<wxCheckBox>(kOpenPersonOnCreate)->GetValue();
    return true;
}

void CGenProperties::RefreshGroupList() {
    wxComboBox* box = GroupBox();
    // Clearing and refilling can raise events of the box; without the flag OnGroupEdited could
    // take them for typing and rename a group.
    m_bFillingGroups = true;
    box->Clear();
    if (m_groups) {
        m_groups->Refresh();
        box->Append(m_groups->Entries());
        if (m_groups->GetGroupIndex() < static_cast<int>(box->GetCount()))
            box->SetSelection(m_groups->GetGroupIndex());
    }
    m_bFillingGroups = false;
    box->SetFocus();
}

void CGenProperties::OnGroupSelected() {
    if (m_bFillingGroups || !m_groups)
        return;
    const int index = GroupBox()->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    m_groups->Select(index);
    Changed();
}

void CGenProperties::OnGroupEdited() {
    wxComboBox* box = GroupBox();
    // The field also changes when an entry is chosen from the list: that is no typing. While the person
    // types, no entry is chosen.
    if (m_bFillingGroups || !m_groups || box->GetSelection() != wxNOT_FOUND)
        return;
    const wxString text = box->GetValue();
    // Typed changes the store at each edit, not when the page is saved; the box is then brought
    // into line with what it did.
    switch (m_groups->Typed(text)) {
        case CSettingGroupList::Edit::None:
            return;
        case CSettingGroupList::Edit::Created:
            RefreshGroupList();
            break;
        case CSettingGroupList::Edit::Renamed:
            m_bFillingGroups = true;
            box->SetString(m_groups->GetGroupIndex(), text);
            // Replacing the entry can alter the text in the field, so the typed text is put back
            // if it differs.
            if (box->GetValue() != text)
                box->ChangeValue(text);
            m_bFillingGroups = false;
            break;
    }
    // Selecting or rewriting the entry can move the cursor; at the end, the next letter typed
    // follows the last one.
    box->SetInsertionPointEnd();
    Changed();
}

void CGenProperties::OnChooseFont() {
    GetApp().CreateDialogFont(false);
    // Read after the call, so that the field shows the name the application now has.
    Control<wxTextCtrl>(kFontName)->ChangeValue(GetApp().m_strDialogFont);
    Changed();
}

void CGenProperties::OnBrowseDatabase() {
    ZFileDialog dialog(true, "plb", {}, ZFileDialog::kHideReadOnly,
                       pf::LoadResourceString(kIdsDatabaseFilter));
    // A cancelled dialog gives an empty path, which is shown and stored like a chosen one; the
    // other two browse handlers do the same.
    const wxString path = dialog.DoModal() == wxID_OK ? dialog.GetPathName() : wxString();
    Control<wxTextCtrl>(kStartDatabase)->ChangeValue(path);
    StoreSetting("pathname", path);
    // Marks a start-up database chosen by browsing: closing its window by hand does not forget it.
    StoreSetting("pathnamebutton", "Y");
    Changed();
}

void CGenProperties::OnChooseCurrentDatabase() {
    Control<wxTextCtrl>(kStartDatabase)->ChangeValue(m_strCurrentDatabase);
    StoreSetting("pathname", m_strCurrentDatabase);
    // Replaces the "Y" that browsing leaves, so this database does not count as chosen by
    // browsing.
    StoreSetting("pathnamebutton", wxString());
    Changed();
}

void CGenProperties::OnBrowseFop() {
    ZFileDialog dialog(true, "fop", {}, ZFileDialog::kHideReadOnly, kFopFilter);
    const wxString path = dialog.DoModal() == wxID_OK ? dialog.GetPathName() : wxString();
    Control<wxTextCtrl>(kFopPath)->ChangeValue(path);
    StoreSetting("fop-path", path);
    // Needed although the field has a text handler: ChangeValue raised no event.
    Changed();
}

void CGenProperties::OnBrowseViewer() {
    ZFileDialog dialog(true, {}, {}, ZFileDialog::kHideReadOnly, kAnyFileFilter);
    dialog.m_request.folder = "/usr/bin";
    const wxString path = dialog.DoModal() == wxID_OK ? dialog.GetPathName() : wxString();
    Control<wxTextCtrl>(kViewer)->ChangeValue(path);
    StoreSetting("viewer", path);
    Changed();
}

void CGenProperties::OnParishUrlChanged() {
    // Stored at each change of the text, so cancelling the sheet does not bring the earlier
    // address back.
    StoreSetting("miniurl", Control<wxTextCtrl>(kParishUrl)->GetValue());
    Changed();
}
