// Restoring a backup into a new database: the round trip gives back the same document, the dates are
// recomputed, values are cut to their columns, and a document that cannot be read, is hostile or is refused,
// a cancel and a full disk each leave an existing file of the target's name as it was, with no temporary
// file or journal beside it.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <algorithm>
#include <array>
#include <vector>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <zlib.h>

#include "core/TemplateDatabase.h"
#include "core/Log.h"
#include "core/RepoThread.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

// What a folder holds, sorted, so a test sees a temporary file or a journal left behind.
std::string FolderNames(const wxString& folder) {
    wxArrayString names;
    wxString name;
    wxDir dir(folder);
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    return wxJoin(names, ',').utf8_string();
}

void WriteGzip(const wxString& path, const std::string& bytes) {
    gzFile gz = gzopen(path.utf8_str(), "wb9");
    ASSERT_NE(gz, nullptr);
    for (size_t at = 0; at < bytes.size(); at += 1 << 20)
        gzwrite(gz, bytes.data() + at, static_cast<unsigned>(std::min<size_t>(1 << 20, bytes.size() - at)));
    gzclose(gz);
}

class XmlRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        wxMkdir(folder);
        source = home.File("source.plb");
        target = folder + "/restored.plb";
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
        // The check-out is the lending of unit 3: a check-out no unit names is left out by a restore.
        c.Execute("UPDATE Units SET CheckOutId = 1 WHERE UnitId = 3");
    }

    XmlRestore::Outcome RestoreFrom(const wxString& backup, XmlRestore& restore, JobProgress* job = nullptr) {
        EXPECT_TRUE(restore.CreateDatabaseFrom(testing_support::TemplateDatabasePath(), target));
        return restore.Restore(backup, job);
    }

    testing_support::TempHome home;
    wxString folder = home.File("db");
    wxString source, target;
    db::Connection c;
};

TEST_F(XmlRestoreTest, RoundTripGivesTheSameDocumentAndRecomputedDates) {
    XmlBackup first(c);
    const wxString packed = home.File("one.xml.gz"), again = home.File("two.xml");
    ASSERT_EQ(first.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);

    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(packed, restore), XmlRestore::Outcome::Restored);
    EXPECT_EQ(FolderNames(folder), "restored.plb");
    db::Connection r;
    r.Open(target);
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

// The numbered descendant tables live in the family work tables, which a restored database builds anew: the
// backup carries their numbers and the restore gives each back to the family with the same parents and
// marriage orders, adoptive families included, so Ättlingstabeller works on the restored database as before.
// A backup without the numbering, as an older program wrote it, restores as before and says so; a table
// whose family the restored relations no longer make is named.
TEST_F(XmlRestoreTest, NumberedDescendantTablesComeBack) {
    // 3 and 8 have 20 and 21; 20 and 22 have 23; 21 alone has adopted 24, who with 25 has 26.
    for (int id : {20, 21, 22, 23, 24, 25, 26})
        c.Execute("INSERT INTO Units (UnitId, Tag, Sex) VALUES (?, 'INDI', ?)",
                  {id, wxString(id == 21 || id == 22 || id == 25 ? "F" : "M")});
    for (const auto& [child, father, mother, row] :
         std::vector<std::array<int, 4>>{{20, 3, 8, 1}, {21, 3, 8, 2}, {23, 20, 22, 1}, {26, 24, 25, 1}})
        for (int parent : {father, mother})
            testing_support::InsertRelation(c, "CHIL", child, parent, 1, row);
    testing_support::InsertRelation(c, "CHIL", 24, 21, 1, 1, "Adopterad");
    testing_support::InsertRelation(c, "MARR", 20, 22, 1, 1);
    testing_support::InsertRelation(c, "MARR", 24, 25, 1, 1);
    FamilyTables(c).Build(true, 0, nullptr);
    ASSERT_EQ(DescendantTables(c).Number(3, "M", 0, 1, 99, 0, nullptr), 4);
    c.Execute("UPDATE Reports SET Description = 'Per', FirstTableNumber = 1, LastTableNumber = 4");
    // The numbered families and child rows, but those of table `without`.
    const auto numbering = [](db::Connection& d, int without = 0) {
        return d
            .QueryValue(
                "SELECT group_concat(row, ' ') FROM (SELECT ifnull(FatherId, '-') || ',' || "
                "ifnull(MotherId, '-') || ',' || ifnull(HusbandRow, '-') || ',' || ifnull(WifeRow, '-') || "
                "'=' || "
                "TableNumber || '/' || Generation || '/' || SubjectId AS row FROM WorkFamily WHERE "
                "TableNumber "
                "IS NOT NULL AND TableNumber <> ?1 UNION ALL SELECT 'child ' || ChildId || '=' || "
                "TableNumber "
                "FROM WorkFamilyRelation WHERE TableNumber IS NOT NULL AND TableNumber <> ?1 ORDER BY 1)",
                {without})
            .AsString();
    };
    const wxString numbered = numbering(c);
    ASSERT_TRUE(numbered.Contains("-,21,-,-=3/2/21")) << numbered;  // the adoptive mother's table

    const wxString plain = home.File("b.xml"), older = home.File("older.xml");
    ASSERT_EQ(XmlBackup(c).Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    std::string document = testing_support::ReadFileBytes(plain);
    const size_t start = document.find("<numbering"), end = document.find("</numbering>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << document;
    ASSERT_TRUE(pf::WriteFileAtomically(older, document.erase(start, end + 12 - start)));
    // A marriage removed after the numbering: the tables are stale, and the family of 20 and 22 is no more.
    c.Execute("DELETE FROM Relations WHERE Tag = 'MARR' AND UnitIdA = 20");
    const wxString changed = home.File("changed.xml.gz");
    ASSERT_EQ(XmlBackup(c).Backup(changed, true, nullptr), XmlBackup::Outcome::Written);

    const struct {
        const wxString& backup;
        bool carried;
        long long givenBack;
        int lost;          // the table the restore names as lost
        const char* said;  // in the closing line
    } cases[] = {
        {plain, true, 4, 0, "4 numrerade ättlingstabeller återtogs."},
        {older, false, 0, 0, "Säkerhetskopian hade ingen numrering av ättlingstabellerna med sig"},
        {changed, true, 3, 2,
         "kunde inte behållas, eftersom deras familjer inte finns i de nya familjetabellerna: 2."},
    };
    for (const auto& k : cases) {
        XmlRestore restore;
        ASSERT_EQ(RestoreFrom(k.backup, restore), XmlRestore::Outcome::Restored) << k.backup;
        EXPECT_EQ(restore.NumberingCarried(), k.carried) << k.backup;
        EXPECT_EQ(restore.TablesGivenBack(), k.givenBack) << k.backup;
        EXPECT_EQ(restore.LostTables(), k.lost ? std::vector<int>{k.lost} : std::vector<int>{}) << k.backup;
        db::Connection r;
        r.Open(target);
        // The saved description's range comes back in every case; with the numbering, its tables too.
        EXPECT_EQ(r.QueryValue("SELECT FirstTableNumber || '-' || LastTableNumber FROM Reports").AsString(),
                  "1-4")
            << k.backup;
        EXPECT_EQ(!r.QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull(), k.carried) << k.backup;
        EXPECT_EQ(numbering(r, k.lost), k.carried ? numbering(c, k.lost) : wxString()) << k.backup;
        ui::ScriptedUserInterfaceScope script;
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(k.said));
        restore.ShowOutcome(XmlRestore::Outcome::Restored, k.backup);
        EXPECT_TRUE(script->Unexpected().empty()) << k.backup;
    }
}

// The progress dialog's Avbryt, pressed at the first look for a stop after the relations (their end sets the
// line that says the rest is under way): it is taken only while the job keeps Avbryt on.
class AvbrytAfterTheRelations : public RepoThread {
public:
    void SetText(const wxString& text) override {
        RepoThread::SetText(text);
        if (text == wxString::FromUTF8("Övriga uppgifter. Vänta ännu litet"))
            afterRelations = true;
    }
    bool CancelRequested() override {
        if (afterRelations && !pressed) {
            pressed = true;
            taken = RequestCancel();
        }
        return RepoThread::CancelRequested();
    }
    bool afterRelations = false, pressed = false, taken = false;
};

// A backup whose numbering holds 20,000 rows of one couple with distinct wife's orders, as a crafted file
// may: child rows pointing to a table that is there or to none, or numbered tables of their own. Each is
// restored whole, the real tables come back as before and the crafted rows leave no family behind; the
// tables of their own are named as lost. Avbryt is on while the numbering is placed and while the family
// tables are built, and a stop there ends the restore with nothing kept.
TEST_F(XmlRestoreTest, ANumberingOfManyRowsOfOneCoupleIsPlacedWholeOrStopped) {
    // 3 and 8 have 20, who with 22 has 23: table 1 is theirs, table 2 that of 20 and 22.
    for (int id : {20, 22, 23})
        c.Execute("INSERT INTO Units (UnitId, Tag, Sex) VALUES (?, 'INDI', ?)",
                  {id, wxString(id == 22 ? "F" : "M")});
    for (int parent : {3, 8})
        testing_support::InsertRelation(c, "CHIL", 20, parent, 1, 1);
    for (int parent : {20, 22})
        testing_support::InsertRelation(c, "CHIL", 23, parent, 1, 1);
    testing_support::InsertRelation(c, "MARR", 20, 22, 1, 1);
    FamilyTables(c).Build(false, 0, nullptr);
    ASSERT_EQ(DescendantTables(c).Number(3, "M", 0, 1, 99, 0, nullptr), 2);
    const auto tables = [](db::Connection& d) {
        return d
            .QueryValue(
                "SELECT group_concat(row, ' ') FROM (SELECT FatherId || ',' || MotherId || '=' || "
                "TableNumber AS row FROM WorkFamily WHERE TableNumber IS NOT NULL UNION ALL SELECT 'child ' "
                "|| ChildId || '=' || TableNumber FROM WorkFamilyRelation WHERE TableNumber IS NOT NULL "
                "UNION ALL SELECT 'families ' || count(*) FROM WorkFamily ORDER BY 1)")
            .AsString();
    };
    const wxString numbered = tables(c);
    ASSERT_EQ(numbered, "20,22=2 3,8=1 child 20=2 families 2");
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(XmlBackup(c).Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    const std::string document = testing_support::ReadFileBytes(plain);
    const size_t end = document.find("</numbering>");
    ASSERT_NE(end, std::string::npos);
    int files = 0;
    const auto crafted = [&](const std::function<std::string(int)>& row, int rows) {
        std::string text = document;
        std::string inserted;
        for (int k = 2; k < 2 + rows; ++k)
            inserted += row(k);
        text.insert(end, inserted);
        const wxString file = home.File(wxString::Format("crafted%d.xml", ++files));
        EXPECT_TRUE(pf::WriteFileAtomically(file, text));
        return file;
    };
    const auto child = [](const char* table) {
        return [table](int k) {
            return "<child fatherid=\"I3\" motherid=\"I8\" husbandrow=\"1\" wiferow=\"" + std::to_string(k) +
                   "\" childid=\"I20\" tablenumber=\"" +
                   (table ? std::string(table) : std::to_string(k + 100)) + "\"/>";
        };
    };
    const auto table = [](int k) {
        return "<table fatherid=\"I3\" motherid=\"I8\" husbandrow=\"1\" wiferow=\"" + std::to_string(k) +
               "\" tablenumber=\"" + std::to_string(k + 100) + "\" generation=\"1\" subjectid=\"I3\"/>";
    };
    const int kRows = 20000;
    const std::string old = "an older file\n";
    const struct {
        const char* what;
        wxString backup;
        bool stopped;
        size_t lost;
    } cases[] = {
        {"child rows pointing to table 2", crafted(child("2"), kRows), false, 0},
        {"child rows pointing to no table", crafted(child(nullptr), kRows), false, 0},
        {"numbered tables of their own", crafted(table, kRows), false, kRows},
        {"a stop while the numbering is placed", crafted(child("2"), kRows), true, 0},
        {"a stop while the family tables are built", crafted(child("2"), 10), true, 0},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(pf::WriteFileAtomically(target, old));
        AvbrytAfterTheRelations job;
        XmlRestore restore;
        const XmlRestore::Outcome outcome = RestoreFrom(k.backup, restore, k.stopped ? &job : nullptr);
        EXPECT_EQ(FolderNames(folder), "restored.plb") << k.what;
        if (k.stopped) {
            EXPECT_TRUE(job.taken) << k.what;
            EXPECT_EQ(outcome, XmlRestore::Outcome::Cancelled) << k.what;
            EXPECT_EQ(testing_support::ReadFileBytes(target), old) << k.what;
            EXPECT_FALSE(job.m_bCancelEnabled) << k.what;
            continue;
        }
        ASSERT_EQ(outcome, XmlRestore::Outcome::Restored) << k.what;
        EXPECT_EQ(restore.TablesGivenBack(), 2) << k.what;
        EXPECT_EQ(restore.LostTables().size(), k.lost) << k.what;
        db::Connection r;
        r.Open(target);
        EXPECT_EQ(tables(r), numbered) << k.what;
    }
}

// A backup carries the pictures' names and the picture folder's, not the pictures: its closing line says how
// many picture files the notices name and which folder to copy with it, and the restore's says where the
// restored database looks for them (the folder the backup named, beside the new database), and when that
// folder is not there, that the picture folder goes there. Without pictures neither says a word of them.
TEST_F(XmlRestoreTest, BackupAndRestoreSayWhereThePicturesAre) {
    const wxString pictures = home.File("source_files");
    wxMkdir(pictures);
    const struct {
        const char* what;
        const char* mediapath;  // stored in the source; null for none
        const char* names;      // MediaFilename of the three notices, "" for none
        bool copied;            // the picture folder copied beside the restored database
        const char* backupSays;
        wxString restoreSays;
    } cases[] = {
        {"two pictures, one of them named twice", "source_files", "kalle.jpg,kalle.jpg,anna.jpg", false,
         "Den nämner 2 bildfiler men innehåller dem inte: kopiera bildmappen ",
         "Databasen nämner 2 bildfiler, som söks i mappen " + folder +
             "/source_files. Mappen finns inte: kopiera dit bildmappen som hör till säkerhetskopian."},
        {"the folder copied", "source_files", "kalle.jpg,,", true,
         "Den nämner en bildfil men innehåller den inte",
         "Databasen nämner en bildfil, som söks i mappen " + folder + "/source_files."},
        {"no folder stored", nullptr, ",anna.jpg,", false, "Den nämner en bildfil men innehåller den inte",
         "som söks i mappen " + folder + "/restored_files. Mappen finns inte"},
        {"a folder of the Windows program", "C:\\Bilder", ",,anna.jpg", false,
         "Den nämner en bildfil men innehåller den inte",
         wxString::FromUTF8("Bildmappen C:\\Bilder som säkerhetskopian nämner ligger inte i databasens mapp, "
                            "och bilderna (en bildfil) visas inte.")},
        {"no pictures", "source_files", ",,", false, nullptr, wxString()},
    };
    for (const auto& k : cases) {
        if (k.mediapath)
            c.Execute("UPDATE VemoVariables SET mediapath = ?", {wxString::FromUTF8(k.mediapath)});
        else
            c.Execute("UPDATE VemoVariables SET mediapath = NULL");
        const wxArrayString names = wxSplit(k.names, ',', '\0');
        int n = 0;
        for (const char* notice : {"CHR", "BIRT", "BURI"}) {
            const wxString name = n < static_cast<int>(names.size()) ? names[n] : wxString();
            ++n;
            c.Execute("UPDATE Notices SET MediaFilename = ? WHERE Tag = ?",
                      {name.empty() ? db::Value() : db::Value(name), wxString(notice)});
        }
        std::error_code ignored;
        std::filesystem::remove((folder + "/source_files").utf8_string(), ignored);
        if (k.copied)
            wxMkdir(folder + "/source_files");
        const wxString backupPath = home.File("kopia.xml");
        XmlBackup backup(c);
        ASSERT_EQ(backup.Backup(backupPath, false, nullptr), XmlBackup::Outcome::Written) << k.what;
        XmlRestore restore;
        ASSERT_EQ(RestoreFrom(backupPath, restore), XmlRestore::Outcome::Restored) << k.what;

        ui::ScriptedUserInterfaceScope script;
        script->ExpectMessage(ui::Answer::Ok, k.backupSays ? wxString::FromUTF8(k.backupSays) : "skrevs");
        backup.ShowOutcome(XmlBackup::Outcome::Written, backupPath, pictures);
        script->ExpectMessage(ui::Answer::Ok, k.restoreSays.empty() ? wxString("återtogs") : k.restoreSays);
        restore.ShowOutcome(XmlRestore::Outcome::Restored, backupPath);
        ASSERT_EQ(script->Messages().size(), 2u) << k.what;
        const wxString backupLine = script->Messages()[0].text, restoreLine = script->Messages()[1].text;
        EXPECT_EQ(backupLine.Contains("bildmappen " + pictures + " med den"), k.backupSays != nullptr)
            << k.what << ": " << backupLine;
        EXPECT_EQ(restoreLine.Contains("bild"), !k.restoreSays.empty()) << k.what << ": " << restoreLine;
        EXPECT_EQ(restoreLine.Contains("finns inte"), k.restoreSays.Contains("finns inte")) << k.what;
        EXPECT_TRUE(script->Unexpected().empty()) << k.what << ": " << script->Unexpected()[0];
    }
}

// A text as long as the import stores (a note of 68,000,005 characters joined from CONC lines, past the 64 MB
// the restore once read) comes back whole, plain and compressed: the restore reads every text the database
// can hold, and so every text a backup wrote.
TEST_F(XmlRestoreTest, ATextLongerThan64MegabytesComesBack) {
    std::string note(68000005, 'n');
    // Markup the document escapes, and characters of two and four bytes.
    for (size_t at = 0; at + 16 < note.size(); at += 1000003)
        note.replace(at, 16, "&<x>\"\xC3\x85\xF0\x9F\x98\x80 \r\nq");
    {
        db::Statement insert = c.Prepare("UPDATE Notices SET NoteText = ? WHERE Tag = 'BURI'");
        insert.BindTextUtf8InPlace(1, note);
        insert.Step();
    }
    for (const bool compress : {false, true}) {
        const wxString file = home.File(compress ? "long.xml.gz" : "long.xml");
        ASSERT_EQ(XmlBackup(c).Backup(file, compress, nullptr), XmlBackup::Outcome::Written);
        XmlRestore restore;
        ASSERT_EQ(RestoreFrom(file, restore), XmlRestore::Outcome::Restored) << restore.GetReadError();
        db::Connection r;
        r.Open(target);
        db::Statement read = r.Prepare("SELECT NoteText FROM Notices WHERE Tag = 'BURI'");
        ASSERT_TRUE(read.Step());
        EXPECT_TRUE(read.FieldUtf8(0) == note) << compress;
    }
}

// XML 1.0 cannot carry the control characters other than tab, LF and CR, nor U+FFFE and U+FFFF: the backup
// gives them a form the restore reads back, in element texts and attribute values of every section, and the
// document stays one that any XML reader takes.
TEST_F(XmlRestoreTest, CharactersXmlCannotCarryComeBack) {
    const char* const every =
        "char(1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, "
        "29, "
        "30, 31, 65534, 65535)";
    // Each cell: its table and column, and the rows it is read from.
    const struct {
        const char* table;
        const char* column;
        const char* where;
    } cells[] = {
        {"VemoVariables", "OwnerName", "1"},
        {"Units", "Tag", "UnitId = 3"},
        {"Units", "Sex", "UnitId = 3"},
        {"Units", "privacy", "UnitId = 8"},
        {"Units", "Surname", "UnitId = 3"},
        {"Units", "UserREFN", "UnitId = 3"},
        {"Notices", "Tag", "NoticeRow = 2 AND UnitId = 3"},
        {"Notices", "privacy", "NoticeRow = 2 AND UnitId = 3"},
        {"Notices", "fromdateprefix", "NoticeRow = 2 AND UnitId = 3"},
        {"Notices", "NoteText", "NoticeRow = 2 AND UnitId = 3"},
        {"Notices", "Place", "UnitId = 8"},
        {"Relations", "Tag", "1"},
        {"Relations", "BeginType", "1"},
        {"Groups", "Name", "1"},
        {"Sources", "SourceNote", "SourceId = (SELECT min(SourceId) FROM Sources)"},  // numbered anew
        {"conversions", "Rule", "1"},
        {"conversions", "Language", "1"},
        {"conversions", "ToText", "1"},
        {"checkouts", "checkoutby", "1"},
        {"Views", "Author", "ViewId = 2"},
        {"Views", "Description", "ViewId = 2"},
    };
    for (const auto& cell : cells)
        c.Execute(wxString::Format("UPDATE %s SET %s = 'a' || %s || 'b' || char(7) WHERE %s", cell.table,
                                   cell.column, every, cell.where));
    const wxString plain = home.File("controls.xml");
    ASSERT_EQ(XmlBackup(c).Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    const std::string document = testing_support::ReadFileBytes(plain);
    // In a text each character is an element; an attribute goes without them and its whole value follows.
    EXPECT_NE(document.find("<surname>a<char code=\"1\"/><char code=\"2\"/>"), std::string::npos) << document;
    EXPECT_NE(document.find("<value attribute=\"tag\">a<char code=\"1\"/>"), std::string::npos) << document;
    EXPECT_NE(document.find("<value element=\"userrefn\" attribute=\"refn\">a"), std::string::npos);
    EXPECT_EQ(std::system(("xmllint --noout '" + plain.utf8_string() + "'").c_str()), 0);

    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(plain, restore), XmlRestore::Outcome::Restored) << restore.GetReadError();
    db::Connection r;
    r.Open(target);
    for (const auto& cell : cells) {
        const wxString read =
            wxString::Format("SELECT hex(%s) FROM %s WHERE %s", cell.column, cell.table, cell.where);
        EXPECT_EQ(r.QueryValue(read).AsString(), c.QueryValue(read).AsString())
            << cell.table << "." << cell.column;
    }
}

// Every way a restore can fail leaves the file it was to replace byte for byte, and nothing beside it.
// A person deleted from the SQL console leaves his set membership behind: the restore leaves it out, and
// his id, which the counter had handed out, is not handed out again.
TEST_F(XmlRestoreTest, ADeletedPersonsIdAndMembershipDoNotComeBack) {
    c.Execute("UPDATE sqlite_sequence SET seq = 3010 WHERE name = 'Units'");
    c.Execute("DELETE FROM Units WHERE UnitId = 8");
    const wxString packed = home.File("one.xml.gz");
    ASSERT_EQ(XmlBackup(c).Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(packed, restore), XmlRestore::Outcome::Restored);
    EXPECT_EQ(restore.DroppedCount(), 2);  // the membership and the marriage
    db::Connection r;
    r.Open(target);
    EXPECT_EQ(r.QueryValue("SELECT group_concat(ViewId || ':' || UnitId) FROM ViewUnits").AsString(), "2:3");
    EXPECT_EQ(r.QueryValue("SELECT count(*) FROM Relations").AsInt(), 0);
    r.Execute("INSERT INTO Units (Tag) VALUES ('INDI')");
    EXPECT_EQ(r.QueryValue("SELECT max(UnitId) FROM Units").AsInt(), 3011);
}

TEST_F(XmlRestoreTest, FailedRestoresLeaveTheOldFileAndNothingElse) {
    XmlBackup backup(c);
    const wxString packed = home.File("whole.xml.gz");
    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    const std::string bytes = testing_support::ReadFileBytes(packed);
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE pelloran [<!ENTITY a \"ha\">";
    for (char e = 'b'; e <= 'k'; ++e) {
        laughs += std::string("<!ENTITY ") + e + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += std::string("&") + static_cast<char>(e - 1) + ";";
        laughs += "\">";
    }
    laughs +=
        "]><pelloran><groups><group groupid=\"G1\"><groupname>&k;</groupname></group></groups></pelloran>";
    struct Case {
        const char* name;
        std::string content;
        XmlRestore::Outcome outcome;
        const char* message;
    } cases[] = {
        {"text.xml", "not xml at all", XmlRestore::Outcome::NotReadable, "XML-element"},
        {"other.xml", "<?xml version=\"1.0\"?><other><units/></other>", XmlRestore::Outcome::WrongRoot, ""},
        {"cut.xml.gz", bytes.substr(0, bytes.size() / 2), XmlRestore::Outcome::NotReadable, "rad "},
        {"entity.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE pelloran [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<pelloran><groups><group groupid=\"G1\"><groupname>&x;</groupname></group></groups></pelloran>",
         XmlRestore::Outcome::NotReadable, "ENTITY"},
        {"laughs.xml", laughs, XmlRestore::Outcome::NotReadable, "ENTITY"},
        {"undeclared.xml", "<pelloran><groups><group groupid=\"G1\"><groupname>&x;</groupname></group>",
         XmlRestore::Outcome::NotReadable, "&x;"},
        {"utf16.xml", std::string("\xFF\xFE<\0p\0", 6), XmlRestore::Outcome::NotReadable, "UTF-16"},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><pelloran/>",
         XmlRestore::Outcome::NotReadable, "ISO-8859-1"},
    };
    const std::string old = "an old database\n";
    for (const Case& k : cases) {
        const wxString file = home.File(k.name);
        ASSERT_TRUE(pf::WriteFileAtomically(file, k.content));
        ASSERT_TRUE(pf::WriteFileAtomically(target, old));
        XmlRestore restore;
        EXPECT_EQ(RestoreFrom(file, restore), k.outcome) << k.name;
        EXPECT_NE(restore.GetReadError().utf8_string().find(k.message), std::string::npos)
            << k.name << ": " << restore.GetReadError();
        EXPECT_EQ(testing_support::ReadFileBytes(target), old) << k.name;
        EXPECT_EQ(FolderNames(folder), "restored.plb") << k.name;
    }
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, "pelloran");
    XmlRestore().ShowOutcome(XmlRestore::Outcome::WrongRoot, "x");
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST_F(XmlRestoreTest, CancelLeavesTheOldFile) {
    XmlBackup backup(c);
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(backup.Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    ASSERT_TRUE(pf::WriteFileAtomically(target, "old"));
    RepoThread job;
    job.m_nStatus = RepoThread::kCancelRequest;
    XmlRestore restore;
    EXPECT_EQ(RestoreFrom(plain, restore, &job), XmlRestore::Outcome::Cancelled);
    EXPECT_EQ(testing_support::ReadFileBytes(target), "old");
    EXPECT_EQ(FolderNames(folder), "restored.plb");
    EXPECT_FALSE(job.m_bCancelEnabled);
}

// A cancel midway through a document larger than the pieces read ahead stops the reading and the inserts:
// the restore ends, and the old file is all that is left.
TEST_F(XmlRestoreTest, CancelMidwayLeavesTheOldFile) {
    c.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 20100) "
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, PrivateText) "
        "SELECT i, 'INDI', 'F', 'Anna ' || i, 'Ek', printf('%.100c', 'x') FROM n");
    XmlBackup backup(c);
    const wxString packed = home.File("p.xml.gz");
    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    ASSERT_TRUE(pf::WriteFileAtomically(target, "old"));
    struct Halfway : RepoThread {
        bool CancelRequested() override { return m_nPercent >= 50; }
    } job;
    XmlRestore restore;
    EXPECT_EQ(RestoreFrom(packed, restore, &job), XmlRestore::Outcome::Cancelled);
    EXPECT_EQ(job.m_nPercent, 50);
    EXPECT_EQ(testing_support::ReadFileBytes(target), "old");
    EXPECT_EQ(FolderNames(folder), "restored.plb");
    EXPECT_FALSE(job.m_bCancelEnabled);
}

// The percent runs to 100 over the units and again over the relations, with the texts of each part.
TEST_F(XmlRestoreTest, ProgressCountsUnitsAndRelations) {
    // Each look for a stop notes what the bar shows then.
    struct Watch : RepoThread {
        bool CancelRequested() override {
            steps.push_back(std::make_pair(m_strText, m_nPercent));
            cancelEnabled.push_back(m_bCancelEnabled);
            return RepoThread::CancelRequested();
        }
        std::vector<std::pair<wxString, int>> steps;
        std::vector<bool> cancelEnabled;
    } job;
    XmlBackup backup(c);
    const wxString packed = home.File("p.xml.gz");
    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    job.m_strText = wxString::FromUTF8("Förbereder");
    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(packed, restore, &job), XmlRestore::Outcome::Restored);
    // Each step sees what the one before it left: two units, then one relation.
    ASSERT_EQ(job.steps.size(), 3u);
    EXPECT_EQ(job.steps[0], std::make_pair(wxString::FromUTF8("Förbereder"), 0));
    EXPECT_EQ(job.steps[1], std::make_pair(wxString::FromUTF8("Personer och andra individer"), 50));
    EXPECT_EQ(job.steps[2], std::make_pair(wxString::FromUTF8("Personer och andra individer"), 100));
    EXPECT_EQ(job.m_strText, wxString::FromUTF8("Övriga uppgifter. Vänta ännu litet"));
    EXPECT_EQ(job.m_nPercent, 100);
    EXPECT_EQ(job.cancelEnabled, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(job.m_bCancelEnabled);
}

TEST_F(XmlRestoreTest, StaleJournalOfTheReplacedFileIsRemoved) {
    XmlBackup backup(c);
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(backup.Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    // The journal of an old database that crashed halfway: rolled into the new database it would bring back
    // pages of the old one.
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), target));
    ASSERT_TRUE(pf::WriteFileAtomically(target + "-journal", std::string(4096, '\xd9')));
    ASSERT_TRUE(pf::WriteFileAtomically(target + "-wal", std::string(4096, 'w')));
    XmlRestore restore;
    ASSERT_EQ(RestoreFrom(plain, restore), XmlRestore::Outcome::Restored);
    EXPECT_EQ(FolderNames(folder), "restored.plb");
    db::Connection r;
    r.Open(target);
    EXPECT_EQ(r.QueryValue("PRAGMA integrity_check").AsString(), "ok");
    EXPECT_EQ(r.QueryValue("SELECT count(*) FROM Units").AsInt(), 2);
}

TEST_F(XmlRestoreTest, FullDiskLeavesTheOldFileAndNoJournal) {
    testing_support::SmallFileSystem disk(2 << 20);
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
    // Enough units that the database outgrows the disk while the rows go in.
    for (int i = 0; i < 40; ++i)
        c.Execute(
            wxString::Format("INSERT INTO Units (UnitId, Tag, Sex, PrivateText) VALUES (%d, 'INDI', 'M', "
                             "hex(zeroblob(125)))",
                             100 + i));
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText) SELECT UnitId, 1, 'NOTE', "
        "hex(zeroblob(10000)) FROM Units");
    XmlBackup backup(c);
    const wxString packed = home.File("big.xml.gz");
    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);

    const wxString onDisk = disk.File("Släkt.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), onDisk));
    const std::string old = testing_support::ReadFileBytes(onDisk);
    // Room for the new file as the template makes it, and little more.
    disk.Fill(old.size() + (140 << 10));
    XmlRestore restore;
    ASSERT_TRUE(restore.CreateDatabaseFrom(testing_support::TemplateDatabasePath(), onDisk));
    EXPECT_EQ(restore.Restore(packed, nullptr), XmlRestore::Outcome::DatabaseError);
    ASSERT_TRUE(restore.GetDbError());
    EXPECT_NE(restore.GetDbError()->Message().Find("full"), wxNOT_FOUND) << restore.GetDbError()->Message();
    EXPECT_EQ(testing_support::ReadFileBytes(onDisk), old);
    EXPECT_EQ(disk.Names(), "Släkt.plb");
}

// Hand-written documents: what the reader makes of values the backup itself never writes.
class XmlRestoreDocumentTest : public ::testing::Test {
protected:
    // Restores the document into a new database; prepare may change the template it is made from first.
    XmlRestore::Outcome Restore(const std::string& document,
                                const std::function<void(db::Connection&)>& prepare = nullptr) {
        const wxString file = home.File("doc.xml");
        EXPECT_TRUE(pf::WriteFileAtomically(file, document));
        wxString templatePath = testing_support::TemplateDatabasePath();
        if (prepare) {
            templatePath = home.File("older.plb");
            EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), templatePath));
            db::Connection c;
            c.Open(templatePath);
            prepare(c);
        }
        connection.Close();
        restore = std::make_unique<XmlRestore>();
        EXPECT_TRUE(restore->CreateDatabaseFrom(templatePath, target));
        const XmlRestore::Outcome outcome = restore->Restore(file, nullptr);
        if (outcome == XmlRestore::Outcome::Restored)
            connection.Open(target);
        return outcome;
    }
    wxString Query(const char* sql) { return connection.QueryValue(sql).AsString(); }

    testing_support::TempHome home;
    wxString target = home.File("doc.plb");
    std::unique_ptr<XmlRestore> restore;
    db::Connection connection;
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
        {"I1", "99999999999999999999", "1:-"},
        {"I2", "2147483648", "2:-"},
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

// Ids the program cannot hold and keys given twice are refused before anything replaces the target, with
// the element and its line.
TEST_F(XmlRestoreDocumentTest, IdsAtTheLimitsAndRepeatedKeysAreRefused) {
    const struct {
        const char* rows;
        const char* message;
    } cases[] = {
        {"<units>\n<unit unitid=\"I9223372036854775807\" tag=\"INDI\" sex=\"M\"/></units>",
         "<unit> på rad 2"},
        {"<units>\n<unit unitid=\"I2147483648\" tag=\"INDI\" sex=\"M\"/></units>", "<unit> på rad 2"},
        // A first unit with the id 0 is one with the id before it ("0"), and is passed over.
        {"<units><unit unitid=\"I1\" tag=\"INDI\" sex=\"M\"/><unit unitid=\"I0\" tag=\"INDI\" sex=\"M\"/>"
         "</units>",
         "unitid=\"I0\""},
        {"<units><unit unitid=\"I-4\" tag=\"INDI\" sex=\"M\"/></units>", "unitid=\"I-4\""},
        {"<units><unit unitid=\"Ix\" tag=\"INDI\" sex=\"M\"/></units>", "unitid=\"Ix\""},
        {"<units><unit unitid=\"I5\" tag=\"INDI\" sex=\"M\"/><unit unitid=\"I6\" tag=\"INDI\" sex=\"M\"/>\n\n"
         "<unit unitid=\"I5\" tag=\"INDI\" sex=\"F\"/></units>",
         "<unit> på rad 3: unitid=\"I5\" har samma id"},
        {"<groups><group groupid=\"G2\"/><group groupid=\"G1\"/><group groupid=\"G2\"/></groups>",
         "<group> på rad 1: groupid=\"G2\" har samma id"},
        {"<relations><relation unitida=\"I1\" unitidb=\"I-99999999999\" tag=\"MARR\" rowa=\"1\" rowb=\"1\"/>"
         "</relations>",
         "unitidb"},
        {"<views><view viewid=\"V1\"><viewunits><ref unitid=\"U99999999999\"/></viewunits></view></views>",
         "<ref>"},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(pf::WriteFileAtomically(target, "old"));
        EXPECT_EQ(Restore(std::string("<pelloran>") + k.rows + "</pelloran>"), XmlRestore::Outcome::Refused)
            << k.rows;
        EXPECT_NE(restore->GetReadError().utf8_string().find(k.message), std::string::npos)
            << restore->GetReadError();
        EXPECT_TRUE(testing_support::ReadFileBytes(target) == "old") << k.rows;
    }
    // Two units in a row with one id are one unit, as the backup of an older program could hold them.
    ASSERT_EQ(
        Restore("<pelloran><units><unit unitid=\"I7\" tag=\"INDI\" sex=\"M\"/>"
                "<unit unitid=\"I7\" tag=\"INDI\" sex=\"F\"/><unit unitid=\"I3\" tag=\"INDI\" sex=\"F\"/>"
                "</units></pelloran>"),
        XmlRestore::Outcome::Restored);
    EXPECT_EQ(Query("SELECT group_concat(UnitId || Sex) FROM (SELECT * FROM Units ORDER BY UnitId)"),
              "3F,7M");

    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("kan inte återtas"));
    ASSERT_EQ(Restore("<pelloran><units><unit unitid=\"I-1\" tag=\"INDI\" sex=\"M\"/></units></pelloran>"),
              XmlRestore::Outcome::Refused);
    restore->ShowOutcome(XmlRestore::Outcome::Refused, "b.xml");
    EXPECT_TRUE(script->Unexpected().empty());
}

// A restore gives back what the backup holds: no text is cut to its column's declared width, which the
// import does not keep to either.
TEST_F(XmlRestoreDocumentTest, TextsComeBackWholeWhateverTheirColumnsWidth) {
    const std::string twenty(20, 'T'), ninety(90, 'n'), place(320, 'p');
    // "Ö" is one character of two bytes.
    std::string type;
    for (int i = 0; i < 60; ++i)
        type += "\xc3\x96";
    ASSERT_EQ(
        Restore("<pelloran><units><unit unitid=\"I1\" tag=\"" + twenty +
                "\" sex=\"MX\" privacy=\"PQ\">"
                "<name><surname>" +
                ninety + "</surname></name><notices><notice tag=\"" + twenty +
                "\" row=\"1\" privacy=\"PQ\"><noticetype>" + type + "</noticetype><date type=\"" + ninety +
                "\"><start>185001011</start></date><place>" + place + "</place><notetext>" + ninety + ninety +
                "</notetext></notice></notices></unit></units><conversions><conversion rule=\"" + ninety +
                "\"><fromtext>a</fromtext><totext language=\"SE\">" + ninety +
                "</totext></conversion></conversions></pelloran>"),
        XmlRestore::Outcome::Restored);
    EXPECT_EQ(
        Query("SELECT length(Tag) || '|' || Sex || '|' || privacy || '|' || length(Surname) FROM Units"),
        "20|MX|PQ|90");
    EXPECT_EQ(
        Query("SELECT length(Tag) || '|' || privacy || '|' || length(NoticeType) || '|' || "
              "length(fromdateprefix) || '|' || FromDate || '|' || length(Place) || '|' || length(NoteText) "
              "FROM Notices"),
        "20|PQ|60|90|185001011|320|180");
    EXPECT_EQ(Query("SELECT substr(NoticeType, 60, 1) FROM Notices"), wxString::FromUTF8("Ö"));
    EXPECT_EQ(Query("SELECT length(Rule) || '|' || length(ToText) FROM conversions"), "90|90");
}

// Rows that name a unit the document does not hold are left out, each with a line in the log, and the id
// counters the document carries are kept: a deleted person's id is not handed out again after the restore.
TEST_F(XmlRestoreDocumentTest, RowsOfMissingUnitsAreLeftOutAndCountersKept) {
    const wxString log = home.File("Pelloran.log");
    SetLogFile(log);
    const XmlRestore::Outcome outcome = Restore(
        "<pelloran><units><unit unitid=\"I3009\" tag=\"INDI\" sex=\"M\" checkoutid=\"C2\"/></units>"
        "<relations>\n<relation unitida=\"I3009\" unitidb=\"I3010\" tag=\"CHIL\" rowa=\"1\" rowb=\"1\"/>"
        "<relation unitida=\"I3009\" unitidb=\"I3009\" tag=\"NOTE\" rowa=\"1\" rowb=\"1\"/></relations>"
        "<checkouts><checkout checkoutid=\"C1\">Bo</checkout><checkout checkoutid=\"C2\">Eva</checkout>"
        "</checkouts><views><view viewid=\"V1\"><viewunits><ref unitid=\"U3009\"/><ref unitid=\"U3010\"/>"
        "</viewunits></view></views><counters><counter table=\"Units\" value=\"3010\"/>"
        "<counter table=\"Notices\" value=\"77\"/><counter table=\"WorkFamily\" value=\"5\"/>"
        "<counter table=\"sqlite_master\" value=\"5\"/></counters></pelloran>");
    SetLogFile(wxString());
    ASSERT_EQ(outcome, XmlRestore::Outcome::Restored);
    EXPECT_EQ(restore->DroppedCount(), 3);
    EXPECT_EQ(Query("SELECT group_concat(UnitIdA || ':' || UnitIdB) FROM Relations"), "3009:3009");
    EXPECT_EQ(Query("SELECT group_concat(CheckOutId) FROM checkouts"), "2");
    EXPECT_EQ(Query("SELECT group_concat(ViewId || ':' || UnitId) FROM ViewUnits"), "1:3009");
    EXPECT_EQ(Query("SELECT group_concat(name || '=' || seq, ' ') FROM (SELECT * FROM sqlite_sequence "
                    "WHERE name IN ('Units', 'Notices', 'WorkFamily') ORDER BY name)"),
              "Notices=77 Units=3010");
    const std::string logged = testing_support::ReadFileBytes(log);
    for (const char* said :
         {"<relation> på rad 2 lämnades bort: enheten I3010 finns inte", "<checkout> på rad 2 lämnades bort",
          "<ref> på rad 2 lämnades bort: enheten I3010"})
        EXPECT_NE(logged.find(said), std::string::npos) << said << "\n" << logged;
    // The closing line says what came back and what was left out.
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("1 personer och andra enheter, 1 släktskap.\n3 "
                                                             "rader som hänvisade till enheter"));
    restore->ShowOutcome(XmlRestore::Outcome::Restored, "b.xml");
    EXPECT_TRUE(script->Unexpected().empty());
    // A counter the program cannot hold is refused like an id.
    EXPECT_EQ(Restore("<pelloran><counters><counter table=\"Units\" value=\"2147483648\"/></counters>"
                      "</pelloran>"),
              XmlRestore::Outcome::Refused);
}

// The backup format uses no entities and no DTD: the five predefined entities, character references and
// CDATA sections are read; a DTD without entity declarations is passed over and never applied.
TEST_F(XmlRestoreDocumentTest, PredefinedEntitiesCharacterReferencesAndCdata) {
    ASSERT_EQ(
        Restore("<?xml version=\"1.0\"?><!DOCTYPE pelloran SYSTEM \"http://example.invalid/p.dtd\" ["
                "<!ATTLIST group createdate CDATA \"2001-01-01\"><!-- a > comment -->]><pelloran><groups>"
                "<group groupid=\"G1\" createdate=\"&#50;&#x30;20-01-01\"><groupname>Ek &amp; &lt;co&gt;"
                "</groupname><description>a\r\nb<!-- x -->c&#13;</description></group>"
                "<group groupid=\"G2\" createdate=\"\"><groupname><![CDATA[<b>&amp;]]></groupname></group>"
                "</groups></pelloran>"),
        XmlRestore::Outcome::Restored);
    EXPECT_EQ(Query("SELECT group_concat(GroupId || '|' || Name || '|' || ifnull(CreateDate, '-') || '|' || "
                    "ifnull(Description, '-'), ',') FROM (SELECT * FROM Groups ORDER BY GroupId)"),
              "1|Ek & <co>|2020-01-01|a\nbc\r,2|<b>&amp;|-|-");
}

// Hostile documents are refused in bounded time and memory: a text longer than the database can hold (from
// a small gzip file), an element with more attributes than any row has, and nesting without end.
TEST_F(XmlRestoreDocumentTest, HostileDocumentsAreRefused) {
    // The engine's own limit is near a gigabyte: a database that holds less shows the same reading.
    const size_t limit = size_t{4} << 20;
    const auto restoreLimited = [&](const wxString& file, wxString& error) {
        const wxString path = home.File("limited.plb");
        if (wxFileExists(path))
            wxRemoveFile(path);
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection limited;
        limited.Open(path);
        limited.SetLongestValue(limit);
        XmlRestore direct;
        const XmlRestore::Outcome outcome = direct.RestoreInto(limited, file, nullptr);
        error = direct.GetReadError();
        return outcome;
    };
    const wxString big = home.File("big.xml.gz");
    WriteGzip(big,
              "<pelloran><units><unit unitid=\"I1\" tag=\"INDI\" sex=\"M\"><notices><notice tag=\"NOTE\" "
              "row=\"1\"><notetext>" +
                  std::string(limit + 10, 'a') +
                  "</notetext></notice></notices></unit>"
                  "</units></pelloran>");
    wxString error;
    EXPECT_EQ(restoreLimited(big, error), XmlRestore::Outcome::NotReadable);
    EXPECT_NE(error.Find("4 MB"), wxNOT_FOUND) << error;

    // The same length in pieces, split by elements the row does not know.
    std::string pieces;
    for (int i = 0; i < 5; ++i)
        pieces += std::string(1 << 20, 'a') + "<b/>";
    WriteGzip(big, "<pelloran><units><unit unitid=\"I1\" tag=\"INDI\" sex=\"M\"><privatetext>" + pieces +
                       "</privatetext></unit></units></pelloran>");
    EXPECT_EQ(restoreLimited(big, error), XmlRestore::Outcome::Refused);
    EXPECT_NE(error.Find("4 MB"), wxNOT_FOUND) << error;

    std::string attributes = "<pelloran><units><unit unitid=\"I1\"";
    for (int i = 0; i < 500000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    EXPECT_EQ(Restore(attributes + "/></units></pelloran>"), XmlRestore::Outcome::NotReadable);
    EXPECT_NE(restore->GetReadError().Find("attribut"), wxNOT_FOUND) << restore->GetReadError();

    std::string deep = "<pelloran><units><unit unitid=\"I1\" tag=\"INDI\" sex=\"M\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<x>";
    EXPECT_EQ(Restore(deep), XmlRestore::Outcome::NotReadable);
    EXPECT_NE(restore->GetReadError().Find("256"), wxNOT_FOUND) << restore->GetReadError();
}

// Many attributes on one element take time in proportion to their number (the limit is generous).
TEST_F(XmlRestoreDocumentTest, ManyAttributesAreReadInLinearTime) {
    std::string unit = "<pelloran><units><unit unitid=\"I1\" tag=\"INDI\"";
    for (int i = 0; i < 990; ++i)
        unit += " a" + std::to_string(i) + "=\"x\"";
    ASSERT_EQ(Restore(unit + " sex=\"M\"/></units></pelloran>"), XmlRestore::Outcome::Restored);
    EXPECT_EQ(Query("SELECT Sex FROM Units WHERE UnitId = 1"), "M");
    EXPECT_EQ(Restore(unit + " a5=\"again\" sex=\"M\"/></units></pelloran>"),
              XmlRestore::Outcome::NotReadable);
    EXPECT_NE(restore->GetReadError().Find("a5"), wxNOT_FOUND) << restore->GetReadError();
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
    connection.Close();
    wxRemoveFile(target);
    EXPECT_EQ(Restore("<?xml version=\"1.0\"?><pelloran><reports><report reportid=\"R1\"><media>"
                      "<mediatitle>T</mediatitle></media></report></reports></pelloran>",
                      dropTitle),
              XmlRestore::Outcome::DatabaseError);
    EXPECT_FALSE(wxFileExists(target));
}

TEST(RestoreNames, ProposedDatabaseName) {
    EXPECT_EQ(RestoreDatabaseName(wxString::FromUTF8("/a/Släkt.xml.gz")), wxString::FromUTF8("Släkt.plb"));
    EXPECT_EQ(RestoreDatabaseName("/a/b.xml"), "b.plb");
    EXPECT_EQ(RestoreDatabaseName("/a/b.XML.gz"), "b.XML.plb");
    EXPECT_EQ(RestoreDatabaseName("/a/b"), "b.plb");
}

}  // namespace
