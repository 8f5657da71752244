/*
 * Installs the person page and report sheet functions in the database module's seams.
 */
#include "reports/ReportCommands.h"

#include "database/DatabaseSeams.h"
#include "reports/PersonPage.h"
#include "reports/ReportSheet.h"

void RegisterReportCommands() {
    database_seams::SetPersonPage(ShowPersonPage);
    database_seams::SetReportSheet(ShowReportSheet);
}
