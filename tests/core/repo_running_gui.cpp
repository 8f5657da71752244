// The progress dialog as a window: its controls, and that it closes by itself once the job has finished,
// also when the job failed with an exception. The embedded host in a running event loop.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/JobHost.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "platform/Resources.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(RepoRunningDialog, ShowsTheJobAndClosesWhenItHasFinished) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
    ASSERT_TRUE(pf::LoadXrcResources());
    std::mutex lock;
    {
        // Finished before the first poll: the dialog closes at once with OK.
        RepoThread job;
        job.m_pLock = &lock;
        job.m_nStatus = 7;
        job.m_nPercent = 40;
        job.m_strText = "Anna Berg";
        RepoRunning dialog(32920, nullptr);
        dialog.m_pJob = &job;
        dialog.m_strLineFormat = "Tabell %d = %s";
        ASSERT_TRUE(dialog.CreateFromResource());
        dialog.PollProgress();
        auto* line = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(RepoRunning::IDC_LINE));
        auto* bar = dynamic_cast<wxGauge*>(dialog.FindWindow(RepoRunning::IDC_PROGRESS));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
        EXPECT_EQ(line->GetValue(), "Tabell 7 = Anna Berg");
        EXPECT_EQ(bar->GetValue(), 40);
        job.m_nPercent = 101;
        dialog.PollProgress();
        EXPECT_EQ(bar->GetValue(), 40);
        job.MarkFinished();
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    {
        // A line longer than the edit widens it, within the screen: none of it is cut.
        RepoThread job;
        job.m_pLock = &lock;
        job.m_strText = wxString::FromUTF8("Kommandot körs. Avbryt stoppar det och ångrar dess ändringar.");
        RepoRunning dialog(32919, nullptr);
        dialog.m_pJob = &job;
        dialog.m_strLineFormat = "%s";
        ASSERT_TRUE(dialog.CreateFromResource());
        auto* line = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(RepoRunning::IDC_LINE));
        ASSERT_NE(line, nullptr);
        ASSERT_LT(line->GetSize().x, line->GetTextExtent(job.m_strText).x);
        dialog.PollProgress();
        EXPECT_GT(line->GetSize().x, line->GetTextExtent(job.m_strText).x);
        const int wide = line->GetSize().x;
        job.m_strText = "Kort";
        dialog.PollProgress();
        EXPECT_EQ(line->GetSize().x, wide);
    }
    {
        // A worker that throws still closes the dialog; its message was shown first.
        script->ExpectMessage(ui::Answer::Ok, "trasig");
        RepoThread job;
        job.m_pLock = &lock;
        std::thread worker = StartRepoWorker(&job, [](JobProgress&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            throw std::runtime_error("trasig");
        });
        RepoRunning dialog(32919, nullptr);
        dialog.m_pJob = &job;
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        worker.join();
        EXPECT_EQ(script->Messages().size(), 1u);
    }
    unsetenv("PELLORAN_DATA_DIR");
}

// The host hears of the end from the worker, not from its next tick: with a poll interval no test waits for,
// the job that ends at once still ends the host while the event loop runs. A host that goes while its job
// runs is never called afterwards, though the worker's notice came while it was waiting for the job.
TEST(JobHost, HearsOfTheEndAtOnceAndNeverAfterItHasGone) {
    testing_support::EnsureWxStarted();
    constexpr int kNoTick = 10 * 60 * 1000;
    wxEvtHandler owner;
    {
        JobHost host(owner, kNoTick);
        wxGUIEventLoop loop;
        std::vector<bool> polls;
        bool finished = false;
        host.m_onPoll = [&polls](const RepoProgress::View& view) { polls.push_back(view.finished); };
        host.m_onFinished = [&] {
            finished = true;
            loop.Exit();
        };
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        giveUp.StartOnce(20 * 1000);
        ASSERT_TRUE(host.Start([](JobProgress& job) { job.SetPercent(100); }));
        loop.Run();
        EXPECT_TRUE(finished);
        EXPECT_FALSE(host.IsRunning());
        EXPECT_EQ(polls, std::vector<bool>{true});
    }
    {
        int calls = 0;
        std::atomic<bool> started{false};
        auto host = std::make_unique<JobHost>(owner, kNoTick);
        host->m_onPoll = [&calls](const RepoProgress::View&) { ++calls; };
        host->m_onFinished = [&calls] { ++calls; };
        ASSERT_TRUE(host->Start([&started](JobProgress& job) {
            started = true;
            while (!job.CancelRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
        while (!started)
            std::this_thread::yield();
        host.reset();
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(calls, 0);
    }
}

}  // namespace
