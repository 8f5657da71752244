/*
 * Answers prompts from prepared steps in place of a person. Messages, file choosers and modal
 * dialogs each have their own queue, so the order between the kinds is not checked. One mutex
 * guards the queues, the records and the wait depth, and the getters return copies, so a test may
 * read while a worker still asks. Steps must be queued before the code that asks for them runs.
 */
#include "platform/ui/ScriptedUserInterface.h"

#include <wx/defs.h>

#include "platform/ui/WxUserInterface.h"

namespace ui {
namespace {

const char* ButtonsName(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return "Ok";
        case Buttons::OkCancel:
            return "OkCancel";
        case Buttons::YesNo:
            return "YesNo";
        case Buttons::YesNoCancel:
            return "YesNoCancel";
    }
    return "?";
}

}  // namespace

// One queue serves both MessageBox and AskNoByDefault, so their steps are prepared in the order
// the code asks.
void ScriptedUserInterface::ExpectMessage(Answer answer, const wxString& textSubstring) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageScript.push_back({answer, textSubstring});
}

void ScriptedUserInterface::ExpectFile(const FileAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileScript.push_back(answer);
}

void ScriptedUserInterface::ExpectModal(int code, const wxString& name,
                                        std::function<void(wxDialog&)> whileShown) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modalScript.push_back({code, name, std::move(whileShown)});
}

std::vector<ScriptedUserInterface::ShownMessage> ScriptedUserInterface::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<FileRequest> ScriptedUserInterface::FileRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileRequests;
}

std::vector<wxString> ScriptedUserInterface::ModalNames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_modalNames;
}

std::vector<wxString> ScriptedUserInterface::StatusTexts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusTexts;
}

std::vector<int> ScriptedUserInterface::StatusPanes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusPanes;
}

std::vector<wxString> ScriptedUserInterface::Unexpected() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unexpected;
}

// Zero at the end of a test means the whole script was used; two messages and one file left over
// give 3.
size_t ScriptedUserInterface::PendingAnswers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messageScript.size() + m_fileScript.size() + m_modalScript.size();
}

int ScriptedUserInterface::WaitDepth() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waitDepth;
}

Answer ScriptedUserInterface::MessageBox(const wxString& text, const wxString& caption, Buttons buttons,
                                         Icon icon) {
    return Show(text, caption, buttons, icon, false);
}

Answer ScriptedUserInterface::AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons,
                                             Icon icon) {
    return Show(text, caption, buttons, icon, true);
}

Answer ScriptedUserInterface::Show(const wxString& text, const wxString& caption, Buttons buttons, Icon icon,
                                   bool noByDefault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The dismissal stands as the answer until a step replaces it.
    ShownMessage shown{text, caption, buttons, icon, DismissedAnswer(buttons), noByDefault};
    if (m_messageScript.empty()) {
        m_unexpected.push_back(wxString::Format("message (%s): %s", ButtonsName(buttons), text));
    } else {
        MessageStep step = m_messageScript.front();
        m_messageScript.pop_front();
        // An empty substring matches every text. With a step of Yes and "finns", the text "Filen
        // saknas" adds a line to m_unexpected and is still answered Yes.
        if (!step.textSubstring.empty() && !text.Contains(step.textSubstring))
            m_unexpected.push_back(wxString::Format("message without \"%s\": %s", step.textSubstring, text));
        shown.answer = step.answer;
    }
    m_messages.push_back(shown);
    return shown.answer;
}

FileAnswer ScriptedUserInterface::ShowFileChooser(const FileRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileRequests.push_back(request);
    if (m_fileScript.empty()) {
        m_unexpected.push_back(
            wxString::Format("file %s: %s", request.save ? "save" : "open", request.title));
        // ChooseFile takes an answer without paths as a cancelled chooser and stops. Its loop
        // comes here again after a refused name or a declined overwrite, so each round needs a
        // step of its own.
        return FileAnswer{};
    }
    FileAnswer answer = m_fileScript.front();
    m_fileScript.pop_front();
    return answer;
}

int ScriptedUserInterface::RunModal(wxDialog& dialog, const wxString& name) {
    ModalStep step;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_modalNames.push_back(name);
        if (m_modalScript.empty()) {
            m_unexpected.push_back("modal dialog: " + name);
            return wxID_CANCEL;
        }
        // The step leaves the queue before its action runs, so a dialog opened by that action
        // takes the next step.
        step = std::move(m_modalScript.front());
        m_modalScript.pop_front();
        if (!step.name.empty() && step.name != name)
            m_unexpected.push_back(
                wxString::Format("modal dialog %s where %s was expected", name, step.name));
    }
    // Outside the lock: the action may well make the dialog ask something of its own.
    if (step.whileShown)
        step.whileShown(dialog);
    // The scripted code is returned whatever the action did: a code that PropertySheet::EndSheet
    // set on the sheet meanwhile is not read here.
    return step.code;
}

void ScriptedUserInterface::BeginWait() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_waitDepth;
}

// The depth stops at zero: an end too many is reported, not counted, so the next BeginWait still
// gives 1.
void ScriptedUserInterface::EndWait() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_waitDepth > 0)
        --m_waitDepth;
    else
        m_unexpected.push_back("wait cursor ended more often than begun");
}

void ScriptedUserInterface::SetStatusText(const wxString& text, int pane) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both lists grow under one lock, so the entries at the same index belong to the same call.
    m_statusTexts.push_back(text);
    m_statusPanes.push_back(pane);
}

ScriptedUserInterfaceScope::ScriptedUserInterfaceScope() {
    auto script = std::make_unique<ScriptedUserInterface>();
    m_script = script.get();
    m_previous = Install(std::move(script));
}

ScriptedUserInterfaceScope::~ScriptedUserInterfaceScope() {
    // The scripted door that Install hands back is destroyed here, so references from Script() or
    // Get() must not outlive the scope. A null m_previous empties the slot, and the next use makes
    // a wx interface.
    Install(std::move(m_previous));
}

}  // namespace ui
