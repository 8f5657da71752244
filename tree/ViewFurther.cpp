// The tree view's further commands: the person editor and the report sheet for the person under the last
// right click, a free text at the click, the figure-style editor, the parish maps, tying the tree to a
// family database, and the horizontal compression that stays disabled.
//
// Not on Linux: the Windows program could embed objects of other programs in a tree and edit them in place
// ("Insert new embedded object", Esc closing the object in place, the in-place parts of focus and size).
// There is no such container here, so Esc has nothing to close and no menu offers those commands.
#include <algorithm>
#include <optional>

#include "core/ListPerson.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "core/ProgramCommands.h"
#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/DocSummaryInfo.h"
#include "tree/FigureStyleEditor.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/TreeServices.h"
#include "tree/TreeWindow.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"
#include "core/XmlSettings.h"

namespace {

const unsigned kIdsFamily = 32838;  // "Familj"
const unsigned kIdCompressHorizontal = 32807;
const unsigned kIdAddKinshipLines = 60094;
const unsigned kIdRemoveKinshipLines = 60095;
const unsigned kIdPersonSettings = 60097;

}  // namespace

void CPelloraniaView::BindFurtherCommands() {
    const auto command = [this](unsigned id, std::function<void()> handler, std::function<bool()> when) {
        Bind(
            wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, static_cast<int>(id));
        Bind(
            wxEVT_UPDATE_UI, [when](wxUpdateUIEvent& event) { event.Enable(when()); }, static_cast<int>(id));
    };
    const auto always = [] { return true; };
    const auto person = [this] { return GetContextPerson() != nullptr; };
    command(
        ID_PERSON_BLOCK, [this] { OnOpenPerson(); }, person);
    command(
        ID_TO_TEXT, [this] { OnInsertText(); }, always);
    command(
        ID_SHOW_KINSHIP, [this] { OnShowKinship(); }, [this] { return m_pDropPerson != nullptr; });
    command(
        kIdAddKinshipLines, [this] { OnAddKinshipLines(); }, always);
    command(
        kIdRemoveKinshipLines, [this] { OnRemoveKinshipLines(); }, always);
    command(
        kIdPersonSettings, [this] { OnPersonSettings(); }, always);
    // The report sheet and the parish windows come with their own parts; until those register them the
    // items stay grey.
    command(
        ID_REPORTS, [this] { OnReports(); },
        [this] { return static_cast<bool>(GetPlugIns().reportSheet) && GetContextPerson(); });
    command(
        ID_ADD_MAP, [this] { OnAddMap(); }, [] { return ParishWindowsAvailable(); });
    command(
        ID_POSITION_MAP, [this] { OnLocationMap(); }, [] { return LocationMapAvailable(); });
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); },
        static_cast<int>(kIdCompressHorizontal));
}

CDataPerson* CPelloraniaView::GetContextPerson() const {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !m_pContextItem ||
        std::find(doc->m_units.begin(), doc->m_units.end(), m_pContextItem) == doc->m_units.end())
        return nullptr;
    if (auto* box = dynamic_cast<CZZPerson*>(m_pContextItem))
        return box;
    if (auto* table = dynamic_cast<CZZTable*>(m_pContextItem); table && m_pContextRow)
        return table->HasRow(m_pContextRow) ? m_pContextRow : nullptr;
    if (auto* page = dynamic_cast<CZZAncPage*>(m_pContextItem);
        page && m_pContextAncPerson && page->HasSlotPerson(m_pContextAncPerson))
        return m_pContextAncPerson;
    return nullptr;
}

void CPelloraniaView::OnOpenPerson() {
    CDataPerson* person = GetContextPerson();
    if (!person)
        return;
    if (CListDoc* database = DatabaseOrSayClosed("öppna personblocket"))
        database->OpenPersonEditor(person->UnitId);
}

void CPelloraniaView::OnInsertText() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // Last in the list is drawn last, above every unit. A text is not recorded for undo.
    auto* text = new CZZText(doc, m_ptContext.x, m_ptContext.y);
    doc->m_units.push_back(text);
    doc->Modify(true);
    RedrawItem(text);
}

void CPelloraniaView::OnPersonSettings() {
    ZUnitProperties dialog(this);
    // Over the tree's window; without one (a tree driven by a test) the dialog is made when it is shown.
    if (m_pWindow)
        dialog.CreateFromResource(m_pWindow);
    ui::Get().RunModal(dialog, "233");
}

void CPelloraniaView::OnAddMap() {
    ShowParishWindow(wxString(), this, m_ptContext.x, m_ptContext.y);
}

void CPelloraniaView::OnLocationMap() {
    if (LinkToDatabase())
        ShowLocationMap(this, m_ptContext.x, m_ptContext.y);
}

bool CPelloraniaView::LinkToDatabase() {
    CPelloraniaDoc* doc = GetTreeDocument();
    const std::vector<CListDoc*> databases = OpenDatabaseDocuments();
    if (!doc || databases.empty())
        return false;
    CListDoc* database = databases.front();
    doc->m_pDatabaseDoc = database;
    CDocSummaryInfo* summary = doc->GetSummaryInfo();
    if (summary && summary->GetTemplate().empty()) {
        summary->SetTemplate(database->GetDatabaseTitle());
        summary->SetTitle(pf::LoadResourceString(kIdsFamily));
        summary->SetComments(database->m_strOwnerInfo);
    }
    return true;
}

void CPelloraniaView::OnReports() {
    CDataPerson* person = GetContextPerson();
    const auto& sheet = GetPlugIns().reportSheet;
    if (!person || person->UnitId <= 0 || !sheet)
        return;
    CListDoc* database = DatabaseOrSayClosed("göra rapporter");
    if (!database)
        return;
    if (XmlSettings* settings = AppSettings())
        settings->SelectActiveGroup();
    CDataPerson proband;
    proband.CopyFrom(*person);
    // A box keeps what it draws, not the unit's type, and the sheet offers the report kinds by the type (a
    // person's kinds, or the register of a farm): the proband is the unit's row as the database holds it, as
    // the list's Rapporter gives it.
    if (std::optional<CListPerson> row = database->ReadPersonRow(person->UnitId))
        proband.CopyFrom(*row);
    sheet(*database, proband);
}
