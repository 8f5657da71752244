#pragma once
// The window of "Grupper" (dialog 166): it shows a CGroupMgr and hands each button to it. The window is
// made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"

class CGroupMgr;

class CGroupMgrDialog : public CXrcDialog {
public:
    explicit CGroupMgrDialog(CGroupMgr& manager);

    // Shows the dialog for the manager through the user-interface door. wxID_OK: the manager names the
    // chosen group; CGroupMgr::kRemoveFromPerson: no group; wxID_CANCEL: no change.
    static int Run(CGroupMgr& manager);

    bool TransferDataToWindow() override;
    // Shows what the manager holds now.
    void ShowState();

private:
    void OnCreated() override;
    void ReadFields();

    CGroupMgr& m_manager;
};
