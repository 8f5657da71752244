#pragma once
// "Gör GEDCOM fil": names the database and the target file, takes the person set, the character set and
// the markup choice, and runs the export on a worker thread while the dialog stays open, its progress bar
// fed from the job's status block. "Avbryt" while the family tables are built, or before the first person,
// ends the export with no file made; during the individual records it stops them, and what the persons
// written need (their families, sources, the trailer) is still written. The closing line says which.
#include <optional>
#include <vector>

#include "core/WorkerDialog.h"
#include "gedcom/GedcomExporter.h"

class CListDoc;

// One export as the worker runs it. The dialog fills the inputs before the worker starts and reads the
// results after it has been joined; in between only the status block is shared, and the database document's
// connection belongs to the worker (the dialog is modal, so nothing else of the program uses it).
class GedcomExportRun {
public:
    db::Connection* m_pConnection = nullptr;  // not owned
    wxString m_strTarget;
    int m_nViewId = 0;
    bool m_bKeepMarkup = true;
    int m_nCharset = 0;

    GedcomExporter::Result m_result = GedcomExporter::Result::Failed;
    // A stop asked for before the first person was written (while the family tables were built, or after):
    // the export ended there and made no file.
    bool m_bStopped = false;
    // A stop asked for among the persons: the file holds m_nPersons of m_nTotalPersons.
    bool m_bCut = false;
    wxString m_strPictureFiles;
    wxString m_strPictureFolder;  // where the file's FILE lines point: a folder beside it
    long long m_nPersons = 0, m_nFamilies = 0, m_nTotalPersons = 0;
    // What a file cut short left out beside the persons (GedcomExporter::GetFamiliesLeftOut).
    long long m_nFamiliesLeftOut = 0, m_nPointersLeftOut = 0;
    // Line ends of texts written as blanks (GedcomLineWriter.h).
    int m_nBlankedLineEnds = 0;
    // Dates written as date phrases (GedcomExportText.h).
    int m_nDatePhrases = 0;
    // The numbered descendant tables the rebuild of the family tables could not keep.
    std::vector<int> m_lostTables;

    // Rebuilds the family tables of the person set and writes the file, both with the job's progress: the
    // tables' steps and then the percent of the individual records go to the bar, and a stop asked for ends
    // the tables (the previous ones stay) or the individual records. Messages reach the person through
    // ui::Get(), whichever thread this runs on. A stop is said in the program's log.
    void Run(JobProgress& progress);
    // The closing line of a run that stopped or wrote its file.
    wxString ClosingText() const;
};

class CExportGedcom : public CWorkerDialog<GedcomExportRun> {
public:
    static constexpr unsigned IDD = 155;

    CExportGedcom();
    // Loads the window and fills the lists; ShowModal does it first.
    bool Prepare() override;

    CListDoc* m_pListDoc = nullptr;  // not owned
    wxString m_strSource;            // the database file
    wxString m_strTarget;            // the GEDCOM file
    int m_nViewId = 0;               // 0: the whole database
    bool m_bKeepMarkup = true;
    // The character set shown first (the command gives the program's setting); after the run the chosen one.
    int m_nCharset = 0;
    wxString m_strPictureFiles;   // after the run: the picture files the file refers to
    wxString m_strPictureFolder;  // and the folder they are looked for in
    // After the run: the closing line, what was written and where, and whether a stop ended the run early.
    wxString m_strClosing;
    bool m_bStopped = false;

private:
    // "Gör" needs the database's connection.
    bool CanStart() const override;
    void ReadInput() override;
    int TakeResults() override;
};

// Command 60037 "GEDCOM fil" of a database window: asks for the target file and runs the export dialog.
void OnExportGedcom(CListDoc& doc);
// What a stop among the persons left out of the file (GedcomExporter::GetFamiliesLeftOut).
struct GedcomCut {
    long long totalPersons = 0;  // the persons a whole run writes
    long long familiesLeftOut = 0, pointersLeftOut = 0;
};
// The export's closing line: the file, its persons and families (of a file cut short, that the export was
// stopped, the persons of how many, and what it left out beside them), the line ends of texts written as
// blanks, the dates written as date phrases, and the numbered descendant tables whose families the rebuilt
// family tables no longer hold.
wxString GedcomClosingText(const wxString& target, long long persons, long long families,
                           const std::vector<int>& lostTables, int blankedLineEnds, int datePhrases = 0,
                           const std::optional<GedcomCut>& cut = std::nullopt);
// The default file name: the database's name with "ged" for its last three characters.
wxString GedcomDefaultName(const wxString& databasePath);
