// The notice-ordering run on the worker: the units it takes, what it writes and what it leaves alone, and
// how a cancel request and a database error end it. Read back from the file with the sqlite3 tool.
#include <gtest/gtest.h>

#include "family/UnitSelection.h"
#include "maintenance/AuxOrderThread.h"
#include "platform/db/Connection.h"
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

    // Runs the worker over the units as the page starts it and waits for the finished mark.
    void Run(CAuxOrderThread& job, int viewId, std::initializer_list<const char*> order = {"NAME", "BIRT"}) {
        job.m_unitIds = ReadUnitIds(c, viewId);
        job.m_nTotal = static_cast<int>(job.m_unitIds.size());
        for (const char* tag : order)
            job.m_order.Add(tag);
        job.m_pConnection = &c;
        RepoWorker worker;
        worker.Start(job, [](RepoThread& block) { OrderNoticesWorker(&block); });
        worker.Join();
        EXPECT_EQ(job.GetStatus(), WorkerStatus::kFinished);
        EXPECT_FALSE(c.InTransaction());
    }
    long long TotalChanges() { return c.QueryValue("SELECT total_changes()").AsInt64(); }

    testing_support::TempHome home;
    wxString path;
    db::Connection c;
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
        EXPECT_EQ(job.GetDone(), 2);
        EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kAsMade, kReordered}));
    }
    {
        CAuxOrderThread job;
        Run(job, 0);
        EXPECT_EQ(job.GetDone(), 3);
        EXPECT_EQ(job.m_nPercent, 100);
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
        EXPECT_EQ(job.GetDone(), 2);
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
    EXPECT_EQ(job.GetDone(), 0);
    EXPECT_EQ(job.m_nPercent, 0);
    EXPECT_EQ(NoticeRows(path), (Rows{kAsMade}));
}

TEST_F(NoticeOrdering, CancelFinishesTheUnitInWorkAndTouchesNoMore) {
    // The request comes while the third unit is in work: after the second was counted, before the third.
    class CancelledDuringThird : public CAuxOrderThread {
        void OnStep(const wxString&) override {
            if (m_nStatus == 2)
                m_nStatus = kCancelRequest;
        }
    };
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    CancelledDuringThird job;
    Run(job, 0);
    EXPECT_EQ(job.GetDone(), 3);
    EXPECT_FALSE(job.m_error);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kReordered, kAsMade, kAsMade}));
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
    EXPECT_EQ(job.GetDone(), 2);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade, kAsMade, kAsMade}));
}

TEST_F(NoticeOrdering, OnlyItsOwnBlockIsWorkedOn) {
    RepoThread other;
    EXPECT_EQ(OrderNoticesWorker(&other), 1u);
    EXPECT_EQ(OrderNoticesWorker(nullptr), 1u);
    CAuxOrderThread noConnection;
    EXPECT_EQ(OrderNoticesWorker(&noConnection), 1u);
}

}  // namespace
