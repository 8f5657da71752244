#pragma once
// The window of "Listor" (dialog 188): it shows a CListManager and hands each button to it. The window is
// made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"
#include "person/ListManager.h"

class CListManagerDialog : public CXrcDialog {
public:
    explicit CListManagerDialog(CListManager& manager);

    // Shows the dialog for the manager through the user-interface door; after wxID_OK the manager's
    // m_strValue is the value for the field.
    static int Run(CListManager& manager);
    // The lists of the running program: its data folder, its text character set and its last values.
    static CListManager::Store ApplicationStore();

    CListManager& GetManager() { return m_manager; }
    bool TransferDataToWindow() override;

private:
    void OnCreated() override;
    void ShowList();

    CListManager& m_manager;
};
