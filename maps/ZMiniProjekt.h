#pragma once
// "Finlands församlingar" (dialog 236): the modeless parish window. The person searches the parish service
// by name, reads the details of a parish chosen in the list and, when the window was opened from a tree,
// puts the parish's map into that tree. The application holds at most one; this window ends itself
// ("Avsluta", closing, or an answer that is not the service's) by destroying its window and telling the
// application, so the application never deletes it a second time.
//
// The tree view that opened it is held only while that view lives: a closing view tells the window
// (ForgetView), and "Hämta kartta" then asks for a tree instead.
//
// Every request runs on a worker; once it takes longer than a moment the progress dialog shows, and its
// "Avbryt" ends the request at once.
//
// Buttons 1494 and 1496 (the black books and microfilms) stay hidden, as they always were; their record list
// is built (ShowRecordList) for the day they are shown.
#include <wx/string.h>

#include "core/ParishWindow.h"
#include "core/XrcDialog.h"
#include "maps/ParishSearch.h"

class wxView;

class ZMiniProjekt : public CXrcDialog, public ParishWindow {
public:
    enum {
        IDD = 236,
        IDC_NAME = 1100,
        IDC_SEARCH = 1491,
        IDC_PARISHES = 1490,
        IDC_TEXT = 1142,
        IDC_BLACK_BOOKS = 1494,
        IDC_MICROFILMS = 1496,
        IDC_MAP = 1498,
    };

    // Without a window yet: Open asks the person's leave first.
    ZMiniProjekt(wxView* view, int x, int y);
    // Asks the leave to contact the service and makes the window, hidden, over the main window; null when
    // the person refused.
    static ZMiniProjekt* Open(wxView* view, int x, int y);

    void SetSearchName(const wxString& name) override;
    void ShowWindow() override;
    void DestroyWindow() override;
    void ForgetView(wxView* view) override;

    void OnSearch();
    void OnSelChangeParish();
    void OnBlackBooks();
    void OnMicrofilms();
    void OnGetMap();
    // The list under a heading (32994 "Svarta böcker", 32993 "Mikrofilmer", 32992 "Mikrokort") into edit
    // 1142.
    void ShowRecordList(unsigned headingId);
    // "Avsluta" and closing: the window goes and the application forgets it.
    void EndWindow();

    ParishSearch& Search() { return m_search; }

    wxView* m_pView;
    int m_nX, m_nY;
    int m_nParishId = 0;

private:
    void OnCreated() override;

    ParishSearch m_search;
    bool m_bFromTree;
};
