/*
 * Forwards a few values to and from the application object, testing HasApp() before each GetApp(),
 * so without one callers get an empty, zero or null result.
 */
#include "core/ProgramValues.h"

#include "core/PelloraniaApp.h"

wxString DefaultAuthor() {
    return HasApp() ? GetApp().m_strAuthor : wxString();
}

wxString DialogFontFace() {
    return HasApp() ? GetApp().m_strDialogFont : wxString();
}

int FigureStyleRevision() {
    return HasApp() ? GetApp().m_nStyleRevision : 0;
}

void RaiseFigureStyleRevision() {
    if (HasApp())
        ++GetApp().m_nStyleRevision;
}

std::list<wxString>* RecentPersons() {
    return HasApp() ? &GetApp().m_recentPersons : nullptr;
}
