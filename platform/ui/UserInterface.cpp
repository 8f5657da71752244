#include "platform/ui/UserInterface.h"

#include <future>
#include <mutex>
#include <type_traits>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/thread.h>

#include "platform/ui/Question.h"
#include "platform/ui/WxUserInterface.h"

namespace ui {
namespace {

std::mutex g_mutex;
std::unique_ptr<UserInterface> g_ui;

// The installed interface, whichever thread asks.
UserInterface& Installed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The wx interface is made on first use: it shows nothing until wx has started, and logic that runs
    // before the application installs its own still has a door to talk through.
    if (!g_ui)
        g_ui = std::make_unique<WxUserInterface>();
    return *g_ui;
}

// Only a running wx application has an event loop to serve a posted call. Without one nothing can be shown
// anyway, and the wx interface only prints what it was given, which any thread may do.
bool CanPost() {
    return wxTheApp != nullptr && wxTheApp->IsGUI();
}

// Runs the call on the user-interface thread and waits for its result. The promise belongs to the posted
// call alone: a call dropped unserved (the program ending) breaks it, and the worker gets an exception
// instead of waiting for ever.
template <class Call>
std::invoke_result_t<Call&> AnswerOnUiThread(Call call) {
    using Result = std::invoke_result_t<Call&>;
    if (!CanPost())
        return call();
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    wxTheApp->CallAfter([promise, call] {
        try {
            promise->set_value(call());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return answer.get();
}

void PostToUiThread(const std::function<void()>& call) {
    if (CanPost())
        wxTheApp->CallAfter(call);
    else
        call();
}

// What Get() gives a worker thread when the installed interface must be used by the user-interface thread.
// Each call reaches whatever interface is installed when the user-interface thread serves it.
class UiThreadStandIn : public UserInterface {
public:
    Answer MessageBox(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) override {
        return AnswerOnUiThread([=] { return Installed().MessageBox(text, caption, buttons, icon); });
    }
    Answer AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons,
                          Icon icon) override {
        return AnswerOnUiThread([=] { return Installed().AskNoByDefault(text, caption, buttons, icon); });
    }
    FileAnswer ShowFileChooser(const FileRequest& request) override {
        return AnswerOnUiThread([=] { return Installed().ShowFileChooser(request); });
    }
    int RunModal(wxDialog& dialog, const wxString& name) override {
        wxDialog* shown = &dialog;
        return AnswerOnUiThread([=] { return Installed().RunModal(*shown, name); });
    }
    void BeginWait() override {
        PostToUiThread([] { Installed().BeginWait(); });
    }
    void EndWait() override {
        PostToUiThread([] { Installed().EndWait(); });
    }
    void SetStatusText(const wxString& text, int pane) override {
        PostToUiThread([text, pane] { Installed().SetStatusText(text, pane); });
    }
};

}  // namespace

wxString WithDefaultExtension(const wxString& path, const FileRequest& request) {
    if (request.defaultExtension.empty() || wxFileName(path).HasExt())
        return path;
    // Opening takes a name that is there as typed, a folder too, so that its refusal names what it is.
    if (!request.save && wxFileName::Exists(path))
        return path;
    return path + "." + request.defaultExtension;
}

FileAnswer UserInterface::ChooseFile(const FileRequest& request) {
    FileRequest shown = request;
    for (;;) {
        FileAnswer answer = ShowFileChooser(shown);
        // A door (or a script) that names one path means the same as one that lists it.
        if (answer.paths.empty() && !answer.path.empty())
            answer.paths.push_back(answer.path);
        if (!answer.ok || answer.paths.empty())
            return FileAnswer{};
        for (wxString& path : answer.paths) {
            path = WithDefaultExtension(path, request);
            if (request.save && request.targetOf)
                path = request.targetOf(path, answer.filterIndex);
        }
        answer.path = answer.paths[0];
        if (!request.save)
            return answer;
        const wxString refusal = request.refuseTarget ? request.refuseTarget(answer.path) : wxString();
        if (!refusal.empty())
            MessageBox(refusal, request.title, Buttons::Ok, Icon::Warning);
        else if (!request.overwritePrompt ||
                 !wxFileName::Exists(answer.path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) ||
                 AskNoByDefault(
                     wxString::Format(wxString::FromUTF8("Filen %s finns redan.\nVill du ersätta den?"),
                                      answer.path),
                     request.title, Buttons::YesNo, Icon::Warning) == Answer::Yes)
            return answer;
        // The chooser comes back where the person was, on the name refused.
        const wxFileName again(answer.path);
        shown.folder = again.GetPath();
        shown.fileName = again.GetFullName();
        shown.filterIndex = answer.filterIndex;
    }
}

UserInterface& Get() {
    UserInterface& installed = Installed();
    if (wxThread::IsMain() || installed.AnswersOnAnyThread())
        return installed;
    static UiThreadStandIn standIn;
    return standIn;
}

std::unique_ptr<UserInterface> Install(std::unique_ptr<UserInterface> ui) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::unique_ptr<UserInterface> previous = std::move(g_ui);
    g_ui = std::move(ui);
    return previous;
}

Answer Message(const wxString& text, Buttons buttons, Icon icon, const wxString& caption) {
    return Get().MessageBox(text, caption, buttons, icon);
}

Answer AskNoByDefault(const wxString& text, Icon icon, const wxString& caption, Buttons buttons) {
    return Get().AskNoByDefault(text, caption, buttons, icon);
}

}  // namespace ui
