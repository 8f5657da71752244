#pragma once
// The base of the report sheet's three pages ("Rapporter"): each page knows the database whose sheet shows
// it and its index on the sheet, which it stores as the page shown last when it becomes active, so that the
// next sheet opens there and OK or Apply act only for the page in front. What the pages take from the
// program comes from the sheet when it makes them: the report environment and where the page shown last is
// kept.
#include <wx/string.h>

#include "core/XrcDialog.h"
#include "platform/ui/PropertySheet.h"
#include "reports/ReportEnvironment.h"

class CListDoc;
namespace db {
class Connection;
}

class RepoAbstract : public CXrcPanel, public ui::PropertyPage {
public:
    // Made by name, a page is the empty page.
    enum { IDD = 222 };

    RepoAbstract() : CXrcPanel(IDD) {}
    RepoAbstract(CListDoc* document, int pageIndex, unsigned dialogId)
        : CXrcPanel(dialogId), m_nPageIndex(pageIndex), m_pDocument(document) {}

    // Makes the page's window inside the sheet's book; false, and no window, when the resource is missing.
    bool Create(wxWindow* parent);
    wxWindow* GetPageWindow() override { return this; }
    virtual wxString GetCaption() const { return wxString(); }

    // Loads the page (the window's TransferDataToWindow) and stores the page's index.
    bool OnSetActive() override;
    // The page is in front of its sheet.
    bool IsShownPage() const;

    int m_nPageIndex = 0;
    CListDoc* m_pDocument = nullptr;
    // Where the page shown last is kept for the next sheet; none: nowhere.
    int* m_pLastPage = nullptr;

protected:
    db::Connection* GetConnection() const;
    wxString GetDatabasePath() const;
    // The number in text field controlId as the classic integer exchange reads it: a sign and digits, what
    // follows them ignored; 0 without digits.
    int FieldNumber(int controlId) const;
    // Called once the window is made: the page binds its own controls.
    virtual void OnCreated() {}

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(RepoAbstract);
};

// Where the next sheet opens: the page shown last (as kept), when it is one of the pages 0 to 2.
int LastReportPage(int kept);
