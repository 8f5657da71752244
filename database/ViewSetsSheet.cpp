/*
 * Builds the notebook sheet and passes what its controls hold to m_insert, m_manager and
 * CViewTextSearch. The constructor adds the pages for the given kind, builds them and then follows
 * page changes to refresh the insert and text-search pages. The set selected on the sets page is
 * also the target of the text search, while the insert page keeps its own choice in m_insert and
 * in the document's m_nCurrentViewId. The insert page's buttons end the sheet with CViewInsert
 * codes; the buttons of the other pages leave it open.
 */
#include "database/ViewSetsSheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/Utilities.h"
#include "core/XrcDialog.h"
#include "database/ListDoc.h"
#include "database/ViewTextSearch.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

CXrcPanel* AddPage(wxNotebook* book, unsigned resourceId, const wxString& title) {
    auto* page = new CXrcPanel(resourceId);
    // Until it is handed to the notebook the page belongs to this function, so one that could not
    // be created is deleted here.
    if (!page->CreateFromResource(book)) {
        delete page;
        return nullptr;
    }
    book->AddPage(page, title);
    return page;
}

}  // namespace

CViewSetsSheet::CViewSetsSheet(CListDoc* database, Kind kind)
    : wxDialog(nullptr, wxID_ANY, LoadResourceString(60045), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_kind(kind) {
    m_insert.m_pDatabase = database;
    m_manager.m_pDatabase = database;
    auto* book = new wxNotebook(this, wxID_ANY);
    if (kind == FOR_SELECTION)
        m_pInsertPage = AddPage(book, 159, wxString::FromUTF8("Lägg till vy"));
    m_pManagerPage = AddPage(book, 158, "Vyer");
    if (kind == FOR_DATABASE)
        m_pTextPage = AddPage(book, 160, wxString::FromUTF8("Textsökning"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book, 1, wxEXPAND | wxALL, 6);
    // The stock button would say "Close": wx has no Swedish texts of its own here.
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CLOSE, wxString::FromUTF8("Stäng")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    // Esc and the window's close box act as this button, and wxDialog ends the sheet with
    // wxID_CANCEL for it.
    SetEscapeId(wxID_CLOSE);
    BuildInsertPage(m_pInsertPage);
    BuildManagerPage(m_pManagerPage);
    BuildTextSearchPage(m_pTextPage);
    // Bound after the pages are built, so it sees only later changes. A page left out is null and
    // matches no page of the book.
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, book](wxBookCtrlEvent& event) {
        event.Skip();
        wxWindow* page = book->GetPage(event.GetSelection());
        if (page == m_pInsertPage)
            LoadInsertViews();
        if (page == m_pTextPage) {
            // The name comes from the sets page's field as it stands at the change of page; the
            // search button needs a set selected there.
            const bool chosen = m_manager.m_nViewId != 0;
            m_pTextPage->Control<wxStaticText>(1141)->SetLabel(
                chosen && m_pManagerPage ? m_pManagerPage->Control<wxTextCtrl>(1129)->GetValue()
                                         : wxString());
            m_pTextPage->Control<wxButton>(1144)->Enable(chosen);
        }
    });
}

int CViewSetsSheet::Run(CViewSetsSheet& sheet) {
    return ui::Get().RunModal(sheet, "60045");
}

void CViewSetsSheet::SetPerson(const wxString& name, int unitId) {
    m_insert.m_strPersonName = name;
    m_insert.m_nPersonId = unitId;
    if (m_pInsertPage)
        m_pInsertPage->Control<wxTextCtrl>(1100)->ChangeValue(name);
}

void CViewSetsSheet::LoadInsertViews() {
    if (!m_pInsertPage)
        return;
    auto* views = m_pInsertPage->Control<wxChoice>(1134);
    m_pInsertPage->Control<wxCheckBox>(1135)->SetValue(m_insert.m_bEmptyFirst != 0);
    m_pInsertPage->Control<wxTextCtrl>(1100)->ChangeValue(m_insert.m_strPersonName);
    views->Clear();
    // The id stays -1 unless the document's current set turns up among the rows. With current 7
    // and rows 3 and 5 nothing is selected, and AddRelatives answers with its message.
    m_insert.m_nViewId = -1;
    const int current = m_insert.m_pDatabase ? m_insert.m_pDatabase->m_nCurrentViewId : 0;
    for (const auto& row : m_manager.LoadViews()) {
        // The id itself travels in the client-data pointer, widened through wxIntPtr; nothing is
        // allocated, so nothing has to be freed.
        const int index = views->Append(row.description, reinterpret_cast<void*>(wxIntPtr(row.viewId)));
        if (row.viewId == current) {
            views->SetSelection(index);
            m_insert.m_nViewId = row.viewId;
        }
    }
}

void CViewSetsSheet::BuildInsertPage(CXrcPanel* page) {
    if (!page)
        return;
    LoadInsertViews();
    auto kind = [page] { return page->Control<wxChoice>(1460)->GetSelection(); };
    auto* views = page->Control<wxChoice>(1134);
    views->Bind(wxEVT_CHOICE, [this, views](wxCommandEvent&) {
        m_insert.m_nViewId =
            static_cast<int>(reinterpret_cast<wxIntPtr>(views->GetClientData(views->GetSelection())));
        // Remembered in the document so that the next LoadInsertViews, run on each return to this
        // page, selects the same set again.
        if (m_insert.m_pDatabase)
            m_insert.m_pDatabase->m_nCurrentViewId = m_insert.m_nViewId;
    });
    page->Bind(
        wxEVT_BUTTON,
        [this, page, kind](wxCommandEvent&) {
            m_insert.m_bEmptyFirst = page->Control<wxCheckBox>(1135)->GetValue();
            const int result = m_insert.AddRelatives(kind());
            if (result >= 0)
                EndModal(result);
        },
        1136);
    // Bound to the page, not the sheet: id 1132 is also used on the sets page, where it deletes a
    // set, and a button's event climbs through its own page only.
    page->Bind(
        wxEVT_BUTTON, [this, kind](wxCommandEvent&) { EndModal(m_insert.RemoveRelatives(kind())); }, 1132);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(CViewInsert::RESULT_CANCEL); }, 1137);
}

void CViewSetsSheet::LoadManagerViews() {
    if (!m_pManagerPage)
        return;
    auto* list = m_pManagerPage->Control<wxListBox>(1125);
    list->Clear();
    for (const auto& row : m_manager.LoadViews())
        list->Append(row.description, reinterpret_cast<void*>(wxIntPtr(row.viewId)));
}

void CViewSetsSheet::BuildManagerPage(CXrcPanel* page) {
    if (!page)
        return;
    LoadManagerViews();
    auto* list = page->Control<wxListBox>(1125);
    list->Bind(wxEVT_LISTBOX, [this, page, list](wxCommandEvent&) {
        if (list->GetSelection() == wxNOT_FOUND)
            return;
        // Set before the calls below, since CountPersons and ReadView take the set from m_nViewId.
        m_manager.m_nViewId =
            static_cast<int>(reinterpret_cast<wxIntPtr>(list->GetClientData(list->GetSelection())));
        page->Control<wxStaticText>(1354)->SetLabel(
            wxString::Format(LoadResourceString(32910), m_manager.CountPersons()));
        if (const std::optional<PersonSets::NamedSet> set = m_manager.ReadView()) {
            page->Control<wxTextCtrl>(1129)->ChangeValue(set->description);
            // The member author carries the info text here: button 1133 hands this field to
            // AddOrRename as info.
            page->Control<wxTextCtrl>(1130)->ChangeValue(set->author);
            page->Control<wxTextCtrl>(1127)->ChangeValue(set->createDate);
        }
        // From here on button 1133 renames instead of adding. Its caption is the part of the
        // string after the first slash, so "A/B" would give "B".
        m_manager.m_bAddMode = 0;
        page->Control<wxButton>(1133)->SetLabel(LoadResourceString(40035).AfterFirst('/'));
    });
    page->Bind(
        wxEVT_BUTTON,
        [this, page](wxCommandEvent&) {
            if (m_manager.AddOrRename(page->Control<wxTextCtrl>(1129)->GetValue(),
                                      page->Control<wxTextCtrl>(1130)->GetValue()))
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

void CViewSetsSheet::BuildTextSearchPage(CXrcPanel* page) {
    if (!page)
        return;
    page->Control<wxButton>(1144)->Enable(false);
    page->Bind(
        wxEVT_BUTTON,
        [this, page](wxCommandEvent&) {
            const wxString texts = page->Control<wxTextCtrl>(1142)->GetValue();
            // Tested before the set is emptied below, so pressing the button without a text cannot
            // clear the set.
            if (texts.empty()) {
                ui::Message(LoadResourceString(32879), ui::Buttons::Ok);
                return;
            }
            if (m_manager.m_nViewId <= 0)
                return;
            if (page->Control<wxCheckBox>(1135)->GetValue())
                CViewTextSearch::EmptyView(m_manager.m_pDatabase, m_manager.m_nViewId);
            const int found = CViewTextSearch::TextSearch(m_manager.m_pDatabase, m_manager.m_nViewId, texts);
            ui::Message(wxString::Format(LoadResourceString(32880), found), ui::Buttons::Ok);
        },
        1144);
}
