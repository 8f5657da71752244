// Program entry: a thin wx application around the application object of core/, and the one place where the
// parts above core are plugged in (core/PlugIns.h).
#include <clocale>
#include <memory>
#include <wx/app.h>
#include <wx/image.h>

#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "database/CompactionCommand.h"
#include "database/ListDoc.h"
#include "database/ListForm.h"
#include "gedcom/GedcomCommands.h"
#include "gedcom/ImportVemo.h"
#include "maintenance/BackupCommands.h"
#include "maintenance/DatabaseJoinDialog.h"
#include "maintenance/MaintenanceSheet.h"
#include "maps/ParishMaps.h"
#include "person/EditorFormStock.h"
#include "person/NewPersonCommands.h"
#include "person/PersonDoc.h"
#include "person/PersonView.h"
#include "reports/PersonPage.h"
#include "reports/ReportSheet.h"
#include "tree/ApplicationTrees.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "platform/StringTable.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/ToolkitLanguage.h"
#include "platform/ui/WxUserInterface.h"
#include "resources/StringTable.h"

namespace {

// Every part of the program that plugs into core, once, before the application object starts.
void PlugInTheParts(PlugIns& parts) {
    std::vector<FrameCommand>& commands = parts.frameCommands;
    for (const std::vector<FrameCommand>& part : {GedcomCommands(), BackupCommands(), NewPersonCommands()})
        commands.insert(commands.end(), part.begin(), part.end());
    commands.push_back(OlderDatabaseCommand());
    commands.push_back(CompactionCommand());
    parts.documentClasses = {wxCLASSINFO(CListDoc),       wxCLASSINFO(CListForm),
                             wxCLASSINFO(CPelloraniaDoc), wxCLASSINFO(CPelloraniaView),
                             wxCLASSINFO(CPersonDoc),     wxCLASSINFO(CPersonView)};
    parts.ancestorDialog = RunAncestorDialog;
    parts.newPersonDialog = AskNewPerson;
    parts.newUnitDialog = AskNewUnit;
    parts.maintenanceSheet = OnMaintenanceSheet;
    parts.databaseJoin = MakeDatabaseJoin();
    parts.personPage = ShowPersonPage;
    parts.reportSheet = ShowReportSheet;
    parts.parishWindow = OpenParishWindow;
    parts.locationMap = OpenLocationMap;
}

}  // namespace

class PelloraniaWxApp : public wxApp {
public:
    bool OnInit() override {
        // wxApp::OnInit is not called: its command-line parser would refuse the program's own "-dde" and
        // "/STARTSTOP" switches, which the application object reads itself.
        ui::Install(std::make_unique<ui::WxUserInterface>());
        pf::UseSwedishToolkitTexts();
        RegisterProgramStrings();
        PlugInTheParts(GetPlugIns());
        SetAppDisplayName(pf::LoadResourceString(57344));
        wxInitAllImageHandlers();
        m_app = std::make_unique<CPelloraniaApp>();
        wxArrayString args;
        for (int i = 1; i < argc; ++i)
            args.Add(argv[i]);
        if (!m_app->InitInstance(args)) {
            // A start that only writes its values and stops has done its job; a scripted install must not
            // read it as a failure.
            s_stoppedOnRequest = m_app->m_cmdInfo.startStop;
            // wx skips OnExit when OnInit fails, but shutdown must still write what start-up read.
            m_app->ExitInstance();
            m_app.reset();
            return false;
        }
        // The first person editor then opens as fast as the later ones.
        editor_form::PrepareWhenIdle();
        return true;
    }

    int OnExit() override {
        int code = 0;
        if (m_app) {
            code = m_app->ExitInstance();
            m_app.reset();
        }
        wxApp::OnExit();
        return code;
    }

    static inline bool s_stoppedOnRequest = false;

private:
    std::unique_ptr<CPelloraniaApp> m_app;
};

wxIMPLEMENT_APP_NO_MAIN(PelloraniaWxApp);

int main(int argc, char** argv) {
    // Source texts and file names are UTF-8, and wx converts narrow text through the C library's character
    // type: it has to be UTF-8 before wx reads the first argument.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The HTTP library prepares itself once, before any other thread runs.
    pf::InitHttp();
    const int code = wxEntry(argc, argv);
    return PelloraniaWxApp::s_stoppedOnRequest ? 0 : code;
}
