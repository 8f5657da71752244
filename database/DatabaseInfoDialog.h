#pragma once
// The dialog "Egenskaper" (186): shows the owner fields of a CDatabaseInfo and hands OK back to it. The
// window is made from its resource only when the dialog is really shown, so logic that merely runs it through
// the user-interface door (a scripted one in tests) needs no display.
#include "core/XrcDialog.h"

class CDatabaseInfo;

class CDatabaseInfoDialog : public CXrcDialog {
public:
    explicit CDatabaseInfoDialog(CDatabaseInfo& info);

    bool TransferDataToWindow() override;

    // Loads the owner row when the info has a document, then runs the dialog through the user-interface
    // door. The row is written when wxID_OK comes back.
    static int Run(CDatabaseInfo& info);

private:
    void OnCreated() override;
    void OnOk(wxCommandEvent& event);

    CDatabaseInfo& m_info;
};
