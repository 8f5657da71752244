#include "maintenance/AuxOrderNotices.h"

#include <wx/arrstr.h>

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "family/NoticeOrder.h"

void CAuxOrderNotices::ReorderPersonNotices(db::Connection& connection, int unitId) {
    wxArrayString order;
    if (XmlSettings* settings = AppSettings())
        settings->GetNoticeOrder(order);
    RenumberPersonNotices(connection, unitId, order);
}
