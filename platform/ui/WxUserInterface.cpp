/*
 * Answers each call with wx dialogs, the busy cursor or the top window's status bar. Apart from
 * RunModal, the members first check that a GUI application exists; without one they fall back to a
 * dismissed answer, an unsuccessful file choice or nothing at all. Both question members share one
 * helper, which turns buttons and icon into wx style bits and the dialog's end code back into an
 * Answer.
 */
#include "platform/ui/WxUserInterface.h"

#include <cstdio>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace ui {
namespace {

bool WxRunning() {
    return wxTheApp != nullptr && wxTheApp->IsGUI();
}

// The window a box belongs to: the application's top window while it is on screen.
wxWindow* DialogParent() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

long ButtonStyle(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return wxOK;
        case Buttons::OkCancel:
            return wxOK | wxCANCEL;
        case Buttons::YesNo:
            return wxYES_NO;
        case Buttons::YesNoCancel:
            return wxYES_NO | wxCANCEL;
    }
    return wxOK;
}

long IconStyle(Icon icon) {
    switch (icon) {
        case Icon::None:
            return wxICON_NONE;
        case Icon::Information:
            return wxICON_INFORMATION;
        case Icon::Warning:
            return wxICON_WARNING;
        case Icon::Error:
            return wxICON_ERROR;
        case Icon::Question:
            return wxICON_QUESTION;
    }
    return wxICON_NONE;
}

Answer ShowMessageBox(const wxString& text, const wxString& caption, Buttons buttons, Icon icon,
                      long extraStyle = 0) {
    wxString title = caption;
    if (title.empty() && wxTheApp)
        title = wxTheApp->GetAppDisplayName();
    wxMessageDialog dialog(DialogParent(), text, title, ButtonStyle(buttons) | IconStyle(icon) | extraStyle);
    switch (dialog.ShowModal()) {
        case wxID_OK:
            return Answer::Ok;
        case wxID_YES:
            return Answer::Yes;
        case wxID_NO:
            return Answer::No;
        // wxID_CANCEL lands here too: DismissedAnswer gives Cancel for OkCancel and YesNoCancel,
        // the two sets that have that button.
        default:
            return DismissedAnswer(buttons);
    }
}

}  // namespace

Answer DismissedAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

Answer WxUserInterface::MessageBox(const wxString& text, const wxString& caption, Buttons buttons,
                                   Icon icon) {
    if (!WxRunning()) {
        // Nobody can be asked before wx has started; the text must still reach someone.
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
        return DismissedAnswer(buttons);
    }
    return ShowMessageBox(text, caption, buttons, icon);
}

Answer WxUserInterface::AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons,
                                       Icon icon) {
    // Before wx runs, MessageBox prints the text and answers as if dismissed, so a YesNo question
    // still comes out as No.
    if (!WxRunning())
        return MessageBox(text, caption, buttons, icon);
    return ShowMessageBox(text, caption, buttons, icon, wxNO_DEFAULT);
}

FileAnswer WxUserInterface::ShowFileChooser(const FileRequest& request) {
    // Starts with ok false and no paths, so the early returns, without wx or after a cancel,
    // report that nothing was chosen.
    FileAnswer answer;
    if (!WxRunning())
        return answer;
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (!request.save && request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    if (!request.save && request.multiple)
        style |= wxFD_MULTIPLE;
    const wxString wildcard =
        request.wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : request.wildcard;
    wxFileDialog dialog(DialogParent(), request.title, request.folder, request.fileName, wildcard, style);
    dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return answer;
    wxArrayString chosen;
    // GetPath serves a single choice only; a chooser opened with wxFD_MULTIPLE has to be read
    // through GetPaths. Testing the style rather than request.multiple keeps a save request with
    // multiple set on the single path.
    if (style & wxFD_MULTIPLE)
        dialog.GetPaths(chosen);
    else
        chosen.Add(dialog.GetPath());
    for (const wxString& path : chosen)
        answer.paths.push_back(path);
    answer.ok = !answer.paths.empty();
    answer.path = answer.ok ? answer.paths[0] : wxString();
    answer.filterIndex = dialog.GetFilterIndex();
    return answer;
}

int WxUserInterface::RunModal(wxDialog& dialog, const wxString&) {
    return dialog.ShowModal();
}

void WxUserInterface::BeginWait() {
    if (!WxRunning())
        return;
    ++m_waitDepth;
    wxBeginBusyCursor();
}

void WxUserInterface::EndWait() {
    // A depth of zero means no BeginWait was counted, for instance because wx was not running yet;
    // without this check wxEndBusyCursor would be called with no begin from here to match.
    if (!WxRunning() || m_waitDepth == 0)
        return;
    --m_waitDepth;
    wxEndBusyCursor();
}

void WxUserInterface::SetStatusText(const wxString& text, int pane) {
    if (!WxRunning())
        return;
    // The top window may be null or no frame, and dynamic_cast then gives null; the text is
    // dropped, as it is for a pane the bar lacks. With three fields, panes 0 to 2 are accepted.
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar && pane >= 0 && pane < bar->GetFieldsCount())
        bar->SetStatusText(text, pane);
}

}  // namespace ui
