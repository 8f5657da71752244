#pragma once
// Two progresses for tests. RecordingProgress: a job's progress as a test sees it: every text and percent the
// job gave, the percent together with the text shown at the time, and a stop asked for from the moment a
// predicate of the test first holds (it is asked each time the job looks for a stop). Not guarded: read it
// after the job has ended. StopAfterSteps: the status block of a worker that asks to stop once the job has
// shown a chosen number of percents, as "Avbryt" pressed at that moment would.
#include <functional>
#include <vector>

#include "core/JobProgress.h"
#include "core/RepoThread.h"

namespace testing_support {

class RecordingProgress : public JobProgress {
public:
    struct Step {
        wxString text;
        int percent;
    };

    void SetText(const wxString& t) override {
        text = t;
        texts.push_back(t);
    }
    void SetPercent(int percent) override { steps.push_back({text, percent}); }
    void SetPosition(long long position) override { positions.push_back(position); }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    bool CancelRequested() override {
        ++looks;
        if (!stopped && stopWhen && stopWhen())
            stopped = true;
        return stopped;
    }

    wxString text;  // the text shown now
    std::vector<wxString> texts;
    std::vector<Step> steps;
    std::vector<long long> positions;
    bool cancelEnabled = true;
    int looks = 0;  // how often the job looked for a stop
    std::function<bool()> stopWhen;
    bool stopped = false;
};

struct StopAfterSteps : RepoThread {
    int shown = 0, stopAfter = 0;  // 0: never
    void SetPercent(int percent) override {
        RepoThread::SetPercent(percent);
        if (++shown == stopAfter)
            ForceCancel();
    }
};

}  // namespace testing_support
