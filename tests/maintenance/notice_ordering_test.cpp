// The notice-ordering run on the worker: the units it takes, what it writes and what it leaves alone, and
// how a cancel request and a database error end it. Read back from the file with the sqlite3 tool.
#include <gtest/gtest.h>

#include "family/UnitSelection.h"
#include "maintenance/AuxOrderThread.h"
#include "platform/db/Connection.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::kAsMade;
using maintenance_test::kReordered;
using maintenance_test::NoticeRows;
using Rows = std::vector<std::string>;

class NoticeOrdering : public ::testing::Test {
protected:
    NoticeOrdering() : path(maintenance_test::MakeFamilyFile(home, "Släkt.plb")) { c.Open(path); }

    // Runs the worker over the units as the page starts it.
    void Run(CAuxOrderThread& job, int viewId, std::initializer_list<const char*> order = {"NAME", "BIRT"}) {
        job.m_unitIds = ReadUnitIds(c, viewId);
        job.m_nTotal = static_cast<int>(job.m_unitIds.size());
        for (const char* tag : order)
            job.m_order.Add(tag);
        job.m_pConnection = &c;
        EXPECT_EQ(OrderNoticesWorker(job, progress), 0u);
        EXPECT_FALSE(c.InTransaction());
    }
    int LastPercent() const { return progress.steps.empty() ? 0 : progress.steps.back().percent; }
    long long TotalChanges() { return c.QueryValue("SELECT total_changes()").AsInt64(); }

    testing_support::TempHome home;
    wxString path;
    db::Connection c;
    testing_support::RecordingProgress progress;
};

TEST_F(NoticeOrdering, RenumbersEveryUnitOrThoseOfTheView) {
    maintenance_test::AddPersonsOutOfOrder(c, 3);
    // A unit that is no person is renumbered too when no view is chosen.
    c.Execute("UPDATE Units SET Tag = 'GARD' WHERE UnitId = 3");
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Två')");
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 1), (7, 3)");
    {
        CAuxOrderThread job;
        Run(job, 7);
        EXPECT_EQ(job.m_nDone, 2);
        EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kAsMade, kReordered}));
    }
    {
        CAuxOrderThread job;
        Run(job, 0);
        EXPECT_EQ(job.m_nDone, 3);
        EXPECT_EQ(LastPercent(), 100);
        EXPECT_FALSE(job.m_error);
        EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kReordered}));
    }
}

TEST_F(NoticeOrdering, WritesNothingThatStandsInOrder) {
    c.Execute("INSERT INTO Units (UnitId, Tag) VALUES (1, 'INDI'), (2, 'INDI')");
    // Unit 1 is in order with its gaps and repeats; unit 2's first notice has no row, which reads as 0: it is
    // printed before the person and stays first, keeping its null.
    c.Execute(
        "INSERT INTO Notices (UnitId, Tag, NoticeRow) VALUES (1, 'NAME', 1), (1, 'BIRT', 3), (1, 'OCCU', 3), "
        "(2, 'OCCU', NULL), (2, 'BIRT', 5), (2, 'NAME', 7)");
    const Rows before = NoticeRows(path);
    {
        CAuxOrderThread job;  // an empty order moves nothing anywhere
        const long long changes = TotalChanges();
        Run(job, 0, {});
        EXPECT_EQ(TotalChanges(), changes);
        EXPECT_EQ(job.m_nDone, 2);
    }
    {
        CAuxOrderThread job;
        Run(job, 0);
        EXPECT_EQ(NoticeRows(path), (Rows{before[0], "OCCU: BIRT:2 NAME:1"}));
    }
    {
        CAuxOrderThread job;  // now all in order: not one statement
        const long long changes = TotalChanges();
        Run(job, 0);
        EXPECT_EQ(TotalChanges(), changes);
    }
}

TEST_F(NoticeOrdering, AnEmptyViewEndsAtOnce) {
    maintenance_test::AddPersonsOutOfOrder(c, 1);
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (4, 'Tom')");
    CAuxOrderThread job;
    Run(job, 4);
    EXPECT_EQ(job.m_nTotal, 0);
    EXPECT_EQ(job.m_nDone, 0);
    EXPECT_EQ(LastPercent(), 0);
    EXPECT_EQ(NoticeRows(path), (Rows{kAsMade}));
}

TEST_F(NoticeOrdering, CancelFinishesTheUnitInWorkAndTouchesNoMore) {
    // The request comes while the third unit is in work: after the second was counted, before the third.
    progress.stopWhen = [this] { return progress.positions.size() == 2; };
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    CAuxOrderThread job;
    Run(job, 0);
    EXPECT_EQ(job.m_nDone, 3);
    EXPECT_FALSE(job.m_error);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kReordered, kAsMade, kAsMade}));
    EXPECT_TRUE(job.Summary().Contains(wxString::FromUTF8("avbröts efter 3 av 5 personer. Hos 3 av dem")))
        << job.Summary();
}

TEST_F(NoticeOrdering, ADatabaseErrorLeavesTheFailedUnitAsItWas) {
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    // Unit 3's first update writes its NAME (notice 8), the second its BIRT (notice 7), which fails.
    c.Execute(
        "CREATE TEMP TRIGGER refuse_third BEFORE UPDATE OF NoticeRow ON Notices WHEN new.NoticeId = 7 "
        "BEGIN SELECT RAISE(ABORT, 'stopp i enhet 3'); END");
    CAuxOrderThread job;
    Run(job, 0);
    ASSERT_TRUE(job.m_error);
    EXPECT_TRUE(job.m_error->Message().Contains("stopp i enhet 3"));
    EXPECT_EQ(job.m_nDone, 2);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade, kAsMade, kAsMade}));
    EXPECT_TRUE(job.Summary().Contains(wxString::FromUTF8("fel efter 2 av 5 personer. Hos 2 av dem")))
        << job.Summary();
}

TEST_F(NoticeOrdering, ABatchWhoseCommitFailsIsNotCountedAsKept) {
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    // A write the commit refuses (a deferred foreign key broken by unit 4's renumbering), as a full disk
    // refuses the commit of the last batch: every unit of that batch is as it was.
    c.Execute("PRAGMA foreign_keys = ON");
    c.Execute("CREATE TEMP TABLE wanted (id INTEGER PRIMARY KEY)");
    c.Execute("CREATE TEMP TABLE pointing (id INTEGER REFERENCES wanted (id) DEFERRABLE INITIALLY DEFERRED)");
    c.Execute(
        "CREATE TEMP TRIGGER break_at_commit AFTER UPDATE OF NoticeRow ON Notices WHEN new.NoticeId = 11 "
        "BEGIN INSERT INTO pointing VALUES (99); END");
    CAuxOrderThread job;
    Run(job, 0);
    ASSERT_TRUE(job.m_error);
    EXPECT_EQ(job.m_nDone, 5);
    EXPECT_EQ(job.m_nKept, 0);
    EXPECT_EQ(NoticeRows(path), (Rows(5, kAsMade)));
    EXPECT_TRUE(job.Summary().Contains(wxString::FromUTF8("efter 0 av 5 personer. Hos 0 av dem")))
        << job.Summary();
}

TEST_F(NoticeOrdering, ARunWithoutAConnectionEndsAtOnce) {
    CAuxOrderThread noConnection;
    noConnection.m_unitIds = {1};
    EXPECT_EQ(OrderNoticesWorker(noConnection, progress), 1u);
    EXPECT_EQ(noConnection.m_nDone, 0);
}

}  // namespace
