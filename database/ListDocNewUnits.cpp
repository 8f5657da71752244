// The database document's commands that make new units: "&Ny person" and "&Annan ny", and the list row
// each new unit gets.
#include <wx/docview.h>
#include <wx/mdi.h>

#include "core/ListPerson.h"
#include "core/OpenDocuments.h"
#include "core/PlugIns.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "database/NewUnits.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

// Says why nothing is written; false when every value fits its column.
bool RefuseTooLong(const wxString& refusal) {
    if (refusal.empty())
        return false;
    ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
    return true;
}

}  // namespace

void CListDoc::OnNewPerson() {
    const auto& ask = GetPlugIns().newPersonDialog;
    if (!m_pConnection || !ask)
        return;
    HandOverToPersonEditor(this);
    NewPersonFields fields;
    if (!ask(*this, fields))
        return;
    if (fields.chosenPersonId > 0) {
        OpenPersonEditor(fields.chosenPersonId);
        return;
    }
    const NewPersonRows rows(fields);
    if (RefuseTooLong(rows.FindTooLong()))
        return;
    int unitId = 0;
    try {
        unitId = rows.Write(*m_pConnection);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    AddPersonToList(rows.MakeListRow(unitId), true);
}

void CListDoc::OnNewUnit() {
    const auto& ask = GetPlugIns().newUnitDialog;
    if (!m_pConnection || !ask)
        return;
    HandOverToPersonEditor(this);
    NewUnitFields fields;
    if (!ask(fields) || fields.name.empty() || fields.unitTag.empty())
        return;
    if (RefuseTooLong(FindTooLong(NewUnitLimits(fields))))
        return;
    // The type's letter is the row's sex; the list shows it as the unit type's icon.
    const wxString letter = GetTypeDefinitionField("units", wxString(), fields.unitTag, 2).Left(1);
    int unitId = 0;
    try {
        unitId = WriteNewUnit(*m_pConnection, fields, letter);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return;
    }
    auto row = std::make_unique<CListPerson>();
    row->UnitId = unitId;
    row->Sex = letter;
    row->Surname = fields.moreNames;
    row->GivenName = fields.name;
    AddPersonToList(std::move(row), true);
}

namespace {

// Brings a window in front once the program is next idle, after the windows closed meanwhile have gone.
class ActivateWhenIdle {
public:
    static void Bring(wxMDIChildFrame* frame) {
        auto* once = new ActivateWhenIdle(frame);
        frame->Bind(wxEVT_IDLE, &ActivateWhenIdle::OnIdle, once);
    }

private:
    explicit ActivateWhenIdle(wxMDIChildFrame* frame) : m_frame(frame) {}
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        wxMDIChildFrame* frame = m_frame;
        frame->Unbind(wxEVT_IDLE, &ActivateWhenIdle::OnIdle, this);
        delete this;
        frame->CallAfter([frame] { frame->Activate(); });
    }

    wxMDIChildFrame* m_frame;
};

}  // namespace

void CListDoc::AddPersonToList(std::unique_ptr<CListPerson> person, bool openEditor) {
    const int unitId = AddListPerson(std::move(person))->UnitId;
    PersonRowAddedHint hint(unitId);
    UpdateAllViews(nullptr, &hint);
    // The row stands at the end, out of the query's name order: the name column must not be sorted as if
    // it were in it.
    m_bInQueryOrder = 0;
    if (!openEditor)
        return;
    XmlSettings* settings = AppSettings();
    const int keepOpen = settings ? settings->GetGroupInt("common", "openperson", 0) : 0;
    wxDocument* editor = CreatePersonEditor(unitId);
    if (!editor)
        return;
    // Opened and closed again, the editor has computed the person's first and last dates and filled them in
    // the row, as every editor does when it closes.
    if (keepOpen == 0) {
        CloseOpenDocument(editor);
        // The editor's frame goes when the program is next idle, and the toolkit then brings the last tab
        // forward: the list with its new row is brought back in front after that.
        if (wxView* list = GetFirstView())
            if (auto* frame = wxDynamicCast(list->GetFrame(), wxMDIChildFrame))
                ActivateWhenIdle::Bring(frame);
    } else {
        editor->Activate();
    }
}
