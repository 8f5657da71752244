// A tree keeping step with the database: persons saved in the editor redrawn, figure styles chosen again,
// and the ancestor register of the ancestor chart.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ListPerson.h"
#include "core/ZFileDialog.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "platform/text/LineEnds.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TreeServices.h"
#include "tree/TreeSurface.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsTextFilter = 32827;  // "Textfilerna (*.txt)|*.txt|Alla filer (*.*)|*.*||"
const unsigned kIdsRegister = 32943;    // "Register"

// After a unit grew in place (a picture or another line made it taller or wider; before: its bounds then, y
// up), the units it now covers are moved out of its way: everything wholly below its old bottom down by the
// height it gained, then everything wholly right of its old right edge right by the width. Rigid moves of a
// half-plane keep apart what stood apart; nothing moves when nothing is covered.
void MakeRoomForGrownUnit(CPelloraniaDoc& doc, CZZUnit* grown, const pf::Rect& before, pf::Canvas& canvas) {
    const pf::Rect after = grown->GetBoundsDC(canvas, 0).YUp();
    const int taller = (after.top - after.bottom) - (before.top - before.bottom);
    const int wider = (after.right - after.left) - (before.right - before.left);
    if (taller <= 0 && wider <= 0)
        return;
    std::vector<std::pair<CZZUnit*, pf::Rect>> others;
    bool covers = false;
    for (CZZUnit* unit : doc.m_units) {
        if (unit == grown)
            continue;
        const pf::Rect r = unit->GetBoundsDC(canvas, 0).YUp();
        others.emplace_back(unit, r);
        covers = covers || (r.left < after.right && after.left < r.right && r.bottom < after.top &&
                            after.bottom < r.top);
    }
    if (!covers)
        return;
    // Moved by whole grid steps, as positions snap to them.
    const auto step = [](int d) { return (d + 9) / 10 * 10; };
    for (auto& [unit, r] : others) {
        wxPoint moved = unit->GetPosition();
        if (taller > 0 && r.top <= before.bottom)
            moved.y -= step(taller);
        if (wider > 0 && r.left >= before.right)
            moved.x += step(wider);
        if (moved != unit->GetPosition()) {
            doc.RedrawItem(unit);
            unit->SetPositionPt(moved);
            doc.RedrawItem(unit);
        }
    }
    doc.Modify(true);
}

}  // namespace

void CPelloraniaDoc::UpdatePersonItems(CListDoc* database, CListPerson* person, int) {
    // The family and ancestor windows are keyed by their own names, never a database's title.
    if (!database || !person || GetTemplate().CmpNoCase(database->GetDatabaseTitle()) != 0)
        return;
    const CDataPerson& record = *person;
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(GetSurface());
    // The list is copied: making room moves units, never adds or removes one.
    const std::vector<CZZUnit*> units(m_units.begin(), m_units.end());
    for (CZZUnit* unit : units) {
        if (auto* box = dynamic_cast<CZZPerson*>(unit)) {
            if (box->UnitId != record.UnitId)
                continue;
            const pf::Rect before = box->GetBoundsDC(*canvas, 0).YUp();
            RedrawItem(box);
            box->SetPersonData(record);
            MakeRoomForGrownUnit(*this, box, before, *canvas);
            RedrawItem(box);
        } else if (auto* table = dynamic_cast<CZZTable*>(unit)) {
            bool changed = false;
            const pf::Rect before = table->GetBoundsDC(*canvas, 0).YUp();
            for (int i = 0; i < table->GetRowCount(); ++i) {
                CZZTableItem* row = table->GetRow(i);
                if (row->UnitId != record.UnitId)
                    continue;
                LoadPersonWithNotices(GetConnection(false), record, *row);
                changed = true;
            }
            if (changed) {
                RedrawItem(table);
                MakeRoomForGrownUnit(*this, table, before, *canvas);
                RedrawItem(table);
            }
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

std::vector<std::pair<int, const CZZAncPerson*>> CPelloraniaDoc::AncestorRegisterLines() const {
    std::vector<std::pair<int, const CZZAncPerson*>> lines;
    for (CZZUnit* unit : m_units)
        if (auto* page = dynamic_cast<CZZAncPage*>(unit))
            for (int i = 0; i < CZZAncPage::kSlots; ++i)
                if (const CZZAncPerson* person = page->GetSlotPerson(i))
                    lines.emplace_back(page->m_nPageColumn, person);
    return lines;
}

std::string CPelloraniaDoc::AncestorRegisterBytes(int* blankedLineEnds) const {
    wxString text;
    int blanks = 0;
    // A line end in a stored value would start a line of its own: it is written as a blank.
    const auto cell = [&blanks](const CPersonText& value) {
        wxString one = value.Get();
        blanks += pf::text::BlankLineEnds(one);
        return one;
    };
    for (const auto& [page, person] : AncestorRegisterLines())
        text += wxString::Format("%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\r\n", page, person->m_nAncestorNumber,
                                 cell(person->GivenName), cell(person->Prefix), cell(person->Surname),
                                 cell(person->Postfix), cell(person->FirstDate), cell(person->LastDate));
    if (blankedLineEnds)
        *blankedLineEnds = blanks;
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
    int blanked = 0;
    const std::string bytes = AncestorRegisterBytes(&blanked);
    // Written beside the chosen file and renamed over it: a failure leaves no half-written register.
    if (!pf::WriteFileAtomically(path, bytes, &error)) {
        ui::Message(wxString::Format("%s\n%s", path, error), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // A line for each slot of the pages, and an ancestor stands in several: at the foot of one page and at
    // the head of its continuation, and once for each line of descent through which he is an ancestor.
    const auto lines = AncestorRegisterLines();
    std::set<int> ids;
    size_t persons = 0;
    for (const auto& [page, person] : lines)
        if (person->UnitId <= 0 || ids.insert(person->UnitId).second)
            ++persons;
    wxString said = wxString::Format(wxString::FromUTF8("Förfädersregistret %s skrevs: %zu %s, %zu %s."),
                                     path, lines.size(), lines.size() == 1 ? "rad" : "rader", persons,
                                     persons == 1 ? "person" : "personer");
    if (blanked > 0)
        said += wxString::Format("\n%d %s i namn och datum skrevs som mellanslag.", blanked,
                                 blanked == 1 ? "radbyte" : "radbyten");
    ui::Message(said, ui::Buttons::Ok, ui::Icon::Information);
}
