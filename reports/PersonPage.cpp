#include "reports/PersonPage.h"

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "core/ZNotepad.h"
#include "platform/ui/UserInterface.h"
#include "reports/XmlReports.h"

void ShowPersonPage(CListDoc& database, const wxString& path, int unitId) {
    wxArrayString messages;
    {
        ui::WaitCursor wait;
        if (XmlSettings* settings = AppSettings())
            settings->SelectActiveGroup();
        XmlReports reports(&database);
        reports.CreateListReport(path, unitId, nullptr);
        messages = reports.GetMessages();
    }
    if (messages.empty())
        return;
    ZNotepad notepad;
    notepad.m_strText = wxJoin(messages, '\n', '\0');
    notepad.DoModal();
}
