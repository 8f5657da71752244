#pragma once
// "Läs GEDCOM fil": shows the GEDCOM file and the new database, takes the two remembered options and runs
// GedcomImporter with progress; "Avbryt" stops after the current record.
#include <wx/dialog.h>

class XmlSettings;

class CImportGedcom : public wxDialog {
public:
    static constexpr unsigned IDD = 144;

    CImportGedcom() = default;
    // Loads the window and fills it from the members and the remembered options; ShowModal does it first.
    bool Prepare();
    int ShowModal() override;

    wxString m_strSourcePath;  // the GEDCOM file
    wxString m_strTargetPath;  // the new database, already made from the template
    bool m_bAllMarriages = false;
    bool m_bNoGedcomId = true;
    wxString m_strPictureFiles;          // the picture files the file named, one per line, after wxID_OK
    XmlSettings* m_pSettings = nullptr;  // the options' store; the application's when null

private:
    bool CreateFromResource();
    void OnRead(wxCommandEvent&);
    void OnCancel(wxCommandEvent&);
    bool PumpMessages(int percent);
    void Finish(int code);
    XmlSettings* Settings() const;

    bool m_created = false;
    bool m_bCancel = false;
    bool m_running = false;
};

// Command 40006 "&Gedcom": asks for a GEDCOM file and a new database, imports, shows the picture list and
// opens the new database.
void OnImportGedcom();
