#include "core/ProgramCommands.h"

#include "core/PelloraniaApp.h"

void OpenFamilyTreeOfListPerson(CListDoc* database, CListPerson* row) {
    if (HasApp())
        GetApp().OpenFamilyTreeOfListPerson(database, row);
}

void OpenFamilyTreeOfTreePerson(CListDoc* database, CZZPerson* box) {
    if (HasApp())
        GetApp().OpenFamilyTreeOfTreePerson(database, box);
}

void OpenAncestorTree(CListDoc* database, CDataPerson* person) {
    if (HasApp())
        GetApp().OpenAncestorTree(database, person);
}

void ShowParishWindow(const wxString& place, wxView* view, int x, int y) {
    if (HasApp())
        GetApp().OpenParishWindow(place, view, x, y);
}

void ShowClipboardText() {
    if (HasApp())
        GetApp().ShowClipboardText();
}

void ShowProgramSettings() {
    if (HasApp())
        GetApp().OnSettings();
}

bool HasProgramSettings() {
    return HasApp();
}

void UpdatePersonInOpenTrees(DatabaseDocument* database, int unitId) {
    if (HasApp())
        GetApp().UpdatePersonInTrees(database, unitId);
}

void ShowStatusText(const wxString& text) {
    if (HasApp())
        GetApp().SetStatusText(text);
}

int* LastMaintenancePage() {
    return HasApp() ? &GetApp().m_nLastAuxPage : nullptr;
}

int* LastReportPage() {
    return HasApp() ? &GetApp().m_nLastReportPage : nullptr;
}
