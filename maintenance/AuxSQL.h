#pragma once
// "Utför SQL -kommando" (page 194): the person types or loads an SQL command and runs it with "Utför
// kommandot"; the work is SqlConsole's, the page gathers the command, the view and "Töm vyn först" and shows
// the result. Loading a command file only fills the command edit.
#include "maintenance/AuxAbstract.h"

class CAuxSQL : public CAuxAbstract {
public:
    enum {
        IDD = 194,
        IDC_RESULT = 1321,
        IDC_COMMAND = 1322,
        IDC_EXECUTE = 1323,
        IDC_LOAD = 1424,
        IDC_EMPTY_VIEW = 1135
    };

    CAuxSQL() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    // "Utför kommandot".
    void OnExecute();
    // "Hämta färdigt kommando".
    void OnLoadCommand();

private:
    void OnCreated() override;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxSQL);
};
