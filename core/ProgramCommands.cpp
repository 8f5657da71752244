/*
 * Forwards commands and small queries to the application object, so callers need not reach it
 * themselves. Without an application the commands do nothing and the queries answer false or null.
 */
#include "core/ProgramCommands.h"

#include "core/MainFrame.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"

void OpenFamilyTreeOfListPerson(CListDoc* database, CListPerson* row) {
    if (HasApp())
        GetApp().OpenFamilyTreeOfListPerson(database, row);
}

void OpenFamilyTreeOfTreePerson(CListDoc* database, CZZPerson* box) {
    if (HasApp())
        GetApp().OpenFamilyTreeOfTreePerson(database, box);
}

bool MakingFamilyWindow() {
    // HasApp() must stand first: && then skips GetApp() when there is no application.
    return HasApp() && GetApp().m_bFamilyWindow;
}

void OpenAncestorTree(CListDoc* database, CDataPerson* person) {
    if (HasApp())
        GetApp().OpenAncestorTree(database, person);
}

void ShowParishWindow(const wxString& place, wxView* view, int x, int y) {
    if (HasApp())
        GetApp().OpenParishWindow(place, view, x, y);
}

void ForgetViewInParishWindow(wxView* view) {
    // The parish window may not exist, in which case there is no view to forget.
    if (HasApp() && GetApp().m_pParishWindow)
        GetApp().m_pParishWindow->ForgetView(view);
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

wxWindow* ProgramMainWindow() {
    return HasApp() ? GetApp().m_pMainFrame : nullptr;
}

int* LastMaintenancePage() {
    // Points at the application's own field, so a page number written through it is what the next
    // reader gets; callers must check for null first. LastReportPage works the same way.
    return HasApp() ? &GetApp().m_nLastAuxPage : nullptr;
}

int* LastReportPage() {
    return HasApp() ? &GetApp().m_nLastReportPage : nullptr;
}
