/*
 * Logs a build step, then updates the job if there is one.
 */
#include "core/JobProgress.h"

#include "core/Log.h"

int ReportJobProgress(JobProgress* job, const wxString& text, int percent) {
    Log(text, true);
    if (!job)
        return 0;
    // On cancel, the job's text and percent stay untouched.
    if (job->CancelRequested())
        return -1;
    job->SetText(wxString());
    job->SetPercent(percent);
    return 0;
}
