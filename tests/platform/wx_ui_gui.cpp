// The wx door: what reaches wx for each request, checked through wx's modal-dialog hook so no dialog has to
// be answered by hand.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/Question.h"
#include "platform/ui/WxUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// Answers every modal dialog with a fixed code and remembers what it saw.
class AnswerHook : public wxModalDialogHook {
public:
    // Registered for the object's lifetime, so a hook must live in the scope whose dialogs it
    // should answer.
    explicit AnswerHook(int reply) : m_reply(reply) { Register(); }
    ~AnswerHook() override { Unregister(); }
    // wx calls this before showing a modal dialog. A return other than wxID_NONE becomes the
    // dialog's result and the dialog is never shown, which is why the tests need nobody to press a
    // button.
    int Enter(wxDialog* dialog) override {
        ++calls;
        onMainThread = wxThread::IsMain();
        // Other kinds of dialog are counted and answered too, but leave style and caption as they
        // were.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            style = box->GetMessageDialogStyle();
            caption = box->GetTitle();
        }
        return m_reply;
    }
    void Exit(wxDialog*) override {}

    // The count covers the hook's whole life, while the fields below describe the latest dialog.
    // Tests that loop over cases make a new hook for each one.
    int calls = 0;
    bool onMainThread = false;
    long style = 0;
    wxString caption;

private:
    int m_reply;
};

// Runs the events other threads have posted to this one, so it must be called on the main thread.
// It returns when the condition holds or after ten seconds without saying which; the callers check
// the outcome themselves.
void PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
}

TEST(WxUserInterface, MessageBoxButtonsAndAnswers) {
    testing_support::EnsureWxStarted();
    ui::WxUserInterface door;
    // The reply is what wx reports and the answer is what the door must make of it. wxID_CANCEL
    // means something different for each set of buttons: Ok where that is the only answer, No for
    // a yes/no box, and Cancel where the box has such a button.
    const struct {
        ui::Buttons buttons;
        long style;
        int reply;
        ui::Answer answer;
    } cases[] = {
        {ui::Buttons::Ok, wxOK, wxID_OK, ui::Answer::Ok},
        {ui::Buttons::Ok, wxOK, wxID_CANCEL, ui::Answer::Ok},
        {ui::Buttons::OkCancel, wxOK | wxCANCEL, wxID_CANCEL, ui::Answer::Cancel},
        {ui::Buttons::YesNo, wxYES_NO, wxID_YES, ui::Answer::Yes},
        {ui::Buttons::YesNo, wxYES_NO, wxID_CANCEL, ui::Answer::No},  // closed without a choice
        {ui::Buttons::YesNoCancel, wxYES_NO | wxCANCEL, wxID_NO, ui::Answer::No},
        {ui::Buttons::YesNoCancel, wxYES_NO | wxCANCEL, wxID_CANCEL, ui::Answer::Cancel},
    };
    for (const auto& c : cases) {
        AnswerHook hook(c.reply);
        EXPECT_EQ(door.MessageBox("text", "Rubrik", c.buttons, ui::Icon::Warning), c.answer);
        EXPECT_EQ(hook.calls, 1);
        // The mask drops the icon and other flags, so a button too many fails as surely as one
        // missing.
        EXPECT_EQ(hook.style & (wxOK | wxYES_NO | wxCANCEL), c.style);
        EXPECT_TRUE(hook.style & wxICON_WARNING);
    }
    AnswerHook hook(wxID_OK);
    door.MessageBox("text", wxString(), ui::Buttons::Ok, ui::Icon::None);
    EXPECT_EQ(hook.caption, wxTheApp->GetAppDisplayName());  // a box without a caption is the program's
}

// The wx door installed for the scope, as the program installs it.
class InstalledWxDoor {
public:
    // Install hands back the interface it replaces. It is owned here while the wx door is in place
    // and put back by the destructor, so later tests find the door they expect.
    InstalledWxDoor() : m_previous(ui::Install(std::make_unique<ui::WxUserInterface>())) {}
    ~InstalledWxDoor() { ui::Install(std::move(m_previous)); }

private:
    std::unique_ptr<ui::UserInterface> m_previous;
};

TEST(WxUserInterface, AQuestionThatCannotBeUndoneHasNoAsItsDefault) {
    testing_support::EnsureWxStarted();
    InstalledWxDoor door;
    const struct {
        ui::Buttons buttons;
        int reply;
        ui::Answer answer;
        bool fromWorker;
    } cases[] = {
        {ui::Buttons::YesNo, wxID_YES, ui::Answer::Yes, false},
        {ui::Buttons::YesNo, wxID_CANCEL, ui::Answer::No, false},
        {ui::Buttons::YesNoCancel, wxID_NO, ui::Answer::No, false},
        {ui::Buttons::YesNoCancel, wxID_CANCEL, ui::Answer::Cancel, false},
        // A worker's question is carried over to the user-interface thread with its default.
        {ui::Buttons::YesNo, wxID_YES, ui::Answer::Yes, true},
    };
    for (const auto& c : cases) {
        AnswerHook hook(c.reply);
        // No case expects Ok, so an answer that was never assigned fails the comparison.
        ui::Answer answer = ui::Answer::Ok;
        if (c.fromWorker) {
            std::atomic<bool> done{false};
            std::thread worker([&] {
                answer = ui::AskNoByDefault("Radera?", ui::Icon::Warning, wxString(), c.buttons);
                done = true;
            });
            // Joining at once would deadlock: the worker waits for its answer, and the question
            // can only be put by this thread while it handles events.
            PumpUntil([&] { return done.load(); });
            worker.join();
        } else {
            answer = ui::AskNoByDefault("Radera?", ui::Icon::Warning, wxString(), c.buttons);
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(hook.calls, 1);
        // wxNO_DEFAULT is wanted in every case, the cancel button only where the question offers
        // it.
        const long cancel = c.buttons == ui::Buttons::YesNoCancel ? wxCANCEL : 0;
        EXPECT_EQ(hook.style & (wxYES_NO | wxNO_DEFAULT | wxCANCEL), wxYES_NO | wxNO_DEFAULT | cancel);
    }
}

TEST(WxUserInterface, WorkerThreadMessageIsShownByTheUserInterfaceThread) {
    testing_support::EnsureWxStarted();
    InstalledWxDoor door;
    AnswerHook hook(wxID_YES);
    std::atomic<bool> done{false};
    // Starts as something other than the expected Yes, so the check shows that the answer did
    // travel back to the worker.
    ui::Answer answer = ui::Answer::Cancel;
    std::thread worker([&] {
        answer = ui::Message(L"Fortsätt?", ui::Buttons::YesNo, ui::Icon::Question);
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(answer, ui::Answer::Yes);
    EXPECT_EQ(hook.calls, 1);
    EXPECT_TRUE(hook.onMainThread);
}

TEST(WxUserInterface, StatusTextAndWaitCursor) {
    testing_support::EnsureWxStarted();
    ui::WxUserInterface door;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status");
    // Two panes, numbered 0 and 1, so pane 5 below does not exist.
    frame->CreateStatusBar(2);
    // The door is never handed the frame, so the frame is made the application's top window before
    // any status text is set.
    wxTheApp->SetTopWindow(frame);

    door.SetStatusText("Klar", 1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Klar");
    door.SetStatusText(L"utanför", 5);  // no such pane: ignored
    {
        InstalledWxDoor installed;
        // Joined before any event is handled: this works only because setting a status text does
        // not wait for the main thread. The text arrives in the pump that follows.
        std::thread([&] { ui::Get().SetStatusText(L"Från arbetaren", 0); }).join();
        PumpUntil([&] { return frame->GetStatusBar()->GetStatusText(0) == L"Från arbetaren"; });
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Från arbetaren");
    }

    // Waits nest: after two begins and one end the cursor is still busy, and the second end
    // releases it.
    door.BeginWait();
    door.BeginWait();
    door.EndWait();
    EXPECT_TRUE(wxIsBusy());
    door.EndWait();
    EXPECT_FALSE(wxIsBusy());
    door.EndWait();  // one too many must not unbalance wx's own count
    // Had the surplus end reached wx and taken its count to -1, this call would only bring it back
    // to 0 and wxIsBusy would be false.
    wxBeginBusyCursor();
    EXPECT_TRUE(wxIsBusy());
    wxEndBusyCursor();

    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    // Destroy only queues a top-level window for deletion; idle processing carries it out, so the
    // frame is gone before the next test.
    wxTheApp->ProcessIdle();
}

// An interface bound to the user-interface thread, as the wx one is: it notes each call and the thread that
// made it.
class ThreadNotingInterface : public ui::UserInterface {
public:
    struct Call {
        std::string what;
        bool onMainThread;
    };
    std::vector<Call> calls;  // written on the user-interface thread only, if the door works

    // Answers Yes whatever the buttons. Texts are noted as UTF-8 so they compare byte for byte
    // with the expected literals.
    ui::Answer MessageBox(const wxString& text, const wxString&, ui::Buttons, ui::Icon) override {
        Note("message " + text.utf8_string());
        return ui::Answer::Yes;
    }
    // Reached through ChooseFile, which is what the worker calls. The fixed path lets the test see
    // that a whole structure, not just a code, comes back.
    ui::FileAnswer ShowFileChooser(const ui::FileRequest& request) override {
        Note("file " + request.title.utf8_string());
        ui::FileAnswer answer;
        answer.ok = true;
        answer.path = "/tmp/vald.ged";
        return answer;
    }
    int RunModal(wxDialog&, const wxString& name) override {
        Note("modal " + name.utf8_string());
        return wxID_OK;
    }
    void BeginWait() override { Note("begin wait"); }
    void EndWait() override { Note("end wait"); }
    void SetStatusText(const wxString& text, int pane) override {
        Note("status " + text.utf8_string() + " " + std::to_string(pane));
    }

private:
    // The thread is asked for here, inside the call itself, so it is the one the door delivered
    // on. The vector has no lock and relies on that being a single thread.
    void Note(const std::string& what) { calls.push_back({what, wxThread::IsMain()}); }
};

// Every request a worker makes reaches the installed interface on the user-interface thread, in the order
// made, and the answers come back to the worker; the scripted door instead answers the worker at once, with
// no event loop running.
TEST(UserInterfaceDoor, WorkerCallsAreCarriedToTheUserInterfaceThreadInOrder) {
    testing_support::EnsureWxStarted();
    auto owned = std::make_unique<ThreadNotingInterface>();
    // Taken before ownership moves into the door. It is valid only until the previous interface is
    // installed again, so the noted calls must be checked before that.
    ThreadNotingInterface& noting = *owned;
    auto previous = ui::Install(std::move(owned));
    std::atomic<bool> done{false};
    ui::Answer answer = ui::Answer::Cancel;
    ui::FileAnswer file;
    int modal = 0;
    wxDialog dialog;
    // Mixes requests that return nothing with ones whose answer the worker needs, so a posted call
    // overtaken by a waiting one would show up as a wrong order.
    std::thread worker([&] {
        ui::Get().BeginWait();
        ui::Get().SetStatusText(L"Läser", 1);
        answer = ui::Message("Fortsätt?", ui::Buttons::YesNo);
        ui::FileRequest request;
        request.title = "Spara";
        file = ui::Get().ChooseFile(request);
        modal = ui::Get().RunModal(dialog, "155");
        ui::Get().EndWait();
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    worker.join();
    wxTheApp->ProcessPendingEvents();  // the last posted call, which nobody waited for
    EXPECT_EQ(answer, ui::Answer::Yes);
    EXPECT_TRUE(file.ok);
    EXPECT_EQ(file.path, "/tmp/vald.ged");
    EXPECT_EQ(modal, wxID_OK);
    const std::vector<std::string> expected = {"begin wait", "status Läser 1", "message Fortsätt?",
                                               "file Spara", "modal 155",      "end wait"};
    // Stops here on a wrong count, since the loop below indexes the calls by the expected list.
    ASSERT_EQ(noting.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(noting.calls[i].what, expected[i]);
        EXPECT_TRUE(noting.calls[i].onMainThread) << expected[i];
    }
    ui::Install(std::move(previous));

    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::No, "arbetaren");
    // No pump before the join: this returns only because the scripted door answers on the calling
    // thread. The answer still holds Yes from the first half, so No can only come from the script.
    std::thread([&] { answer = ui::Message("Fråga från arbetaren", ui::Buttons::YesNo); }).join();
    EXPECT_EQ(answer, ui::Answer::No);
    EXPECT_TRUE(script->Unexpected().empty());
}

}  // namespace
