#pragma once
// A report of the run page timed as the report benchmarks print it.
#include <filesystem>

#include "bench/BenchSupport.h"
#include "family/PersonLoads.h"
#include "reports/ReportRun.h"

namespace bench {

// One report of the run page, made on a worker as the sheet makes it: the kind for the unit, into outPath.
struct ReportTiming {
    double seconds = 0;     // wall clock, the work alone
    double cpuSeconds = 0;  // processor time of the whole process meanwhile
    double megabytes = 0;   // of the result file
    wxString result;        // the run's closing text; empty when all went well
};
inline ReportTiming TimeReport(db::Connection& connection, const wxString& databasePath,
                               const ReportEnvironment& environment, int kind, int unitId,
                               const wxString& outPath) {
    ReportRun run;
    run.m_pConnection = &connection;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kind;
    LoadPerson(&connection, unitId, run.m_proband, true);
    run.m_strPath = outPath;
    RepoThread job;
    ReportTiming timing;
    const double cpu = CpuSeconds();
    timing.seconds = SecondsOnWorker(job, [&](JobProgress& j) { run.Run(j); });
    timing.cpuSeconds = CpuSeconds() - cpu;
    std::error_code ignored;
    timing.megabytes =
        std::filesystem::file_size(std::filesystem::path(outPath.utf8_string()), ignored) / 1e6;
    timing.result = run.m_strResult;
    return timing;
}

}  // namespace bench
