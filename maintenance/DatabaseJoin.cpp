#include "maintenance/DatabaseJoin.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/JobProgress.h"
#include "core/Log.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "family/DatabaseJoinQueries.h"
#include "family/UnitReads.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrCommonRefn = 33006, kStrReview = 40077, kStrCopyPictures = 40010,
                   kStrCannotWrite = 33492, kStrCancelled = 33493, kStrTitle = 33494, kStrLine = 33495,
                   kStrComparing = 33496, kStrCopyingUnits = 33497, kStrCopyingNotices = 33498,
                   kStrCopyingRelations = 33499, kStrMerging = 33500, kStrIdsTooLarge = 33765,
                   kStrReviewCompared = 33766, kStrCutCells = 33767, kStrNoneCompared = 33880;

wxString Text(unsigned id) {
    return pf::LoadResourceString(id);
}

// A fetch writes its rows through every index of the target's tables, a million notices at size: in SQLite's
// default page cache of a few megabytes the same index pages are read and written again and again. The
// target's cache is raised for the run (taken only as used) and put back after it.
constexpr int kFetchCacheKiB = 256 * 1024;

}  // namespace

struct CDatabaseJoin::Outcome {
    int matches = 0;
    long long importView = 0;
    // The import view's name: the source's path, or the review view's.
    wxString importViewName;
    bool fetched = false;
    bool cancelled = false;
    // One line for each column whose texts were cut, for the log and the closing message.
    std::vector<wxString> cuts;
    std::vector<CListPerson> rows;
};

CDatabaseJoin::CDatabaseJoin(CListDoc* target) : m_pDoc(target), m_runJob(&RunJoinJob) {}

void CDatabaseJoin::FillDatabaseList(const std::vector<CListDoc*>& openDatabases) {
    m_databases.clear();
    // Only the target itself is left out: another file of the same name in another folder is another
    // database.
    for (CListDoc* document : openDatabases)
        if (document && document != m_pDoc && document->GetConnection())
            m_databases.push_back({document->GetDatabaseTitle(), document});
    const db::Connection* collating = m_pDoc ? m_pDoc->GetConnection() : nullptr;
    std::stable_sort(m_databases.begin(), m_databases.end(),
                     [collating](const DatabaseEntry& a, const DatabaseEntry& b) {
                         return collating ? collating->CompareText(a.title, b.title) < 0 : a.title < b.title;
                     });
}

void CDatabaseJoin::OnSelChangeDatabase(int index) {
    m_nViewId = 0;
    m_views.clear();
    m_pSourceDoc =
        index >= 0 && index < static_cast<int>(m_databases.size()) ? m_databases[index].document : nullptr;
    if (!m_pSourceDoc)
        return;
    try {
        m_views = ReadViewList(*m_pSourceDoc->GetConnection());
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void CDatabaseJoin::OnSelChangeView(int index) {
    if (m_pSourceDoc)
        m_nViewId = index >= 0 && index < static_cast<int>(m_views.size()) ? m_views[index].viewId : 0;
}

void CDatabaseJoin::CompareAndFetch(bool fetch) {
    m_nMatches = 0;
    m_nImportView = 0;
    m_nFetched = 0;
    if (!m_pDoc || !m_pSourceDoc || !m_pDoc->GetConnection() || !m_pSourceDoc->GetConnection())
        return;
    // Both are written: the source's working set and the target's views and rows.
    for (const CListDoc* document : {m_pDoc, m_pSourceDoc}) {
        if (document->GetConnection()->IsReadOnly()) {
            ui::Message(wxString::Format(Text(kStrCannotWrite), document->GetDatabasePath()), ui::Buttons::Ok,
                        ui::Icon::Warning);
            return;
        }
    }
    Outcome outcome;
    m_runJob([this, fetch, &outcome](JobProgress& progress) { Run(fetch, progress, outcome); });
    m_nMatches = outcome.matches;
    m_nImportView = outcome.importView;
    if (outcome.cancelled)
        ui::Message(Text(kStrCancelled), ui::Buttons::Ok, ui::Icon::Information);
    if (!outcome.fetched)
        return;
    // One batch and one refresh: a refresh for each row would redraw the list as many times.
    m_nFetched = static_cast<int>(outcome.rows.size());
    for (CListPerson& row : outcome.rows)
        m_pDoc->AddListPerson(std::make_unique<CListPerson>(std::move(row)));
    m_pDoc->m_bInQueryOrder = 0;
    PersonRowsReplacedHint hint;
    m_pDoc->UpdateAllViews(nullptr, &hint);
    wxString closing = wxString::Format(Text(kStrCopyPictures), m_nFetched, m_pSourceDoc->GetDatabasePath(),
                                        outcome.importViewName);
    for (const wxString& cut : outcome.cuts)
        closing += "\n" + cut;
    ui::Message(closing, ui::Buttons::Ok, ui::Icon::Information);
}

void CDatabaseJoin::Run(bool fetch, JobProgress& progress, Outcome& outcome) {
    db::Connection& target = *m_pDoc->GetConnection();
    const wxString sourcePath = m_pSourceDoc->GetDatabasePath();
    try {
        progress.SetCancelEnabled(true);
        progress.SetText(Text(kStrComparing));
        progress.SetPercent(0);
        SourceAttachment attached(target, sourcePath);
        DatabaseJoinQueries queries(target, *m_pSourceDoc->GetConnection());
        const JoinIds ids = queries.ReadIds(sourcePath);
        if (const std::optional<wxString> refn = queries.CommonRefn(m_nViewId)) {
            ui::Message(wxString::Format(Text(kStrCommonRefn), *refn), ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        if (!queries.IdsFit(ids, queries.CountSourceRows(m_nViewId))) {
            ui::Message(wxString::Format(Text(kStrIdsTooLarge), static_cast<long long>(kLargestId)),
                        ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        const long long lastUnit = ids.maxUnit + queries.NumberSourceUnits(m_nViewId, ids.maxUnit);
        if (!progress.Step(10)) {
            outcome.cancelled = true;
            return;
        }
        bool searched = false;
        try {
            outcome.matches = queries.CollectDuplicates();
            searched = true;
        } catch (const db::DbError& e) {
            // The search only advises: without it the join goes on as without matches. A target that cannot
            // be written (a full disk, a failing device) would fail the copy in its turn, with a second
            // message: the join ends here.
            ShowComError(e, wxString(), wxString());
            switch (e.Kind()) {
                case db::ErrorKind::Full:
                case db::ErrorKind::IoError:
                case db::ErrorKind::ReadOnly:
                case db::ErrorKind::Corrupt:
                case db::ErrorKind::CannotOpen:
                    return;
                default:
                    break;
            }
        }
        outcome.importView = ids.importView;
        outcome.importViewName = sourcePath;
        if (outcome.matches > 0) {
            const wxString review = Text(kStrReview);
            const wxString word = GetDelimitedField(review, 0, "\t");
            outcome.importView = queries.MakeReviewView(ids.maxView, word);
            outcome.importViewName = wxString::Format("%s %lld", word, outcome.importView);
            // "Jämför" has nothing more to do: it tells where the duplicates are instead of asking.
            if (!fetch) {
                ui::Message(
                    wxString::Format(Text(kStrReviewCompared), outcome.matches, outcome.importViewName),
                    ui::Buttons::Ok, ui::Icon::Information);
                return;
            }
            const wxString question = wxString::Format(GetDelimitedField(review, 1, "\t"), outcome.matches,
                                                       outcome.importViewName, lastUnit - ids.maxUnit);
            if (ui::Message(question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
                return;
        }
        if (!fetch) {
            if (searched)
                ui::Message(Text(kStrNoneCompared), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        for (const DatabaseJoinQueries::CutColumn& cut : queries.CountCutCells()) {
            outcome.cuts.push_back(wxString::Format(Text(kStrCutCells), sourcePath, cut.cells, cut.table,
                                                    cut.column, cut.width));
            Log(outcome.cuts.back());
        }

        const db::ScopedPageCache cache(target, kFetchCacheKiB);
        db::Transaction transaction(target);
        const struct {
            unsigned text;
            int percent;
            std::function<void()> step;
        } steps[] = {
            {kStrCopyingUnits, 20, [&] { queries.CopySourcesGroupsAndUnits(ids); }},
            {kStrCopyingUnits, 30, [&] { queries.MergeGroups(ids); }},
            {kStrCopyingNotices, 35, [&] { queries.CopyNotices(ids); }},
            {kStrCopyingRelations, 75, [&] { queries.CopyRelations(ids); }},
            {kStrMerging, 85, [&] { queries.MergeSources(ids); }},
            {kStrMerging, 95,
             [&] {
                 outcome.importView = queries.FillImportView(ids, outcome.importView, lastUnit, sourcePath);
             }},
        };
        for (const auto& step : steps) {
            progress.SetText(Text(step.text));
            if (!progress.Step(step.percent)) {
                outcome.cancelled = true;
                return;  // the transaction rolls back
            }
            step.step();
        }
        if (progress.CancelRequested()) {
            outcome.cancelled = true;
            return;
        }
        // Past this point the copy is whole: it is not stopped half way.
        progress.SetCancelEnabled(false);
        transaction.Commit();
        outcome.fetched = true;
        outcome.rows = UnitReads(target).ListRowsAbove(ids.maxUnit);
        progress.SetPercent(100);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void RunJoinJob(const RepoWork& work) {
    RepoJobStart start;
    start.titleId = kStrTitle;
    start.lineFormatId = kStrLine;
    start.text = Text(kStrComparing);
    RunRepoJob(start, work);
}
