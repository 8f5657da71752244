#include "core/DateText.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "database/CriteriaDialog.h"
#include "database/ListDoc.h"
#include "database/ListForm.h"
#include "database/ViewTextSearch.h"
#include "platform/ui/UserInterface.h"

namespace {

CListForm* FindListForm(CListDoc& doc) {
    for (wxView* view : doc.GetViewsVector())
        if (auto* form = dynamic_cast<CListForm*>(view))
            return form;
    return nullptr;
}

}  // namespace

bool CListDoc::RefreshPersonList(bool firstTime) {
    m_bInQueryOrder = 1;
    m_criteria.m_pDoc = this;
    XmlSettings* settings = GetApp().m_pSettings;
    if (firstTime) {
        if (m_criteria.LoadCriteria(settings, m_strDatabasePath) == 0)
            CCriteriaDialog::Run(m_criteria);
    } else if (CCriteriaDialog::Run(m_criteria) != wxID_OK) {
        return false;
    }
    m_criteria.SaveCriteria(settings, m_strDatabasePath);

    CListForm* form = FindListForm(*this);
    if (!form) {
        ui::Message("List not available", ui::Buttons::Ok);
        return false;
    }
    ClearPersons();
    form->FillList(form->m_nSortColumn, form->m_bAscending[form->m_nSortColumn]);
    QueryPersons();
    form->StartQueryTimer();
    return true;
}

namespace {

wxString StoredDate(const wxString& typed, int dateFormat) {
    int code = 0;
    wxString from = typed, to;
    return ParseDateRange(code, from, to, dateFormat) ? from : wxString();
}

}  // namespace

void CListDoc::QueryPersons() {
    ClearPersons();
    m_criteria.m_pDoc = this;
    const CDlgCriteria& c = m_criteria;
    const bool dates = !c.m_strUpdateFrom.empty() || !c.m_strUpdateTo.empty();
    if (!c.m_strTextSearch.empty() || dates)
        CViewTextSearch::EmptyView(this, 0);
    if (!c.m_strTextSearch.empty())
        CViewTextSearch::TextSearch(this, 0, c.m_strTextSearch);
    if (dates) {
        CViewTextSearch::EmptyView(this, -1);
        const int dateFormat = GetApp().m_nDateFormat;
        CViewTextSearch::DateSearch(this, -1, StoredDate(c.m_strUpdateFrom, dateFormat),
                                    StoredDate(c.m_strUpdateTo, dateFormat));
    }
    auto block = std::make_unique<CQueryThread>();
    block->m_pConnection = m_pConnection.get();
    block->m_nMaxUnitId = 0;
    block->m_bFinished = false;
    block->m_pPersonsInOrder = &m_personsInOrder;
    block->m_pPersonsById = &m_personsById;
    block->m_pCriteria = &m_criteria;
    block->m_bShowGroups = GetApp().m_nShowOnList == 1;
    m_pQueryThread = std::move(block);
    RunPersonQuery(m_pQueryThread.get());
    m_nMaxUnitId = m_pQueryThread->m_nMaxUnitId;
}
