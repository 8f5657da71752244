#pragma once
// The window of "Ny notis eller byt notisens typ" (dialog 164): it shows a CPersonNewNotices and ends with
// the code its buttons answer. The window is made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"

class CPersonNewNotices;

class CPersonNewNoticesDialog : public CXrcDialog {
public:
    explicit CPersonNewNoticesDialog(CPersonNewNotices& chooser);

    // Shows the dialog through the user-interface door: CPersonNewNotices's end codes or wxID_CANCEL.
    static int Run(CPersonNewNotices& chooser);

    bool TransferDataToWindow() override;

private:
    void OnCreated() override;
    // Ends the dialog with a code other than kStayOpen.
    void EndWith(int code);

    CPersonNewNotices& m_chooser;
};
