#pragma once
// The window of "Referenser" (dialog 167): it shows a CSourceMgr and hands each control's event to it. The
// window is made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"

class CSourceMgr;

class CSourceMgrDialog : public CXrcDialog {
public:
    explicit CSourceMgrDialog(CSourceMgr& manager);

    // Shows the dialog for the manager through the user-interface door. wxID_OK: the manager names the
    // chosen source (0: none) and its note; wxID_CANCEL: no change.
    static int Run(CSourceMgr& manager);

    bool TransferDataToWindow() override;
    // Shows what the manager holds now; ShowList only the list and "Hämta", so that searching leaves a note
    // being edited as it is.
    void ShowState();
    void ShowList();

private:
    void OnCreated() override;
    void EndWithOk();

    CSourceMgr& m_manager;
};
