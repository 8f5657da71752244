#pragma once
// Shared by the window tests that run the whole program: the document classes the program itself links, a
// start as the desktop makes it, and the end a person makes by closing the main window.
#include <wx/app.h>
#include <wx/arrstr.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/PlugIns.h"
#include "database/ListDoc.h"
#include "database/ListForm.h"
#include "person/PersonDoc.h"
#include "person/PersonView.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"

namespace testing_support {

// The events posted so far, then the idle time, which deletes the windows whose Destroy() waited for it; more
// rounds for windows whose ending posts more (the person editor's tabs).
inline void ProcessPending(int rounds = 1) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// The database, tree and person documents with their views, as the program plugs them in. Before the
// application starts.
inline void UseProgramDocuments() {
    GetPlugIns().documentClasses = {wxCLASSINFO(CListDoc),       wxCLASSINFO(CListForm),
                                    wxCLASSINFO(CPelloraniaDoc), wxCLASSINFO(CPelloraniaView),
                                    wxCLASSINFO(CPersonDoc),     wxCLASSINFO(CPersonView)};
}

// Starts as the desktop starts the program ("-dde": no start-up database), for the file when one is given.
inline bool StartFromDesktop(CPelloraniaApp& app, const wxString& file = wxString()) {
    wxArrayString args;
    args.Add("-dde");
    if (!file.empty())
        args.Add(file);
    return app.InitInstance(args);
}

// Closes the main window as a person does and ends the program, handling what each step leaves pending in
// that many rounds.
inline void CloseProgram(CPelloraniaApp& app, int rounds = 1) {
    if (app.m_pMainFrame)
        app.m_pMainFrame->Close(true);
    ProcessPending(rounds);
    app.ExitInstance();
    ProcessPending(rounds);
}

}  // namespace testing_support
