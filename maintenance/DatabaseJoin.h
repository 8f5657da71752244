#pragma once
// "Lägg till uppgifter från en annan databas" without its window, and the join it runs: persons of another
// open database (the source) are copied into this one (the target) with their notices, the relations among
// them and the sources and groups they use, under new ids; or, with "Jämför", only the target's possible
// duplicates of them are collected in a review view.
//
// The work runs on the job runner's worker, which uses both documents' connections while the
// user-interface thread waits in the progress dialog; the questions and messages on the way go from the
// worker through platform/ui. The target refuses the join, changing nothing, when the two share a REFN. The
// source's working set (its view 0) is rebuilt and numbered in a transaction of its own; the copy into the
// target is one transaction, which a failure or Avbryt rolls back whole (a review view made before the
// question stays). The copied persons reach the window's list in one batch after the worker has ended.
#include <functional>
#include <vector>
#include <wx/string.h>

#include "core/RepoThread.h"
#include "family/ViewList.h"

class CListDoc;
class CListPerson;
class JobProgress;

class CDatabaseJoin {
public:
    // Runs the work, which may take long, and returns when it has ended; the program's runner shows the
    // progress dialog meanwhile. A test runs it at once.
    using JobRunner = std::function<void(const RepoWork& work)>;

    explicit CDatabaseJoin(CListDoc* target);

    struct DatabaseEntry {
        wxString title;
        CListDoc* document = nullptr;
    };

    // List 1300: every open database but the target, by title in the collation PELLORAN.
    void FillDatabaseList(const std::vector<CListDoc*>& openDatabases);
    // A database chosen in 1300 (-1: none): it becomes the source, with all its persons, and its views fill
    // list 1301. A database error is shown; the views list stays as far as it was read.
    void OnSelChangeDatabase(int index);
    // A view chosen in 1301 (-1: none, all persons).
    void OnSelChangeView(int index);
    // "Hämta" and "Jämför" may run: a source is chosen.
    bool CanRun() const { return m_pSourceDoc != nullptr; }

    // "Hämta" (fetch) or "Jämför" on m_pDoc, m_pSourceDoc and m_nViewId (0: every person of the source).
    void CompareAndFetch(bool fetch);

    CListDoc* m_pDoc = nullptr;
    CListDoc* m_pSourceDoc = nullptr;
    int m_nViewId = 0;
    std::vector<DatabaseEntry> m_databases;
    std::vector<ViewListEntry> m_views;
    JobRunner m_runJob;

    // What the last run did, for the window and for tests.
    int m_nMatches = 0;
    long long m_nImportView = 0;
    int m_nFetched = 0;

private:
    struct Outcome;
    void Run(bool fetch, JobProgress& progress, Outcome& outcome);
};

// The program's runner: the work on a worker thread under the progress dialog of the join.
void RunJoinJob(const RepoWork& work);
