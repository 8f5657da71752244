// The wx door: what reaches wx for each request, checked through wx's modal-dialog hook so no dialog has to
// be answered by hand.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "platform/ui/WxUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// Answers every modal dialog with a fixed code and remembers what it saw.
class AnswerHook : public wxModalDialogHook {
public:
    explicit AnswerHook(int reply) : m_reply(reply) { Register(); }
    ~AnswerHook() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        ++calls;
        onMainThread = wxThread::IsMain();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            style = box->GetMessageDialogStyle();
            caption = box->GetTitle();
        }
        return m_reply;
    }
    void Exit(wxDialog*) override {}

    int calls = 0;
    bool onMainThread = false;
    long style = 0;
    wxString caption;

private:
    int m_reply;
};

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
        EXPECT_EQ(hook.style & (wxOK | wxYES_NO | wxCANCEL), c.style);
        EXPECT_TRUE(hook.style & wxICON_WARNING);
    }
    AnswerHook hook(wxID_OK);
    door.MessageBox("text", wxString(), ui::Buttons::Ok, ui::Icon::None);
    EXPECT_EQ(hook.caption, wxTheApp->GetAppDisplayName());  // a box without a caption is the program's
}

TEST(WxUserInterface, WorkerThreadMessageIsShownByTheUserInterfaceThread) {
    testing_support::EnsureWxStarted();
    ui::WxUserInterface door;
    AnswerHook hook(wxID_YES);
    std::atomic<bool> done{false};
    ui::Answer answer = ui::Answer::Cancel;
    std::thread worker([&] {
        answer = door.MessageBox("Fortsätt?", "", ui::Buttons::YesNo, ui::Icon::Question);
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
    frame->CreateStatusBar(2);
    wxTheApp->SetTopWindow(frame);

    door.SetStatusText("Klar", 1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Klar");
    door.SetStatusText("utanför", 5);  // no such pane: ignored
    std::thread([&] { door.SetStatusText("Från arbetaren", 0); }).join();
    PumpUntil([&] { return frame->GetStatusBar()->GetStatusText(0) == "Från arbetaren"; });
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Från arbetaren");

    door.BeginWait();
    door.BeginWait();
    door.EndWait();
    EXPECT_TRUE(wxIsBusy());
    door.EndWait();
    EXPECT_FALSE(wxIsBusy());
    door.EndWait();  // one too many must not unbalance wx's own count
    wxBeginBusyCursor();
    EXPECT_TRUE(wxIsBusy());
    wxEndBusyCursor();

    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
