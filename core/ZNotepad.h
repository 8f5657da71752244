#pragma once
// A modal window that shows a long text: the messages of imports, exports, reports and the parish search.
// The text stays editable so that a person can mark and copy parts of it.
#include "core/XrcDialog.h"

class ZNotepad : public CXrcDialog {
public:
    explicit ZNotepad(wxWindow* parent = nullptr);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // Runs the window through the user-interface door.
    int DoModal();

    wxString m_strText;  // set before DoModal

private:
    void OnCreated() override;
};
