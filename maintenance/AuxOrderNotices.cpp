#include "maintenance/AuxOrderNotices.h"

#include <wx/arrstr.h>

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "database/NoticeOrder.h"

void CAuxOrderNotices::ReorderPersonNotices(db::Connection& connection, int unitId) {
    wxArrayString order;
    if (HasApp() && GetApp().m_pSettings)
        GetApp().m_pSettings->GetNoticeOrder(order);
    RenumberPersonNotices(connection, unitId, order);
}
