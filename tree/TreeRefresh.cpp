// A tree keeping step with the database: persons saved in the editor redrawn, figure styles chosen again,
// and the ancestor register of the ancestor chart.
#include "core/ListPerson.h"
#include "core/ZFileDialog.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TreeServices.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsTextFilter = 32827;  // "Textfilerna (*.txt)|*.txt|Alla filer (*.*)|*.*||"
const unsigned kIdsRegister = 32943;    // "Register"

}  // namespace

void CPelloraniaDoc::UpdatePersonItems(CListDoc* database, CListPerson* person, int) {
    // The family and ancestor windows are keyed by their own names, never a database's title.
    if (!database || !person || GetTemplate().CmpNoCase(database->GetDatabaseTitle()) != 0)
        return;
    const CDataPerson& record = *person;
    for (CZZUnit* unit : m_units) {
        if (auto* box = dynamic_cast<CZZPerson*>(unit)) {
            if (box->UnitId != record.UnitId)
                continue;
            box->SetPersonData(record);
            RedrawItem(box);
        } else if (auto* table = dynamic_cast<CZZTable*>(unit)) {
            bool changed = false;
            for (int i = 0; i < table->GetRowCount(); ++i) {
                CZZTableItem* row = table->GetRow(i);
                if (row->UnitId != record.UnitId)
                    continue;
                LoadPersonWithNotices(GetConnection(false), record, *row);
                changed = true;
            }
            if (changed)
                RedrawItem(table);
        }
    }
}

void CPelloraniaDoc::ReapplyFigureStyles() {
    RaiseFigureStyleRevision();
    for (CZZUnit* unit : m_units) {
        if (auto* box = dynamic_cast<CZZPerson*>(unit))
            ChoosePersonStyle(box, false);
        else if (auto* table = dynamic_cast<CZZTable*>(unit))
            ChooseTableStyle(table, false);
    }
}

std::string CPelloraniaDoc::AncestorRegisterBytes() const {
    wxString text;
    for (CZZUnit* unit : m_units) {
        auto* page = dynamic_cast<CZZAncPage*>(unit);
        if (!page)
            continue;
        for (int i = 0; i < CZZAncPage::kSlots; ++i)
            if (const CZZAncPerson* person = page->GetSlotPerson(i))
                text += wxString::Format("%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\r\n", page->m_nPageColumn,
                                         person->m_nAncestorNumber, person->GivenName.Get(),
                                         person->Prefix.Get(), person->Surname.Get(), person->Postfix.Get(),
                                         person->FirstDate.Get(), person->LastDate.Get());
    }
    // The register is read by programs of the Windows world: their code page, '?' for what it lacks.
    return pf::EncodeCodePage(text, pf::CodePage::Windows1252);
}

bool CPelloraniaDoc::CanCreateAncestorRegister() const {
    return !m_units.empty() && dynamic_cast<CZZAncPage*>(m_units.front()) != nullptr;
}

void CPelloraniaDoc::OnCreateAncestorRegister() {
    ZFileDialog dialog(false, "txt", pf::LoadResourceString(kIdsRegister) + ".txt",
                       ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                       pf::LoadResourceString(kIdsTextFilter));
    if (dialog.DoModal() != wxID_OK)
        return;
    const wxString path = dialog.GetPathName();
    wxString error;
    // Written beside the chosen file and renamed over it: a failure leaves no half-written register.
    if (!pf::WriteFileAtomically(path, AncestorRegisterBytes(), &error))
        ui::Message(wxString::Format("%s\n%s", path, error), ui::Buttons::Ok, ui::Icon::Warning);
}
