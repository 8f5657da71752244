// The database window's commands that hand this database over to a sheet, a dialog or a report of another
// part, and the file commands a database does not take.
#include <wx/docview.h>

#include "core/DataPerson.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "core/ProgramCommands.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"

namespace {

enum : int {
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_ANCESTOR_PAGE = 60043,
    ID_JOIN_DATABASE = 60068,
    ID_MAINTENANCE = 60069,
    ID_PROGRAM_SETTINGS = 60072,
    ID_SHOW_PERSON_DATA = 60088,
    ID_REPORTS = 60090,
};

constexpr int kMaintenancePages = 7;

}  // namespace

void CListDoc::BindDatabaseCommands() {
    // Pairs one command with the test that enables it. The member pointer and the test are
    // captured by value, since both parameters are gone by the time an event arrives.
    const auto command = [this](int id, void (CListDoc::*run)(), std::function<bool()> enabled) {
        Bind(
            wxEVT_MENU, [this, run](wxCommandEvent&) { (this->*run)(); }, id);
        Bind(
            wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& event) { event.Enable(enabled()); }, id);
    };
    command(ID_JOIN_DATABASE, &CListDoc::OnJoinDatabase, [this] { return IsJoinDatabaseEnabled(); });
    command(ID_MAINTENANCE, &CListDoc::OnMaintenance,
            [this] { return m_bOpen && GetPlugIns().maintenanceSheet; });
    command(ID_PROGRAM_SETTINGS, &CListDoc::OnProgramSettings, [] { return HasProgramSettings(); });
    command(ID_REPORTS, &CListDoc::OnReports, [this] { return m_bOpen && GetPlugIns().reportSheet; });
    command(ID_SHOW_PERSON_DATA, &CListDoc::OnShowPersonData,
            [this] { return m_bOpen && GetPlugIns().personPage; });
    command(ID_ANCESTOR_PAGE, &CListDoc::OnAncestorPage, [this] { return m_bOpen && TreesUsable(); });
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
}

// The count includes this database itself, so the command needs at least one other open database.
bool CListDoc::IsJoinDatabaseEnabled() const {
    return m_bOpen && GetPlugIns().databaseJoin && OpenDatabaseDocuments().size() > 1;
}

void CListDoc::OnJoinDatabase() {
    // Tested again because the update handler only governs the menu entry; a direct call does not
    // pass through it.
    if (IsJoinDatabaseEnabled())
        GetPlugIns().databaseJoin->RunJoinDialog(*this);
}

void CListDoc::OnMaintenance() {
    const auto& sheet = GetPlugIns().maintenanceSheet;
    if (!sheet || !m_bOpen)
        return;
    int* remembered = LastMaintenancePage();
    int page = remembered ? *remembered : 0;
    // Valid indexes run from 0 to 6: a remembered 7 or -1 becomes 0, while 6 is kept.
    if (page < 0 || page >= kMaintenancePages)
        page = 0;
    // The corrected index is written back before the sheet opens, so a bad value does not survive
    // this call.
    if (remembered)
        *remembered = page;
    sheet(*this, page);
}

void CListDoc::OnProgramSettings() {
    ShowProgramSettings();
}

// The person to open wins: with 12 to open and 5 current the result is 12, with 0 and 5 it is 5.
// Ids below 0 count as none, which matters because OpenPersonEditor stores the id exactly as it
// was given.
int CListDoc::GetContextPersonId() const {
    if (m_nOpenPersonId > 0)
        return m_nOpenPersonId;
    return m_nCurrentPersonId > 0 ? m_nCurrentPersonId : 0;
}

void CListDoc::OnReports() {
    const auto& sheet = GetPlugIns().reportSheet;
    const int personId = GetContextPersonId();
    if (!sheet || !m_bOpen || personId == 0)
        return;
    if (XmlSettings* settings = AppSettings())
        settings->SelectActiveGroup();
    // When the last query did not return the person, nothing is copied and the sheet still opens,
    // with the person as constructed here.
    CDataPerson proband;
    if (const CListPerson* row = GetListPerson(personId))
        proband.CopyFrom(*row);
    sheet(*this, proband);
}

void CListDoc::OnShowPersonData() {
    const auto& page = GetPlugIns().personPage;
    const int personId = GetContextPersonId();
    // The program object is required too, as the path of the page is built from its data folder.
    if (!page || !m_bOpen || personId == 0 || !HasApp())
        return;
    page(*this, GetApp().GetAppDataFolder() + "/persona.html", personId);
}

void CListDoc::OnAncestorPage() {
    // Does not fall back on the current person. The tree gets null when there is no person to open
    // or when that person has no cached row.
    if (m_bOpen && TreesUsable())
        OpenAncestorTree(this, m_nOpenPersonId > 0 ? GetListPerson(m_nOpenPersonId) : nullptr);
}
