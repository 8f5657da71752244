#pragma once
// The user-interface door for tests: nothing is shown. Every message, file request, modal dialog and status
// text is recorded; answers come from queues the test prepares, in order. A prompt the script did not
// expect is recorded in Unexpected() and dismissed (Cancel where it can be). It answers any thread at once,
// so a worker started by a test needs no event loop.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/UserInterface.h"

namespace ui {

class ScriptedUserInterface : public UserInterface {
public:
    struct ShownMessage {
        wxString text;
        wxString caption;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        Answer answer = Answer::Ok;  // what the script gave back
        bool noByDefault = false;    // asked as a question whose Enter answers No
    };

    // The next message box is answered with `answer`; when `textSubstring` is given, a box whose text does
    // not contain it is a failure (the prepared answer is still given, so the logic goes on as scripted).
    void ExpectMessage(Answer answer, const wxString& textSubstring = wxString());
    void ExpectFile(const FileAnswer& answer);
    // The next modal dialog ends with `code`; a non-empty `name` must equal the name the caller passes.
    // `whileShown`, when given, acts on the dialog as the person would while it is shown (the dialog is
    // not shown, so the action is all that happens in it).
    void ExpectModal(int code, const wxString& name = wxString(),
                     std::function<void(wxDialog&)> whileShown = {});

    std::vector<ShownMessage> Messages() const;
    std::vector<FileRequest> FileRequests() const;
    std::vector<wxString> ModalNames() const;
    std::vector<wxString> StatusTexts() const;
    std::vector<int> StatusPanes() const;  // the pane of each status text, in the same order
    // One line per prompt the script did not expect or did not match.
    std::vector<wxString> Unexpected() const;
    // Prepared answers nobody asked for.
    size_t PendingAnswers() const;
    int WaitDepth() const;

    Answer MessageBox(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) override;
    Answer AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) override;
    FileAnswer ShowFileChooser(const FileRequest& request) override;
    int RunModal(wxDialog& dialog, const wxString& name) override;
    void BeginWait() override;
    void EndWait() override;
    void SetStatusText(const wxString& text, int pane = 0) override;
    bool AnswersOnAnyThread() const override { return true; }

private:
    Answer Show(const wxString& text, const wxString& caption, Buttons buttons, Icon icon, bool noByDefault);

    struct MessageStep {
        Answer answer;
        wxString textSubstring;
    };
    struct ModalStep {
        int code = 0;
        wxString name;
        std::function<void(wxDialog&)> whileShown;
    };

    mutable std::mutex m_mutex;
    std::deque<MessageStep> m_messageScript;
    std::deque<FileAnswer> m_fileScript;
    std::deque<ModalStep> m_modalScript;
    std::vector<ShownMessage> m_messages;
    std::vector<FileRequest> m_fileRequests;
    std::vector<wxString> m_modalNames;
    std::vector<wxString> m_statusTexts;
    std::vector<int> m_statusPanes;
    std::vector<wxString> m_unexpected;
    int m_waitDepth = 0;
};

// Installs a scripted interface for the scope and puts the previous one back afterwards.
class ScriptedUserInterfaceScope {
public:
    ScriptedUserInterfaceScope();
    ~ScriptedUserInterfaceScope();
    ScriptedUserInterfaceScope(const ScriptedUserInterfaceScope&) = delete;
    ScriptedUserInterfaceScope& operator=(const ScriptedUserInterfaceScope&) = delete;

    ScriptedUserInterface& Script() { return *m_script; }
    ScriptedUserInterface* operator->() { return m_script; }

private:
    ScriptedUserInterface* m_script;  // owned by the installed slot while the scope lives
    std::unique_ptr<UserInterface> m_previous;
};

}  // namespace ui
