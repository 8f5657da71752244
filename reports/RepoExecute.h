#pragma once
// "Rapport" (page 220, index 2 of "Rapporter"): the report kind and its range, and the start of the report
// with OK or Apply while this page is in front. The decisions are RepoLaunch's; a kind is offered when the
// proband allows it and its builder is there.
#include "reports/RepoAbstract.h"
#include "reports/RepoLaunch.h"

class CDataPerson;

class RepoExecute : public RepoAbstract {
public:
    enum {
        IDD = 220,
        IDC_PROBAND = 1341,
        IDC_DESCENDANTS = 1411,
        IDC_FIRST_TABLE = 1388,
        IDC_LAST_TABLE = 1389,
        IDC_FATHER_LINES = 1412,
        IDC_ANCESTORS = 1413,
        IDC_GENERATIONS = 1086,
        IDC_LIST = 1415,
        IDC_VIEW = 1134,
        IDC_REGISTER = 1414,
    };

    RepoExecute(CListDoc* document, int pageIndex, CDataPerson* proband,
                const ReportEnvironment& environment);

    wxString GetCaption() const override;
    // The proband's name and the person sets.
    bool TransferDataToWindow() override;
    // The proband's tables and kinds; Apply becomes active.
    bool OnSetActive() override;
    bool OnKillActive() override;
    // OK and Apply start a report only while this page is in front.
    bool OnApply() override;
    // After a report the page stays ready for another: Apply stays active while it is in front.
    void OnApplied() override;
    void OnOK();

    RepoLaunch m_launch;

private:
    void ShowKinds();
    RepoLaunch::Choice ReadChoice() const;

    CDataPerson* m_pProband;
};
