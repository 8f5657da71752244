/*
 * Copies the running application's settings pointer, date format and language into a new
 * environment; without an application only the program folder is filled in.
 */
#include "reports/ReportEnvironment.h"

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "platform/Paths.h"

ReportEnvironment ApplicationReportEnvironment() {
    ReportEnvironment environment;
    environment.programFolder = pf::ProgramDataFolder();
    if (!HasApp())
        return environment;
    CPelloraniaApp& app = GetApp();
    environment.settings = app.m_pSettings;
    environment.dateFormat = app.m_nDateFormat;
    environment.language = app.m_strLanguage;
    return environment;
}
