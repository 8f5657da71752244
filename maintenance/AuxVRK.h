#pragma once
// "Skapa fil för befolkningsregistret" (page 200): a tab-separated file of the persons born from 1870 on, to
// set beside the population register: a running number, the user's id, the birth and death dates as stored
// and the name. Only the living, unless "Tag även med döda" (1201) adds those who died after 1969.
#include <wx/string.h>

#include "maintenance/AuxAbstract.h"
#include "maintenance/TabbedText.h"

namespace db {
class Connection;
}

// The given names without the call-name mark (the first '*') and without the first "(...)" and the first
// "\"...\"" nickname, each with the blanks before it.
wxString CleanGivenNames(const wxString& givenname);

// Writes the file in the character set of setting `charset` (ZZTextIO::OpenWrite), replacing an earlier one
// only when it is complete; a target that holds the program's own data is refused (ExportTarget). A field
// with a tab is quoted; a person whose line would hold a line break is left out. Says what went wrong, and
// how many characters the character set could not hold, through the user-interface door. False when no file
// was written; `count` gets the persons written and left out.
bool WritePopulationRegister(db::Connection& connection, const wxString& path, bool withDead, int viewId,
                             int charset, TabbedFileCount* count = nullptr);

class CAuxVRK : public CAuxAbstract {
public:
    enum { IDD = 200, IDC_WITH_DEAD = 1201, IDC_CREATE = 1308 };

    CAuxVRK() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    // Asks for the file and writes it.
    void OnCreateFile();

private:
    void OnCreated() override;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxVRK);
};
