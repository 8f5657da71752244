#include "database/ViewSetsSheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "database/ViewTextSearch.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

template <class T>
T* Control(wxWindow* page, int id) {
    return page ? dynamic_cast<T*>(page->FindWindow(id)) : nullptr;
}

}  // namespace

CViewSetsSheet::CViewSetsSheet(CListDoc* database, Kind kind)
    : wxDialog(nullptr, wxID_ANY, LoadResourceString(60045), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_kind(kind) {
    m_insert.m_pDatabase = database;
    m_manager.m_pDatabase = database;
    auto* book = new wxNotebook(this, wxID_ANY);
    wxXmlResource* xrc = wxXmlResource::Get();
    if (kind == FOR_SELECTION) {
        m_pInsertPage = xrc->LoadPanel(book, "159");
        if (m_pInsertPage)
            book->AddPage(m_pInsertPage, wxString::FromUTF8("Lägg till vy"));
    }
    m_pManagerPage = xrc->LoadPanel(book, "158");
    if (m_pManagerPage)
        book->AddPage(m_pManagerPage, "Vyer");
    if (kind == FOR_DATABASE) {
        m_pTextPage = xrc->LoadPanel(book, "160");
        if (m_pTextPage)
            book->AddPage(m_pTextPage, wxString::FromUTF8("Textsökning"));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book, 1, wxEXPAND | wxALL, 6);
    sizer->Add(CreateButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CLOSE);
    BuildInsertPage(m_pInsertPage);
    BuildManagerPage(m_pManagerPage);
    BuildTextSearchPage(m_pTextPage);
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, book](wxBookCtrlEvent& event) {
        event.Skip();
        wxWindow* page = book->GetPage(event.GetSelection());
        if (page == m_pInsertPage)
            LoadInsertViews();
        if (page == m_pTextPage) {
            const bool chosen = m_manager.m_nViewId != 0;
            if (auto* name = Control<wxStaticText>(m_pTextPage, 1141))
                name->SetLabel(chosen && Control<wxTextCtrl>(m_pManagerPage, 1129)
                                   ? Control<wxTextCtrl>(m_pManagerPage, 1129)->GetValue()
                                   : wxString());
            if (auto* fetch = Control<wxButton>(m_pTextPage, 1144))
                fetch->Enable(chosen);
        }
    });
}

int CViewSetsSheet::Run(CViewSetsSheet& sheet) {
    return ui::Get().RunModal(sheet, "60045");
}

void CViewSetsSheet::SetPerson(const wxString& name, int unitId) {
    m_insert.m_strPersonName = name;
    m_insert.m_nPersonId = unitId;
    if (auto* field = Control<wxTextCtrl>(m_pInsertPage, 1100))
        field->ChangeValue(name);
}

void CViewSetsSheet::LoadInsertViews() {
    auto* views = Control<wxChoice>(m_pInsertPage, 1134);
    if (!views)
        return;
    if (auto* empty = Control<wxCheckBox>(m_pInsertPage, 1135))
        empty->SetValue(m_insert.m_bEmptyFirst != 0);
    if (auto* name = Control<wxTextCtrl>(m_pInsertPage, 1100))
        name->ChangeValue(m_insert.m_strPersonName);
    views->Clear();
    m_insert.m_nViewId = -1;
    const int current = m_insert.m_pDatabase ? m_insert.m_pDatabase->m_nCurrentViewId : 0;
    for (const auto& row : m_manager.LoadViews()) {
        const int index = views->Append(row.description, reinterpret_cast<void*>(wxIntPtr(row.viewId)));
        if (row.viewId == current) {
            views->SetSelection(index);
            m_insert.m_nViewId = row.viewId;
        }
    }
}

void CViewSetsSheet::BuildInsertPage(wxPanel* page) {
    if (!page)
        return;
    LoadInsertViews();
    auto kind = [page] {
        auto* kinds = Control<wxChoice>(page, 1460);
        return kinds ? kinds->GetSelection() : -1;
    };
    if (auto* views = Control<wxChoice>(page, 1134))
        views->Bind(wxEVT_CHOICE, [this, views](wxCommandEvent&) {
            m_insert.m_nViewId =
                static_cast<int>(reinterpret_cast<wxIntPtr>(views->GetClientData(views->GetSelection())));
            if (m_insert.m_pDatabase)
                m_insert.m_pDatabase->m_nCurrentViewId = m_insert.m_nViewId;
        });
    page->Bind(
        wxEVT_BUTTON,
        [this, page, kind](wxCommandEvent&) {
            if (auto* empty = Control<wxCheckBox>(page, 1135))
                m_insert.m_bEmptyFirst = empty->GetValue();
            const int result = m_insert.AddRelatives(kind());
            if (result >= 0)
                EndModal(result);
        },
        1136);
    page->Bind(
        wxEVT_BUTTON, [this, kind](wxCommandEvent&) { EndModal(m_insert.RemoveRelatives(kind())); }, 1132);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(CViewInsert::RESULT_CANCEL); }, 1137);
}

void CViewSetsSheet::LoadManagerViews() {
    auto* list = Control<wxListBox>(m_pManagerPage, 1125);
    if (!list)
        return;
    list->Clear();
    for (const auto& row : m_manager.LoadViews())
        list->Append(row.description, reinterpret_cast<void*>(wxIntPtr(row.viewId)));
}

void CViewSetsSheet::BuildManagerPage(wxPanel* page) {
    if (!page)
        return;
    LoadManagerViews();
    auto* list = Control<wxListBox>(page, 1125);
    if (list)
        list->Bind(wxEVT_LISTBOX, [this, page, list](wxCommandEvent&) {
            if (list->GetSelection() == wxNOT_FOUND)
                return;
            m_manager.m_nViewId =
                static_cast<int>(reinterpret_cast<wxIntPtr>(list->GetClientData(list->GetSelection())));
            if (auto* count = Control<wxStaticText>(page, 1354))
                count->SetLabel(wxString::Format(LoadResourceString(32910), m_manager.CountPersons()));
            if (db::Connection* c =
                    m_manager.m_pDatabase ? m_manager.m_pDatabase->GetConnection() : nullptr) {
                try {
                    db::Recordset rs =
                        c->Query("SELECT Description, Author, CreateDate FROM Views WHERE ViewId = ?",
                                 {m_manager.m_nViewId});
                    if (!rs.IsEOF()) {
                        Control<wxTextCtrl>(page, 1129)->ChangeValue(VariantToString(rs[0]));
                        Control<wxTextCtrl>(page, 1130)->ChangeValue(VariantToString(rs[1]));
                        Control<wxTextCtrl>(page, 1127)->ChangeValue(VariantToString(rs[2]));
                    }
                } catch (const db::DbError& e) {
                    ShowComError(e, wxString(), wxString());
                }
            }
            m_manager.m_bAddMode = 0;
            if (auto* button = Control<wxButton>(page, 1133))
                button->SetLabel(LoadResourceString(40035).AfterFirst('/'));
        });
    page->Bind(
        wxEVT_BUTTON,
        [this, page](wxCommandEvent&) {
            if (m_manager.AddOrRename(Control<wxTextCtrl>(page, 1129)->GetValue(),
                                      Control<wxTextCtrl>(page, 1130)->GetValue()))
                LoadManagerViews();
        },
        1133);
    page->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (m_manager.DeleteView())
                LoadManagerViews();
        },
        1132);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_manager.EmptyView(); }, 1084);
}

void CViewSetsSheet::BuildTextSearchPage(wxPanel* page) {
    if (!page)
        return;
    if (auto* fetch = Control<wxButton>(page, 1144))
        fetch->Enable(false);
    page->Bind(
        wxEVT_BUTTON,
        [this, page](wxCommandEvent&) {
            const wxString texts = Control<wxTextCtrl>(page, 1142)->GetValue();
            if (texts.empty()) {
                ui::Message(LoadResourceString(32879), ui::Buttons::Ok);
                return;
            }
            if (m_manager.m_nViewId <= 0)
                return;
            if (auto* empty = Control<wxCheckBox>(page, 1135); empty && empty->GetValue())
                CViewTextSearch::EmptyView(m_manager.m_pDatabase, m_manager.m_nViewId);
            const int found = CViewTextSearch::TextSearch(m_manager.m_pDatabase, m_manager.m_nViewId, texts);
            ui::Message(wxString::Format(LoadResourceString(32880), found), ui::Buttons::Ok);
        },
        1144);
}
