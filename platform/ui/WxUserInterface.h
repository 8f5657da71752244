#pragma once
// The user-interface door served by wx: real message boxes, file choosers and modal dialogs. GTK may only be
// touched by the user-interface thread, so every member runs there: ui::Get() carries a worker's calls over.
#include "platform/ui/UserInterface.h"

namespace ui {

class WxUserInterface : public UserInterface {
public:
    Answer MessageBox(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) override;
    FileAnswer ShowFileChooser(const FileRequest& request) override;
    int RunModal(wxDialog& dialog, const wxString& name) override;
    void BeginWait() override;
    void EndWait() override;
    void SetStatusText(const wxString& text, int pane = 0) override;
    // A box whose default button is No.
    Answer AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) override;

private:
    int m_waitDepth = 0;  // no lock: touched only on the user-interface thread
};

// The answer a box gives when it is dismissed without a choice (Escape, the window's close button, or no
// one there to ask): Cancel where the box has it, else No for Yes/No and Ok for a plain box.
Answer DismissedAnswer(Buttons buttons);

}  // namespace ui
