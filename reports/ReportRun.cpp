#include "reports/ReportRun.h"

#include "core/JobProgress.h"
#include "platform/StringTable.h"
#include "platform/xml/NodeHeap.h"
#include "reports/XmlReports.h"

namespace {

// A builder answers whether its document reached the output step.
using Builder = bool (*)(XmlReports& reports, const ReportRun& run, JobProgress& job);

bool BuildList(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreateListReport(run.m_strPath, run.m_nStart, &job);
}

bool BuildPersonPage(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreatePersonPage(run.m_strPath, run.m_nStart, &job);
}

bool BuildDescendants(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreateDescendantReport(run.m_strPath, run.m_nStart, run.m_nLimit, &job);
}

bool BuildAncestors(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreateAncestorReport(run.m_strPath, run.m_proband, &job, run.m_nLimit);
}

bool BuildFatherLines(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreateFatherLineReport(run.m_strPath, run.m_proband, &job);
}

bool BuildRegister(XmlReports& reports, const ReportRun& run, JobProgress& job) {
    return reports.CreateRegisterReport(run.m_strPath, run.m_proband, &job);
}

const struct {
    int kind;
    Builder build;
} kBuilders[] = {
    {kDescendantReport, &BuildDescendants},
    {kFatherLineReport, &BuildFatherLines},
    {kAncestorReport, &BuildAncestors},
    {kRegisterReport, &BuildRegister},
    {kListReport, &BuildList},
    {kPersonPage, &BuildPersonPage},
};

Builder FindBuilder(int kind) {
    for (const auto& entry : kBuilders)
        if (entry.kind == kind)
            return entry.build;
    return nullptr;
}

}  // namespace

bool ReportRun::HasBuilder(int kind) {
    return FindBuilder(kind) != nullptr;
}

void ReportRun::Run(JobProgress& job) {
    m_strResult.clear();
    const Builder build = FindBuilder(m_nKind);
    if (!build || !m_pConnection)
        return;
    // A report's document and the stylesheet's result are tens of millions of small XML blocks for a whole
    // database, all alive at once at the end of the transformation.
    const pf::xml::NodeHeapScope nodeHeap;
    XmlReports reports(m_pConnection, m_strDatabasePath, m_environment);
    reports.m_bBase64 = m_bBase64;
    reports.BeginReading();
    const bool written = build(reports, *this, job);
    reports.EndReading();
    wxArrayString lines = reports.GetMessages();
    // Avbryt ends with a line of its own: the progress dialog closes without a word otherwise. It may come
    // after the stylesheet's last look for it, and the report is then whole.
    if (job.CancelRequested())
        lines.Add(reports.GetWrittenFile().empty()
                      ? pf::LoadResourceString(IDS_REPORT_CANCELLED)
                      : wxString::Format(pf::LoadResourceString(IDS_REPORT_CANCELLED_LATE),
                                         reports.GetWrittenFile()));
    else if (!written)
        lines.Add(pf::LoadResourceString(IDS_REPORT_EMPTY));
    m_strResult = wxJoin(lines, '\n', '\0');
}
