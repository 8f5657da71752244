#pragma once
// "Gör GEDCOM fil": names the database and the target file, takes the person set, the character set and
// the markup choice, rebuilds the family tables and runs GedcomExporter with progress; "Avbryt" during the
// run stops the individual records, and the families and the trailer are still written.
#include <wx/dialog.h>

class CListDoc;

class CExportGedcom : public wxDialog {
public:
    static constexpr unsigned IDD = 155;

    CExportGedcom() = default;
    // Loads the window and fills the lists; ShowModal does it first.
    bool Prepare();
    int ShowModal() override;

    CListDoc* m_pListDoc = nullptr;  // not owned
    wxString m_strSource;            // the database file
    wxString m_strTarget;            // the GEDCOM file
    int m_nViewId = 0;               // 0: the whole database
    bool m_bKeepMarkup = true;
    int m_nCharset = 0;
    wxString m_strPictureFiles;  // after the run: the picture files the file refers to

private:
    bool CreateFromResource();
    void OnMake(wxCommandEvent&);
    void OnCancel(wxCommandEvent&);
    bool PumpMessages(int percent);
    void Finish(int code);

    bool m_created = false;
    bool m_bCancel = false;
    bool m_bRunning = false;
};

// Command 60037 "GEDCOM fil" of a database window: asks for the target file and runs the export dialog.
void OnExportGedcom(CListDoc& doc);
// The default file name: the database's name with "ged" for its last three characters.
wxString GedcomDefaultName(const wxString& databasePath);
