#pragma once
// One report of the run page, made on a worker: what the page hands over (the kind and its range, the
// proband, the output file, the picture form) and what it gets back (the text for the note window). The
// builders of the kinds stand in one table; a kind that has none is not offered on the page.
#include <wx/string.h>

#include "core/DataPerson.h"
#include "reports/ReportEnvironment.h"

class JobProgress;
namespace db {
class Connection;
}

// The kinds as the status block's mode and the run page's radio buttons number them.
enum ReportKind : int {
    kDescendantReport = 1,  // D, 1411
    kFatherLineReport = 2,  // E, 1412
    kAncestorReport = 3,    // A, 1413
    kRegisterReport = 4,    // M, 1414
    kListReport = 5,        // L, 1415
    // Not on the run page: "Personens uppgifter", the list report of the one unit m_nStart.
    kPersonPage = 6,
};

class ReportRun {
public:
    // Whether the kind can be made: it has a builder.
    static bool HasBuilder(int kind);

    // The builder of the kind; a kind without one makes nothing. Whatever the builder leaves to say (file
    // messages), a run that wrote nothing without being cancelled, and a cancelled run (whether a report file
    // was written all the same) end up in m_strResult.
    void Run(JobProgress& job);

    db::Connection* m_pConnection = nullptr;
    wxString m_strDatabasePath;
    ReportEnvironment m_environment;
    CDataPerson m_proband;
    wxString m_strPath;
    bool m_bBase64 = false;
    int m_nKind = 0;
    // The kind's start value: the first table of the descendant tables, the person set of the list (below 1:
    // every unit), the unit of the person page. Kept here, not in the status, which a cancel may overwrite
    // before the worker reads it.
    int m_nStart = 0;
    // The last table of the descendant tables; the generations of the ancestor report.
    int m_nLimit = 0;

    wxString m_strResult;
};

// Said when a run wrote nothing and nobody cancelled it.
constexpr unsigned IDS_REPORT_EMPTY = 33250;
// Said when Avbryt stopped a run: no report file; or one, when Avbryt came after it was written.
constexpr unsigned IDS_REPORT_CANCELLED = 33268;
constexpr unsigned IDS_REPORT_CANCELLED_LATE = 33269;
