#pragma once
// "Rapporternas inställningar" (page 221, index 0 of "Rapporter"): the saved report descriptions and the
// numbering of the proband's descendant tables. The decisions are RepoNumbering's; this page shows its
// fields and hands it what was typed.
#include "reports/RepoAbstract.h"
#include "reports/RepoNumbering.h"

class CDataPerson;

class RepoTables : public RepoAbstract {
public:
    enum {
        IDD = 221,
        IDC_PROBAND = 1341,
        IDC_NAME = 1082,
        IDC_REPORTS = 1080,
        IDC_NOTE = 1228,
        IDC_FIRST_TABLE = 1083,
        IDC_GENERATIONS = 1086,
        IDC_ADOPTED = 1201,
        IDC_ALL_LINES = 1355,
        IDC_MALE_LINES = 1356,
        IDC_FEMALE_LINES = 1357,
        IDC_EMPTY_TABLES = 1084,
        IDC_REMOVE_ALL = 1085,
    };

    RepoTables(CListDoc* document, int pageIndex, CDataPerson* proband, const ReportEnvironment& environment);

    wxString GetCaption() const override;
    // Every showing reads the page afresh (RepoNumbering::Load).
    bool TransferDataToWindow() override;
    // Apply becomes active.
    bool OnSetActive() override;
    // Nothing is taken from the controls here: OK and Apply read them.
    bool OnKillActive() override;
    // With this page in front: the description saved and the tables numbered.
    bool OnApply() override;
    // Apply stays ready for the next numbering while the page is in front.
    void OnApplied() override;

    void OnSelchangeReports();
    void OnEmptyTables();
    void OnRemoveAll();

    RepoNumbering m_numbering;

private:
    void OnCreated() override;
    void ShowPage();
    RepoNumbering::Typed ReadTyped() const;
    void Follow(RepoNumbering::Outcome outcome);
};
