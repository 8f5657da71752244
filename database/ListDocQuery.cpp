#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "database/CriteriaDialog.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "family/PersonQuery.h"
#include "platform/ui/UserInterface.h"

bool CListDoc::RefreshPersonList(bool firstTime) {
    m_bInQueryOrder = 1;
    XmlSettings* settings = GetApp().m_pSettings;
    if (firstTime) {
        if (m_criteria.LoadCriteria(settings, m_strDatabasePath) == 0)
            CCriteriaDialog::Run(m_criteria, m_pConnection.get());
    } else if (CCriteriaDialog::Run(m_criteria, m_pConnection.get()) != wxID_OK) {
        return false;
    }
    m_criteria.SaveCriteria(settings, m_strDatabasePath);

    if (!GetFirstView()) {
        ui::Message("List not available", ui::Buttons::Ok);
        return false;
    }
    QueryPersons();
    return true;
}

void CListDoc::QueryPersons() {
    PersonRows rows;
    if (m_pConnection) {
        PersonQuery query(*m_pConnection, m_criteria);
        query.m_bShowGroups = HasApp() && GetApp().m_nShowOnList == 1;
        query.m_nDateFormat = HasApp() ? GetApp().m_nDateFormat : 0;
        rows = query.Run();
    }
    // The views still hold the old rows: they are told in the same step, before anything else can draw.
    ClearPersons();
    m_personsById = std::move(rows.byId);
    m_personsInOrder = std::move(rows.inOrder);
    m_nMaxUnitId = rows.maxUnitId;
    PersonRowsReplacedHint hint;
    UpdateAllViews(nullptr, &hint);
}
