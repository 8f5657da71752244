// The worker protocol without a display: what one poll of the progress dialog shows, how Cancel becomes a
// request, and a worker that always marks its block finished.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <stdexcept>

#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(RepoProgress, LineFormats) {
    const struct {
        const char* format;
        long long status;
        const char* text;
        const char* line;
    } cases[] = {
        {"Tabell %d = %s", 7, "Anna Berg", "Tabell 7 = Anna Berg"},
        {"Tabell %d. %s", 0, "", "Tabell 0. "},
        {"Säkerhetskopiering pågår %s", 12, "Personer", "Säkerhetskopiering pågår Personer"},
        {" xxx %d  %s", 2147483648LL, "x", " xxx -2147483648  x"},
        {" xxx %d  %s", (1LL << 32) + 5, "", " xxx 5  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            RepoProgress::FormatLine(wxString::FromUTF8(c.format), c.status, wxString::FromUTF8(c.text)),
            wxString::FromUTF8(c.line))
            << c.format << " " << c.status;
}

TEST(RepoProgress, PollCancelAndFinish) {
    std::mutex lock;
    RepoThread job;
    job.m_pLock = &lock;
    job.m_nStatus = 3;
    job.m_strText = "Anna Berg";
    RepoProgress progress(&job, "Tabell %d = %s");

    for (int percent : {-1, 101, INT_MIN}) {
        job.m_nPercent = percent;
        EXPECT_FALSE(progress.Poll().percent.has_value()) << percent;
    }
    for (int percent : {0, 100}) {
        job.m_nPercent = percent;
        EXPECT_EQ(progress.Poll().percent, percent);
    }
    EXPECT_EQ(progress.Poll().line, "Tabell 3 = Anna Berg");

    // A position the job gives never hides a request made before it; the line keeps the position the request
    // replaced, and so does the finished mark.
    ASSERT_TRUE(progress.Cancel());
    job.SetPosition(8);
    EXPECT_TRUE(job.CancelRequested());
    EXPECT_EQ(progress.Poll().line, "Tabell 3 = Anna Berg");
    {
        RepoThread ended;
        ended.m_nStatus = 9;
        ended.m_strText = "Per";
        ended.MarkFinished();
        EXPECT_EQ(RepoProgress(&ended, "Tabell %d = %s").Poll().line, "Tabell 9 = Per");
    }
    job.m_nStatus = 3;

    // Cancel twice writes the request twice; the dialog still waits for the job to finish.
    EXPECT_TRUE(progress.Cancel());
    job.m_nStatus = 4;  // a job that overwrote the request by mistake gets it again
    EXPECT_TRUE(progress.Cancel());
    EXPECT_EQ(job.m_nStatus, RepoThread::kCancelRequest);
    EXPECT_FALSE(progress.Poll().finished);

    // While the job keeps Cancel disabled, no request is written.
    job.m_nStatus = 5;
    job.m_bCancelEnabled = false;
    EXPECT_FALSE(progress.Poll().cancelEnabled);
    EXPECT_FALSE(progress.Cancel());
    EXPECT_EQ(job.m_nStatus, 5);

    job.MarkFinished();
    EXPECT_TRUE(progress.Poll().finished);
    // Cancel pressed after the job has ended, before the next poll, must not hide the end.
    job.m_bCancelEnabled = true;
    EXPECT_FALSE(progress.Cancel());
    EXPECT_TRUE(progress.Poll().finished);
}

TEST(RepoWorker, FinishesOnEveryPathAndShowsAnException) {
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, "disk full");
    std::mutex lock;
    RepoThread job;
    job.m_pLock = &lock;
    std::thread worker = StartRepoWorker(&job, [](JobProgress&) { throw std::runtime_error("disk full"); });
    worker.join();
    EXPECT_EQ(job.m_nStatus, RepoThread::kFinished);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Unexpected().empty());

    // The whole starter sequence: the run's results are read after the dialog and the worker are done, and
    // the block began as the starter asked.
    struct TablesRun {
        bool cancelEnabled = true;
        wxString text;
        wxString result;
        void Run(JobProgress& progress) {
            auto& block = dynamic_cast<RepoThread&>(progress);
            cancelEnabled = block.m_bCancelEnabled;
            text = block.m_strText;
            EXPECT_FALSE(progress.CancelRequested());
            progress.SetPosition(42);
            result = "klart";
        }
    } run;
    script->ExpectModal(wxID_OK, "223");
    RepoJobStart start;
    start.titleId = 32919;
    start.lineFormatId = 32918;
    start.cancelEnabled = false;
    start.text = wxString::FromUTF8("Förbereder");
    RunRepoJob(run, start);
    EXPECT_EQ(run.result, "klart");
    EXPECT_FALSE(run.cancelEnabled);
    EXPECT_EQ(run.text, wxString::FromUTF8("Förbereder"));
    EXPECT_EQ(script->ModalNames(), std::vector<wxString>{"223"});
}

// A job that ends within the delay shows no dialog, and the wait ends with the job, not with the delay.
TEST(RunRepoJob, AQuickJobReturnsAsSoonAsItHasFinished) {
    ui::ScriptedUserInterfaceScope script;
    RepoJobStart start;
    start.showAfterMs = 60 * 1000;
    bool ran = false;
    const auto began = std::chrono::steady_clock::now();
    RunRepoJob(start, [&ran](JobProgress&) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
    EXPECT_TRUE(script->ModalNames().empty());
    EXPECT_TRUE(script->Unexpected().empty());
}

// A starter that goes away (a window closed under a running job) cancels the job and waits for it, so the
// block is never used after it is gone.
TEST(RepoWorker, GoingAwayCancelsTheJobAndWaitsForIt) {
    RepoThread job;
    std::atomic<int> steps{0};
    {
        RepoWorker worker;
        worker.Start(job, [&](JobProgress& j) {
            while (j.Step(50))
                ++steps;
        });
        EXPECT_TRUE(worker.IsStarted());
        while (steps == 0)
            std::this_thread::yield();
    }
    EXPECT_EQ(job.m_nStatus, RepoThread::kFinished);
    EXPECT_EQ(job.m_nPercent, 50);
    EXPECT_EQ(job.m_pLock, nullptr);
}

}  // namespace
