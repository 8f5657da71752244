#pragma once
// "Läs GEDCOM fil": shows the GEDCOM file and the new database, takes the two remembered options and runs
// the import on a worker thread while the dialog stays open, its progress bar and status line fed from the
// job's status block; "Avbryt" stops after the current record.
#include "core/WorkerDialog.h"
#include "gedcom/GedcomImporter.h"

class XmlSettings;

// One import as the worker runs it. The dialog fills the inputs before the worker starts and reads the
// results after it has been joined; in between only the status block is shared.
class GedcomImportRun {
public:
    wxString m_strSourcePath;    // the GEDCOM file
    wxString m_strTargetPath;    // the new database; an existing file is replaced only by a finished import
    wxString m_strTemplatePath;  // the template database
    bool m_bAllMarriages = false;
    bool m_bNoGedcomId = true;
    long long m_nWriteOnThreadFrom = GedcomImporter::kWriteOnThreadFrom;  // as the importer's

    GedcomImporter::Result m_result = GedcomImporter::Result::FirstPassFailed;
    wxString m_strPictureFiles;
    pf::PhaseTimes m_times;  // where the time went: the importer's phases, then making and putting in place

    // Makes the new database from the template under a temporary name, imports into it on a connection of its
    // own and puts it in the target's place when the import ended with what it read. The importer tells the
    // progress how far it has come; a stop asked for ends the first pass (nothing is kept) or the second pass
    // after the current record.
    // Messages reach the person through ui::Get(), whichever thread this runs on.
    void Run(JobProgress& progress);
};

class CImportGedcom : public CWorkerDialog<GedcomImportRun> {
public:
    static constexpr unsigned IDD = 144;

    CImportGedcom();
    // Loads the window and fills it from the members and the remembered options; ShowModal does it first.
    bool Prepare() override;

    wxString m_strSourcePath;    // the GEDCOM file
    wxString m_strTargetPath;    // the new database
    wxString m_strTemplatePath;  // the template database (the command gives the program's)
    bool m_bAllMarriages = false;
    bool m_bNoGedcomId = true;
    wxString m_strPictureFiles;          // the picture files the file named, one per line, after wxID_OK
    XmlSettings* m_pSettings = nullptr;  // the options' store; the application's when null

private:
    // "Läs": the options are remembered.
    void ReadInput() override;
    // The status line as well as the bar.
    void ShowProgress(const RepoProgress::View& view) override;
    int TakeResults() override;
    XmlSettings* Settings() const;
};

// Command 40006 "&Gedcom": asks for a GEDCOM file and a new database, imports, shows the picture list and
// opens the new database.
void OnImportGedcom();
