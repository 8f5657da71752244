#pragma once
// What the database window's commands hand over to the parts built above database/: the join of another
// database and the maintenance sheet (the maintenance tools), the report sheet and the one-person page (the
// reports). Each part registers its own; until then the command that needs it stays disabled.
#include <functional>
#include <wx/string.h>

class CDataPerson;
class CListDoc;

namespace database_seams {

// "Från en annan databas" (60068): the join dialog, for the database that receives the persons.
using JoinDialog = std::function<void(CListDoc& target)>;
// "&Hjälpfunktioner" (60069): the maintenance sheet, opened on page firstPage (0 to 6); each page stores
// its index in CPelloraniaApp::m_nLastAuxPage when it becomes active.
using MaintenanceSheet = std::function<void(CListDoc& database, int firstPage)>;
// "Rapporter" (60090): the report sheet for a proband, a copy of the context person's list row (empty when
// the person is not listed).
using ReportSheet = std::function<void(CListDoc& database, CDataPerson& proband)>;
// "Personens uppgifter" (60088): the one-person report of a unit, written to `path` and shown.
using PersonPage = std::function<void(CListDoc& database, const wxString& path, int unitId)>;

// Each setter registers (an empty function removes) and gives back the one registered before.
JoinDialog SetJoinDialog(JoinDialog dialog);
MaintenanceSheet SetMaintenanceSheet(MaintenanceSheet sheet);
ReportSheet SetReportSheet(ReportSheet sheet);
PersonPage SetPersonPage(PersonPage page);

const JoinDialog& GetJoinDialog();
const MaintenanceSheet& GetMaintenanceSheet();
const ReportSheet& GetReportSheet();
const PersonPage& GetPersonPage();

}  // namespace database_seams
