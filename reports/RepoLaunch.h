#pragma once
// The run page of the report sheet without its window ("Rapport", 220): which report kinds the proband
// allows and the range of the proband's descendant tables when the page is shown, and the start of a report:
// the stylesheet's own wishes (its variables "ext" and "base64"), the output file, then the report on a
// worker behind the progress dialog "En rapport görs", and afterwards its messages in a note window.
#include <vector>
#include <wx/string.h>

#include "family/ViewList.h"
#include "reports/ReportEnvironment.h"

class CDataPerson;
namespace db {
class Connection;
}

class RepoLaunch {
public:
    RepoLaunch(db::Connection* connection, const wxString& databasePath, CDataPerson& proband,
               const ReportEnvironment& environment);

    // The page is shown: the proband's first descendant table and the last one reached by following the
    // highest child table of each table (a table met again ends the walk: relations with a loop make
    // tables that lead back); which kinds the proband allows. False after a database error, which leaves
    // the kinds' enabling as it was.
    bool Activate();
    // The page's own enabling of a kind: the descendant tables when the proband has a numbered table, the
    // father lines and the ancestor report for a person ("INDI"), the register for any other unit, the
    // list always.
    bool KindAllowed(int kind) const;
    // What the page offers: allowed, and the kind has a builder (ReportRun::HasBuilder).
    bool KindOffered(int kind) const;

    // The entries of the person-set combo 1134: the empty entry (view 0, every unit) first, then the views
    // by description. The entry of a stored view 0 is chosen, else none. A database error is shown; the
    // entries read so far stay.
    void LoadViews();

    // What the page holds when a report is started.
    struct Choice {
        int kind = 0;  // 0: none chosen
        int firstTable = 0;
        int lastTable = 0;
        int generations = 0;
        int viewEntry = -1;  // the entry of combo 1134, -1 for none
    };
    // OK or Apply with this page shown: the output file is asked for (its extension and filter as the
    // stylesheet says), then the report runs. A stylesheet setting that is no file on this computer is
    // refused before anything is asked.
    void Start(const Choice& choice);

    int m_nFirstTable = -1;
    int m_nLastTable = -1;
    bool m_bDescendants = false;
    bool m_bPersonKinds = false;
    bool m_bRegister = false;
    std::vector<ViewListEntry> m_views;
    int m_nViewEntry = -1;

private:
    db::Connection* m_pConnection;
    wxString m_strDatabasePath;
    CDataPerson& m_proband;
    ReportEnvironment m_environment;
};

constexpr unsigned IDS_REPORT_TITLE = 32920;         // "En rapport görs"
constexpr unsigned IDS_REPORT_LINE = 32917;          // "Tabell %d = %s"
constexpr unsigned IDS_REPORT_FILTER = 32975;        // "Rapportfiler (*.%s)|*.%s|Alla filer (*.*)|*.*||"
constexpr unsigned IDS_XML_FILTER = 32976;           // "Xml filer (*.xml)|*.xml|Alla filer (*.*)|*.*||"
constexpr unsigned IDS_NO_REPORT_CHOSEN = 40063;     // "Rapport är inte vald eller rapporten saknas"
constexpr unsigned IDS_NUMBER_TABLES_FIRST = 33262;  // where the descendant tables are numbered
