#pragma once
// "Inställningar" (page 219, index 1 of "Rapporter"): the report options of the current setting group, its
// unit type and notice marks, and the stylesheet. The decisions are RepoOptions'; every change reaches the
// settings store at once.
#include <vector>

#include "reports/RepoAbstract.h"
#include "reports/RepoOptions.h"

class CDataPerson;
class wxListCtrl;

// The column under x in a list whose columns have these widths, from its left edge; -1 beyond the last.
// GTK's list answers only which row a point is on.
int ColumnAt(int x, const std::vector<int>& widths);

// The window that draws a report-mode list's rows below its header: clicks on the rows arrive there, in its
// own coordinates. The list itself when it has no such window.
wxWindow& ListRowsWindow(wxListCtrl& list);

class RepoSettings : public RepoAbstract {
public:
    enum {
        IDD = 219,
        IDC_TYPE = 1386,
        IDC_NOTICES = 1384,
        IDC_GROUP = 1385,
        IDC_STYLESHEET = 1426,
        IDC_CHOOSE_STYLESHEET = 1425,
        IDC_EDIT_STYLESHEET = 1510,
    };

    // The proband is not kept: the options are the setting group's.
    RepoSettings(CListDoc* document, int pageIndex, CDataPerson* proband,
                 const ReportEnvironment& environment);

    wxString GetCaption() const override;
    // Every showing reads the store afresh; the stylesheet field is read-only again.
    bool TransferDataToWindow() override;

    void OnSelchangeType();
    void OnSelchangeGroup();
    // A click at a point of the notice list's rows (the list's own coordinates below its header).
    void OnClickNotices(const wxPoint& point);
    void OnOption(int controlId);
    void OnChooseStylesheet();
    void OnEditStylesheet();
    void OnChangeStylesheet();

    RepoOptions m_options;

private:
    void OnCreated() override;
    void ShowPage();
};
