/*
 * Keeps the state behind the numbering of descendant tables and carries the numbering out. Fill
 * reads the stored reports and the next free number, Choose takes up one of those reports, and
 * Apply checks the input, saves the description, runs the worker, records the range and calls Fill
 * again. m_nReportId links these steps: Choose or SaveDescription sets it, RecordNumbering uses it
 * and Fill clears it. The Outcome tells the caller whether to stay, to close or that the input was
 * refused.
 */
#include "reports/RepoNumbering.h"

#include <climits>
#include <wx/datetime.h>

#include "core/DataPerson.h"
#include "core/Log.h"
#include "core/RepoRunning.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/NumberedTables.h"
#include "family/PersonLoads.h"
#include "family/ReportDescriptions.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

// What the numbering worker reads and gives back; the page does not change while the dialog is open.
struct NumberingRun {
    db::Connection* connection;
    int probandId;
    wxString probandSex;
    bool buildTables;
    bool adopted;
    int firstTable;
    int generations;
    int branch;
    // -1 lies below every first table that Apply lets through, so a run that never sets it counts
    // as having made no tables.
    int lastTable = -1;

    void Run(JobProgress& job) {
        // The numbering works on the family tables, so they are built first when Fill counted
        // none.
        if (buildTables) {
            Log("Alkaa taulujen teko", true);
            FamilyTables(*connection).Build(adopted, 0, &job);
        }
        Log("Perheet luotu", true);
        // Number is given the number before the first one wanted: for a first table of 21 it gets
        // 20.
        lastTable = DescendantTables(*connection)
                        .Number(probandId, probandSex, firstTable - 1, 1, generations, branch, &job);
        Log("Taulut luotu", true);
    }
};

}  // namespace

RepoNumbering::RepoNumbering(db::Connection* connection, CDataPerson& proband, XmlSettings* settings)
    : m_pConnection(connection), m_proband(proband), m_pSettings(settings) {}

// The name is set here and not in Fill, so a name that was typed or chosen survives the refill
// after Apply.
RepoNumbering::Outcome RepoNumbering::Load() {
    m_strName = m_proband.FormatName(2);
    return Fill();
}

// Starts from an empty state, so after an error the list holds only what was read before it. It
// also drops m_nReportId, so a caller that still needs the id must use it first.
RepoNumbering::Outcome RepoNumbering::Fill() {
    m_nReportId = 0;
    m_strNote.clear();
    m_entries.clear();
    m_nSelected = -1;
    Outcome outcome = Outcome::Stay;
    if (m_pConnection) {
        try {
            NumberedTables tables(*m_pConnection);
            // Renewing can rebuild or empty the tables, so it must come before the family count
            // and the next free number are read.
            if (!tables.AreValid())
                RenewStaleTables(tables);
            m_nWorkFamilyRows = tables.CountFamilies();
            ReportDescriptions reports(*m_pConnection);
            m_nFirstTable = reports.NextFreeTable();
            for (const ReportDescription& row : reports.List()) {
                // The size before push_back is the index of the row being added, so the first
                // report about the proband becomes the selected one. A row for tables 1 to 14 is
                // shown as "(1-14)" followed by its description.
                if (m_nSelected < 0 && row.subjectId == m_proband.UnitId)
                    m_nSelected = static_cast<int>(m_entries.size());
                m_entries.push_back({row.reportId, wxString::Format("(%d-%d) %s", row.firstTable,
                                                                    row.lastTable, row.description)});
            }
        } catch (const db::DbError& e) {
            ShowComError(e);
            outcome = Outcome::Close;
        }
    }
    // Adopted children count unless the setting is stored as 0; a missing setting or settings
    // object means yes.
    m_bAdopted = !m_pSettings || m_pSettings->GetInt("reportset", "adopted", 1) != 0;
    m_nBranch = 0;
    return outcome;
}

void RepoNumbering::RenewStaleTables(NumberedTables& tables) {
    // Without numbers there is nothing to keep: the stale tables are emptied, and built when a numbering
    // needs them.
    if (tables.CountNumbered() == 0) {
        tables.Clear();
        return;
    }
    // The setting is read here again because Fill sets m_bAdopted only after this method has
    // returned.
    const bool adopted = !m_pSettings || m_pSettings->GetInt("reportset", "adopted", 1) != 0;
    std::vector<int> lost;
    RepoJobStart start;
    start.titleId = IDS_NUMBERING_TITLE;
    start.lineFormatId = IDS_NUMBERING_LINE;
    // The job writes to lost by reference, so lost is read only after the call is over and the
    // tables have proved valid.
    RunRepoJob(start, [&](JobProgress& job) {
        FamilyTables built(*m_pConnection);
        built.Build(adopted, 0, &job);
        lost = built.LostTables();
    });
    // A build that failed (it said why) or was stopped leaves stale tables: emptied as before, with the
    // ranges that pointed into them.
    if (!tables.AreValid()) {
        tables.Clear();
        return;
    }
    if (!lost.empty())
        ui::Message(LostTablesText(lost), ui::Buttons::Ok, ui::Icon::Warning);
}

RepoNumbering::Outcome RepoNumbering::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size()) || !m_pConnection)
        return Outcome::Stay;
    const int id = m_entries[index].reportId;
    try {
        const std::optional<ReportDescription> row = ReportDescriptions(*m_pConnection).Read(id);
        // The report may have been removed since the list was read; nothing on the page changes
        // then.
        if (!row)
            return Outcome::Stay;
        if (row->subjectId != m_proband.UnitId) {
            // The person is loaded into a local first, so a failed load leaves the current proband
            // whole. The assignment then goes through the reference and changes the caller's own
            // object.
            CDataPerson subject;
            if (!LoadPerson(m_pConnection, row->subjectId, subject, true))
                return Outcome::Close;
            m_proband = subject;
        }
        m_nReportId = id;
        m_strName = row->description;
        m_nFirstTable = row->firstTable;
        m_strNote = row->noteText;
        m_nSelected = index;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return Outcome::Close;
    }
    return Outcome::Stay;
}

RepoNumbering::Outcome RepoNumbering::EmptyTables() {
    if (m_pConnection) {
        try {
            NumberedTables(*m_pConnection).Clear();
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    // Also runs after a failed Clear, so the page shows what the database really holds.
    return Fill();
}

RepoNumbering::Outcome RepoNumbering::RemoveAll() {
    if (m_pConnection) {
        try {
            // The descriptions go before the tables: when they cannot be removed, the tables they
            // refer to are left alone.
            ReportDescriptions(*m_pConnection).RemoveAll();
        } catch (const db::DbError& e) {
            ShowComError(e);
            return Outcome::CloseFailed;
        }
    }
    return EmptyTables();
}

RepoNumbering::Outcome RepoNumbering::SaveDescription(const Typed& typed) {
    // Taken over before the check for a name, because Apply numbers with these two members even
    // when no description is saved.
    m_nGenerations = typed.generations;
    m_nBranch = typed.branch;
    if (typed.name.empty())
        return Outcome::Close;
    m_strName = typed.name;
    m_strNote = typed.note;
    if (!m_pConnection)
        return Outcome::Stay;
    try {
        ReportDescriptions reports(*m_pConnection);
        for (const ReportDescription& row : reports.List()) {
            // A stored report with the same name and subject replaces the chosen one: with report
            // 5 chosen and the name of the proband's report 8 typed, report 8 is saved. Without a
            // match the id from Choose is used, or 0 when none was chosen.
            if (row.description == typed.name && row.subjectId == m_proband.UnitId) {
                m_nReportId = row.reportId;
                break;
            }
        }
        m_nReportId = reports.Save(m_nReportId, m_proband.UnitId, typed.name, typed.note);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return Outcome::CloseFailed;
    }
    return Outcome::Stay;
}

bool RepoNumbering::RefuseTablesInUse(const Typed& typed) {
    if (!m_pConnection)
        return false;
    int firstFree = 0;
    try {
        firstFree = ReportDescriptions(*m_pConnection).NextFreeTable();
    } catch (const db::DbError& e) {
        ShowComError(e);
        // An unknown free number counts as a refusal, so nothing is numbered after a database
        // error.
        return true;
    }
    // How many tables a numbering makes is known only once it is done, so a range may start only above
    // every number in use: a number given twice would put another family's tables under the report.
    if (typed.firstTable >= 1 && typed.firstTable >= firstFree)
        return false;
    ui::Message(wxString::Format(pf::LoadResourceString(IDS_TABLES_IN_USE), typed.firstTable, firstFree),
                ui::Buttons::Ok, ui::Icon::Warning);
    // What the user typed is kept for the page, and only the first table is replaced by the free
    // number.
    m_strName = typed.name.empty() ? m_strName : typed.name;
    m_strNote = typed.note;
    m_nGenerations = typed.generations;
    m_nFirstTable = firstFree;
    return true;
}

RepoNumbering::Outcome RepoNumbering::Apply(const Typed& typed) {
    if (typed.generations < 0) {
        ui::Message(
            wxString::FromUTF8("Antal generationer kan inte vara negativt. 0 numrerar alla generationer."),
            ui::Buttons::Ok, ui::Icon::Warning);
        return Outcome::Refused;
    }
    // Taken before the worker runs, so the time recorded with the range is that of the request and
    // not of its end.
    const wxString now = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
    if (RefuseTablesInUse(typed))
        return Outcome::Stay;
    // This also sets m_nGenerations and m_nBranch, which the run below reads, so it cannot be
    // moved after it.
    Outcome outcome = SaveDescription(typed);
    // Without a name the numbering still runs; a description that could not be written stops here.
    if (outcome == Outcome::CloseFailed)
        return outcome;
    m_nFirstTable = typed.firstTable;
    m_bAdopted = typed.adopted;
    if (m_pSettings)
        m_pSettings->SetInt("reportset", "adopted", m_bAdopted ? 1 : 0);

    if (m_pConnection) {
        // No last generation: the walk ends where the descendants do.
        const int generations = m_nGenerations > 0 ? m_nGenerations : INT_MAX;
        // The values are matched by position, so their order must follow the fields of
        // NumberingRun; lastTable is left out and keeps its -1.
        NumberingRun run{m_pConnection, m_proband.UnitId, m_proband.Sex, m_nWorkFamilyRows == 0,
                         m_bAdopted,    m_nFirstTable,    generations,   m_nBranch};
        RepoJobStart start;
        start.titleId = IDS_NUMBERING_TITLE;
        start.lineFormatId = IDS_NUMBERING_LINE;
        RunRepoJob(run, start);
        m_nLastTable = run.lastTable;
        if (m_nLastTable < m_nFirstTable) {
            // A person without children has no table; Verkställ must still say what it did.
            ui::Message(wxString::Format(pf::LoadResourceString(IDS_NO_TABLES_MADE), m_proband.FormatName(1)),
                        ui::Buttons::Ok, ui::Icon::Information);
            return outcome;
        }
        // Both ends count: tables 15 to 22 are 8 tables.
        ui::Message(wxString::Format(pf::LoadResourceString(IDS_TABLES_MADE),
                                     m_nLastTable - m_nFirstTable + 1, m_proband.FormatName(1)),
                    ui::Buttons::Ok, ui::Icon::Information);
        try {
            ReportDescriptions(*m_pConnection)
                .RecordNumbering(m_nReportId, m_nFirstTable, m_nLastTable, m_proband.UnitId, now);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    // Comes after RecordNumbering, because Fill clears the report id and should see the new range
    // when it looks for the next free number. The Close that an empty name gave is kept; otherwise
    // the result of Fill decides.
    const Outcome filled = Fill();
    return outcome == Outcome::Stay ? filled : outcome;
}
