#pragma once
// The tables page of the report sheet without its window ("Rapporternas inställningar", 221): the saved
// report descriptions, and the numbering of the proband's descendant tables in the family work tables, run
// on a worker behind the progress dialog "Tabellstrukturen förbereds". The window shows the fields below and
// hands over what the person typed; database errors are shown here, and each step answers whether the sheet
// stays open.
#include <vector>
#include <wx/string.h>

class CDataPerson;
class NumberedTables;
class XmlSettings;
namespace db {
class Connection;
}

class RepoNumbering {
public:
    // The proband is the sheet's, shared with its other pages: choosing a saved report of another proband
    // loads that one into it.
    RepoNumbering(db::Connection* connection, CDataPerson& proband, XmlSettings* settings);

    // What a step leaves of the sheet: open, or closed with 0 (as with OK) or -1; Refused keeps it open
    // even for OK, nothing done.
    enum class Outcome { Stay, Close, CloseFailed, Refused };

    // One line of the list "Rapporter": "(first-last) name".
    struct Entry {
        int reportId = 0;
        wxString text;
    };

    // The page as it is shown: the proband's name, then Fill.
    Outcome Load();
    // Reads the page afresh: stale work tables are built again first, keeping their numbers; the first table
    // proposed lies above every table numbered or saved; the list of saved reports, the proband's first one
    // selected.
    Outcome Fill();
    // The saved report at `index` of the list was chosen: its name, explanation and first table, and its
    // proband becomes the sheet's.
    Outcome Choose(int index);
    // "&Töm tabeller": the work tables and the saved ranges emptied, the page read afresh.
    Outcome EmptyTables();
    // "Avlägsna alla": every saved report removed, then as EmptyTables.
    Outcome RemoveAll();

    // What the person typed, for OK and Apply.
    struct Typed {
        wxString name, note;
        int generations = 0;
        int branch = 0;  // 0 all lines, 1 male lines, 2 female lines
        int firstTable = 0;
        bool adopted = false;
    };
    // Saves the description of the report named typed.name for the proband: the lowest-numbered row of that
    // name (case counts) and proband, else the report chosen in the list, else a new one. Without a name
    // nothing is saved and the sheet closes.
    Outcome SaveDescription(const Typed& typed);
    // Apply with this page shown: saves the description, then numbers that many generations of tables (0:
    // every generation) from typed.firstTable (building the work tables first when they are empty), says how
    // many were made and records the range in the report. A cancelled numbering says nothing. A negative
    // count is refused with a message before anything is saved; a first table at or below a number in use is
    // refused before anything is written: the message names the first free number, which the page then shows.
    Outcome Apply(const Typed& typed);

    // Shown by the page.
    wxString m_strName;  // the label 1341 and the name 1082
    wxString m_strNote;
    std::vector<Entry> m_entries;
    int m_nSelected = -1;
    int m_nFirstTable = 0;
    bool m_bAdopted = true;
    // The adoption box is offered only while the work tables are empty.
    bool CanChooseAdopted() const { return m_nWorkFamilyRows == 0; }

    int m_nReportId = 0;
    int m_nBranch = 0;
    int m_nGenerations = 0;
    int m_nWorkFamilyRows = 0;
    int m_nLastTable = 0;

private:
    bool RefuseTablesInUse(const Typed& typed);
    // Work tables marked stale (a change of relations, Ordna barnen) are built again keeping the numbers of
    // the families still there, and the tables that could not be kept are named; without numbered tables,
    // or when the build fails or is stopped, they are emptied with the saved ranges.
    void RenewStaleTables(NumberedTables& tables);

    db::Connection* m_pConnection;
    CDataPerson& m_proband;
    XmlSettings* m_pSettings;
};

// "%d tabeller är skapade för huvudpersonen %s"
constexpr unsigned IDS_TABLES_MADE = 32840;
// "Inga tabeller skapades för huvudpersonen %s: ..." (no children to make tables of)
constexpr unsigned IDS_NO_TABLES_MADE = 33396;
constexpr unsigned IDS_NUMBERING_TITLE = 32919;  // "Tabellstrukturen förbereds"
constexpr unsigned IDS_NUMBERING_LINE = 32918;   // "Tabell %d. %s"
constexpr unsigned IDS_TABLES_IN_USE = 33260;    // the typed first table and the first free one
