// Restoring a backup into a new database: the round trip gives back the same document, the dates are
// recomputed, and a document that cannot be read or a cancel leaves no half-built database.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <wx/filefn.h>
#include <zlib.h>

#include "core/TemplateDatabase.h"
#include "core/WorkerStatus.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class XmlRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = home.File("source.plb");
        target = home.File("restored.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), source));
        c.Open(source);
        for (const char* table : {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "ViewUnits",
                                  "conversions", "checkouts", "Reports"})
            c.Execute(wxString::Format("DELETE FROM %s", table));
        c.Execute("UPDATE VemoVariables SET OwnerName='Ägaren & co', OwnerEmail='a@b'");
        c.Execute(
            "INSERT INTO Sources (SourceId, SourceNote, CreateDate) VALUES (5, 'Kb {$SE}sv{$FI}fi', "
            "'2001-02-03'), (9, NULL, NULL)");
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, privacy, GroupId, Sex, Givenname, Surname, SourceId, "
            "SourceText, UserREFN, CreateDate) VALUES (3, 'INDI', NULL, 2, 'M', 'Per*', 'Ek <x>', 9, "
            "'kb', 'R1', '2020-01-02'), (8, 'INDI', 'P', NULL, 'F', NULL, NULL, 0, NULL, NULL, NULL)");
        c.Execute(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, fromdateprefix, FromDate, Place, NoteText, "
            "SourceId, CreateDate) VALUES (3, 1, 'CHR', NULL, '18500105', NULL, NULL, 0, '2020-01-02'), "
            "(3, 2, 'BIRT', 'ABT', '18500101', 'Åbo', 'a\r\nb {$SE}sv{$FI}fi', 5, '2020-01-02'), "
            "(8, 1, 'BURI', NULL, '1901', NULL, NULL, 0, NULL)");
        c.Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, "
            "SourceId, CreateDate) VALUES ('MARR', 3, 8, 1, 1, '1875', 5, '2020-01-03')");
        c.Execute("INSERT INTO Groups (GroupId, Name, CreateDate) VALUES (2, 'G & H', '2020-01-04')");
        c.Execute(
            "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES ('SE', 'Åbo', 'r', 'Åbos')");
        c.Execute("INSERT INTO checkouts (CheckOutId, checkoutby, checkoutdate) VALUES (1, 'A \"B\"', NULL)");
        c.Execute(
            "INSERT INTO Reports (ReportId, FirstTableNumber, LastTableNumber, SubjectId, CreateDate) "
            "VALUES (4, 1, 12, 3, '2020-01-05')");
        c.Execute(
            "INSERT INTO Views (ViewId, Description, Author, CreateDate) VALUES "
            "(-1, NULL, 'Me', '2020-01-06'), (2, 'Set', NULL, '2020-01-07')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId, Value) VALUES (2, 8, NULL), (2, 3, NULL)");
    }

    XmlRestore::Outcome RestoreFrom(const wxString& backup, XmlRestore& restore,
                                    WorkerStatus* job = nullptr) {
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), target));
        EXPECT_TRUE(restore.OpenDatabase(target));
        return restore.Restore(backup, job);
    }

    testing_support::TempHome home;
    wxString source, target;
    db::Connection c;
};

TEST_F(XmlRestoreTest, RoundTripGivesTheSameDocumentAndRecomputedDates) {
    XmlBackup first(c);
    const wxString packed = home.File("one.xml.gz"), again = home.File("two.xml");
    ASSERT_EQ(first.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);

    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(packed, restore), XmlRestore::Outcome::Restored);
    db::Connection& r = *restore.GetConnection();
    XmlBackup second(r);
    ASSERT_EQ(second.Backup(again, false, nullptr), XmlBackup::Outcome::Written);
    EXPECT_EQ(testing_support::ReadFileBytes(again), testing_support::GunzipFile(packed));

    // Ids kept, sources renumbered from 1, null dates back as null, both language sections kept.
    EXPECT_EQ(
        r.QueryValue("SELECT group_concat(UnitId || ':' || ifnull(FirstDate || FirstTag, '-') || "
                     "ifnull(LastDate || LastTag, '-'), ',') FROM (SELECT * FROM Units ORDER BY UnitId)")
            .AsString(),
        "3:18500101BIRT-,8:-1901BURI");
    EXPECT_EQ(r.QueryValue("SELECT SourceId FROM Units WHERE UnitId = 3").AsInt(), 2);
    EXPECT_TRUE(r.QueryValue("SELECT CreateDate FROM Units WHERE UnitId = 8").IsNull());
    EXPECT_EQ(r.QueryValue("SELECT NoteText FROM Notices WHERE Tag = 'BIRT'").AsString(),
              "a\r\nb {$SE}sv{$FI}fi");
    EXPECT_EQ(r.QueryValue("SELECT checkoutby FROM checkouts").AsString(), "A \"B\"");
    EXPECT_EQ(r.QueryValue("SELECT count(*) FROM ViewUnits WHERE ViewId = 2").AsInt(), 2);
}

TEST_F(XmlRestoreTest, UnreadableDocumentsLeaveNoDatabase) {
    XmlBackup backup(c);
    const wxString packed = home.File("whole.xml.gz");
    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    const std::string bytes = testing_support::ReadFileBytes(packed);
    struct Case {
        const char* name;
        std::string content;
        XmlRestore::Outcome outcome;
    } cases[] = {
        {"text.xml", "not xml at all", XmlRestore::Outcome::NotReadable},
        {"other.xml", "<?xml version=\"1.0\"?><other><units/></other>", XmlRestore::Outcome::WrongRoot},
        {"cut.xml.gz", bytes.substr(0, bytes.size() / 2), XmlRestore::Outcome::NotReadable},
        {"entity.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE pelloran [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<pelloran><groups><group groupid=\"G1\"><groupname>&x;</groupname></group></groups></pelloran>",
         XmlRestore::Outcome::Restored},
    };
    for (const Case& k : cases) {
        const wxString file = home.File(k.name);
        ASSERT_TRUE(pf::WriteFileAtomically(file, k.content));
        XmlRestore restore;
        EXPECT_EQ(RestoreFrom(file, restore), k.outcome) << k.name;
        EXPECT_EQ(wxFileExists(target), k.outcome == XmlRestore::Outcome::Restored) << k.name;
        if (k.outcome == XmlRestore::Outcome::Restored) {
            EXPECT_EQ(restore.GetConnection()->QueryValue("SELECT ifnull(Name, '') FROM Groups").AsString(),
                      "")
                << "an external entity must not be read";
        }
    }
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, "pelloran");
    XmlRestore().ShowOutcome(XmlRestore::Outcome::WrongRoot, "x");
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST_F(XmlRestoreTest, CancelLeavesNoDatabase) {
    XmlBackup backup(c);
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(backup.Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    WorkerStatus job;
    job.m_nStatus = WorkerStatus::kCancelRequest;
    XmlRestore restore;
    EXPECT_EQ(RestoreFrom(plain, restore, &job), XmlRestore::Outcome::Cancelled);
    EXPECT_FALSE(wxFileExists(target));
    EXPECT_FALSE(job.m_bCancelEnabled);
}

// Hand-written documents: what the reader makes of values the backup itself never writes.
class XmlRestoreDocumentTest : public ::testing::Test {
protected:
    // Restores the document into a fresh template database; prepare may change that database first.
    XmlRestore::Outcome Restore(const std::string& document,
                                const std::function<void(db::Connection&)>& prepare = nullptr) {
        const wxString file = home.File("doc.xml"), target = home.File("doc.plb");
        EXPECT_TRUE(pf::WriteFileAtomically(file, document));
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), target));
        if (prepare) {
            db::Connection c;
            c.Open(target);
            prepare(c);
        }
        restore = std::make_unique<XmlRestore>();
        EXPECT_TRUE(restore->OpenDatabase(target));
        return restore->Restore(file, nullptr);
    }
    wxString Query(const char* sql) { return restore->GetConnection()->QueryValue(sql).AsString(); }

    testing_support::TempHome home;
    std::unique_ptr<XmlRestore> restore;
};

TEST_F(XmlRestoreDocumentTest, IdsAndNumbersReadAsBefore) {
    // Ids lose their first character, whatever it is; the rest must be a whole number in range.
    const char* cases[][3] = {
        {"I27", "12", "27:12"},
        {"X5", "+7", "5:7"},
        {"I", "1x", "-:-"},
        {"Ix", " ", "-:-"},
        {"I 4", " 8", "4:8"},
        {"I-3", "-2", "-3:-2"},
        {"I3 ", "3 ", "-:-"},
        {"I99999999999999999999", "99999999999999999999", "-:-"},
        {"\xc3\x96"
         "12",
         "\xc3\x96", "12:-"},
    };
    std::string document = "<?xml version=\"1.0\"?><pelloran><reports>";
    std::string expected;
    int id = 0;
    for (const auto& k : cases) {
        document += "<report reportid=\"R" + std::to_string(++id) + "\" subjectid=\"" + k[0] +
                    "\" firsttablenumber=\"" + k[1] + "\"/>";
        expected += (expected.empty() ? "" : ",") + std::to_string(id) + ":" + k[2];
    }
    document += "<report reportid=\"R99\" subjectid=\"\"/></reports></pelloran>";
    expected += ",99:-:-";
    ASSERT_EQ(Restore(document), XmlRestore::Outcome::Restored);
    EXPECT_EQ(Query("SELECT group_concat(ReportId || ':' || ifnull(SubjectId, '-') || ':' || "
                    "ifnull(FirstTableNumber, '-'), ',') FROM (SELECT * FROM Reports ORDER BY ReportId)"),
              wxString::FromUTF8(expected));
    EXPECT_EQ(
        Query("SELECT group_concat(DISTINCT typeof(SubjectId)) FROM Reports WHERE SubjectId IS NOT NULL"),
        "integer");
}

TEST_F(XmlRestoreDocumentTest, EntitiesAndDtdDefaultsAsTheLibraryGivesThem) {
    ASSERT_EQ(
        Restore("<?xml version=\"1.0\"?><!DOCTYPE pelloran [<!ENTITY e \"Ek\">"
                "<!ATTLIST group createdate CDATA \"2001-01-01\">]><pelloran><groups>"
                "<group groupid=\"G1\" createdate=\"&e;&amp;\"><groupname>&e; &amp; co</groupname></group>"
                "<group groupid=\"G2\"><groupname><![CDATA[<b>]]></groupname></group>"
                "</groups></pelloran>"),
        XmlRestore::Outcome::Restored);
    EXPECT_EQ(Query("SELECT group_concat(GroupId || '|' || Name || '|' || CreateDate, ',') FROM "
                    "(SELECT * FROM Groups ORDER BY GroupId)"),
              "1|Ek & co|Ek&,2|<b>|2001-01-01");
}

TEST_F(XmlRestoreDocumentTest, ManyRowsOfMixedShapesKeepOrderAndDefaults) {
    // More rows than go into one statement. Rows 41 to 45 have no creation date (the table's default), the
    // others an empty one (null) or a value; optional columns come and go.
    std::string notices;
    for (int row = 1; row <= 70; ++row) {
        notices += "<notice tag=\"RESI\" row=\"" + std::to_string(row) + "\"";
        if (row < 41 || row > 45)
            notices += row % 2 ? " createdate=\"2020-01-02\"" : " createdate=\"\"";
        notices += ">";
        if (row % 4 == 0)
            notices += "<place>P" + std::to_string(row) + "</place>";
        notices += "</notice>";
    }
    ASSERT_EQ(Restore("<?xml version=\"1.0\"?><pelloran><units><unit unitid=\"I5\" tag=\"INDI\" sex=\"F\">"
                      "<notices>" +
                      notices + "</notices></unit></units></pelloran>"),
              XmlRestore::Outcome::Restored);
    std::string order;
    for (int row = 1; row <= 70; ++row)
        order += (row > 1 ? "," : "") + std::to_string(row);
    EXPECT_EQ(
        Query("SELECT group_concat(NoticeRow, ',') FROM (SELECT NoticeRow FROM Notices WHERE UnitId = 5 "
              "ORDER BY NoticeId)"),
        wxString(order));
    EXPECT_EQ(Query("SELECT count(*) FROM Notices WHERE CreateDate = '2020-01-02' AND NoticeRow % 2 = 1"),
              "32");
    EXPECT_EQ(Query("SELECT count(*) FROM Notices WHERE CreateDate IS NULL AND NoticeRow % 2 = 0"), "33");
    EXPECT_EQ(Query("SELECT group_concat(NoticeRow, ',') FROM Notices WHERE "
                    "CreateDate LIKE '____-__-__ __:__:__'"),
              "41,42,43,44,45");
    EXPECT_EQ(Query("SELECT count(*) FROM Notices WHERE Place = 'P' || NoticeRow AND NoticeRow % 4 = 0"),
              "17");
    EXPECT_EQ(Query("SELECT count(*) FROM Notices WHERE Place IS NULL"), "53");
}

TEST_F(XmlRestoreDocumentTest, ColumnMissingFromAnOlderDatabaseFailsOnlyWhenUsed) {
    auto dropTitle = [](db::Connection& c) { c.Execute("ALTER TABLE Reports DROP COLUMN MediaTitle"); };
    EXPECT_EQ(Restore("<?xml version=\"1.0\"?><pelloran><reports><report reportid=\"R1\"/></reports>"
                      "</pelloran>",
                      dropTitle),
              XmlRestore::Outcome::Restored);
    EXPECT_EQ(Restore("<?xml version=\"1.0\"?><pelloran><reports><report reportid=\"R1\"><media>"
                      "<mediatitle>T</mediatitle></media></report></reports></pelloran>",
                      dropTitle),
              XmlRestore::Outcome::DatabaseError);
    EXPECT_FALSE(wxFileExists(home.File("doc.plb")));
}

TEST(RestoreNames, ProposedDatabaseName) {
    EXPECT_EQ(RestoreDatabaseName(wxString::FromUTF8("/a/Släkt.xml.gz")), wxString::FromUTF8("Släkt.plb"));
    EXPECT_EQ(RestoreDatabaseName("/a/b.xml"), "b.plb");
    EXPECT_EQ(RestoreDatabaseName("/a/b.XML.gz"), "b.XML.plb");
    EXPECT_EQ(RestoreDatabaseName("/a/b"), "b.plb");
}

}  // namespace
