#pragma once
// The window of "Ny individ" (dialog 214): it shows a ZNewUnit and keeps OK disabled until a name and a
// type are given. The window is made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"
#include "person/NewUnit.h"

class ZNewUnitDialog : public CXrcDialog {
public:
    explicit ZNewUnitDialog(ZNewUnit& unit);

    // Shows the dialog through the user-interface door; after wxID_OK the unit names the type and the names.
    static int Run(ZNewUnit& unit);

    ZNewUnit& GetUnit() { return m_unit; }
    bool TransferDataToWindow() override;

private:
    void OnCreated() override;
    void UpdateOkButton();

    ZNewUnit& m_unit;
};
