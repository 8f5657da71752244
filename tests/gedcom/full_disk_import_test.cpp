// The three ways a whole database is written from another file (a GEDCOM import, the conversion of an older
// database, the restore of a backup) on a disk that fills up at some point of the run: each either ends with
// every person of the file in the target, or says that the disk is full and leaves the existing target byte
// for byte as it was, with no temporary file or journal beside it. None reports success over a part.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "gedcom/ImportGedcom.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr int kPersons = 300;
// Each person carries a note this long, so that the new database outgrows the smaller levels below.
const wxString kNote(L'n', 3000);

struct Importer {
    const char* name;
    // Writes the new database over `target` from a source made in `home`; true when it says it did.
    std::function<bool(const testing_support::TempHome& home, const wxString& target)> run;
};

wxString GedcomSource(const testing_support::TempHome& home) {
    const wxString path = home.File("släkt.ged");
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= kPersons; ++i)
        out << "0 @I" << i << "@ INDI\n1 NAME Per /Ek" << i << "/\n1 NOTE " << kNote.utf8_string() << "\n";
    out << "0 TRLR\n";
    return path;
}

// The persons into a database: the statement takes the id, the surname and the note as ?1, ?2 and ?3.
void FillPersons(db::Connection& c, const wxString& insertPerson) {
    db::Transaction t(c);
    for (int i = 1; i <= kPersons; ++i)
        c.Execute(insertPerson, {i, wxString::Format("Ek%d", i), kNote});
    t.Commit();
}

// The GEDCOM import, its rows written on the reading thread or (as a large file's are) on one of their own.
bool ImportGedcom(const testing_support::TempHome& home, const wxString& target, bool writingThread) {
    GedcomImportRun run;
    run.m_strSourcePath = GedcomSource(home);
    run.m_strTargetPath = target;
    run.m_strTemplatePath = testing_support::TemplateDatabasePath();
    if (writingThread)
        run.m_nWriteOnThreadFrom = 0;
    RepoThread job;
    run.Run(job);
    return run.m_result == GedcomImporter::Result::Imported;
}

std::vector<Importer> Importers() {
    return {
        {"GEDCOM", [](const testing_support::TempHome& home,
                      const wxString& target) { return ImportGedcom(home, target, false); }},
        {"GEDCOM on a writing thread",
         [](const testing_support::TempHome& home, const wxString& target) {
             return ImportGedcom(home, target, true);
         }},
        {"older database",
         [](const testing_support::TempHome& home, const wxString& target) {
             const wxString older = home.File("older.mdb");
             {
                 db::Connection c;
                 c.Open(older, db::Connection::Mode::Create);
                 c.Execute(wxString::FromUTF8(
                     testing_support::ReadFileBytes(testing_support::FixturePath("older/tables.sql"))));
                 c.Execute("INSERT INTO STT (lastid) VALUES (?)", {kPersons});
                 FillPersons(c,
                             "INSERT INTO person (id, type, last, first, sex) VALUES (?1, 'INDI', ?2, 'Per', "
                             "?3 IS NOT NULL)");
                 FillPersons(
                     c, "INSERT INTO notice (id, \"order\", type, text) VALUES (?1, 1, 'NOTE', ?3 || ?2)");
             }
             // As the command runs it: a new database beside the target, put in its place unless the
             // conversion failed.
             NewDatabaseFile file(target);
             if (!file.Create(testing_support::TemplateDatabasePath()))
                 return false;
             OlderDatabaseConversion conversion(older, target, nullptr);
             conversion.WriteInto(file.GetPath());
             return conversion.Run() != OlderDatabaseConversion::Result::Failed && file.Commit();
         }},
        {"restore",
         [](const testing_support::TempHome& home, const wxString& target) {
             const wxString source = home.File("source.plb"), backup = home.File("släkt.xml.gz");
             {
                 EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), source));
                 db::Connection c;
                 c.Open(source);
                 FillPersons(c,
                             "INSERT INTO Units (UnitId, Tag, Surname, PrivateText) VALUES (?1, 'INDI', ?2, "
                             "substr(?3, 1, 200))");
                 FillPersons(
                     c, "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText) VALUES (?1, 1, 'NOTE', ?3)");
                 XmlBackup writer(c);
                 EXPECT_EQ(writer.Backup(backup, true, nullptr), XmlBackup::Outcome::Written);
             }
             XmlRestore restore;
             if (!restore.CreateDatabaseFrom(testing_support::TemplateDatabasePath(), target))
                 return false;
             const XmlRestore::Outcome outcome = restore.Restore(backup, nullptr);
             restore.ShowOutcome(outcome, backup);
             return outcome == XmlRestore::Outcome::Restored;
         }},
    };
}

// The target the import replaces: a database of its own with 43 persons.
std::string MakeTarget(const wxString& path) {
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    for (int i = 1; i <= 43; ++i)
        c.Execute("INSERT INTO Units (Tag, Surname) VALUES ('INDI', 'Gammal')");
    c.Close();
    return testing_support::ReadFileBytes(path);
}

TEST(FullDiskImport, ADatabaseFilledFromAFileIsWholeOrTheOldOneStays) {
    RegisterProgramStrings();
    for (const Importer& importer : Importers()) {
        int whole = 0, refused = 0;
        for (size_t leave : {0u, 64u << 10, 256u << 10, 640u << 10, 1200u << 10, 2000u << 10, 3000u << 10}) {
            SCOPED_TRACE(testing::Message() << importer.name << ", " << (leave >> 10) << " KB free");
            testing_support::TempHome home;
            ui::ScriptedUserInterfaceScope script;
            testing_support::SmallFileSystem disk(4 << 20);
            SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
            const wxString target = disk.File("Släkt.plb");
            const std::string old = MakeTarget(target);
            disk.Fill(leave);
            if (importer.run(home, target)) {
                ++whole;
                db::Connection c;
                c.Open(target, db::Connection::Mode::ReadOnly);
                EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Units").AsInt(), kPersons);
                EXPECT_EQ(c.QueryValue("PRAGMA integrity_check").AsString(), "ok");
            } else {
                ++refused;
                EXPECT_TRUE(testing_support::ReadFileBytes(target) == old);
                ASSERT_FALSE(script->Messages().empty());
                const wxString said = script->Messages().back().text;
                EXPECT_TRUE(said.Contains(wxString::FromUTF8("Disken är full")) ||
                            said.Contains("No space left"))
                    << said;
            }
            // The target, and the import's log beside it; nothing hidden.
            const std::string names = disk.Names();
            EXPECT_TRUE(names == "Släkt.plb" || names == "Släkt.log,Släkt.plb") << names;
        }
        EXPECT_GT(whole, 0) << importer.name;
        EXPECT_GT(refused, 0) << importer.name;
    }
}

// The job's progress of an import whose disk fills up half way through its rows: from the first step at or
// past the middle of the file, the disk has no room left.
class DiskFillingProgress : public RepoThread {
public:
    explicit DiskFillingProgress(testing_support::SmallFileSystem& disk) : m_disk(disk) {}
    void SetPercent(int percent) override {
        if (percent >= 50 && !m_filled) {
            m_disk.Fill(0);
            m_filled = true;
        }
        RepoThread::SetPercent(percent);
    }
    bool m_filled = false;

private:
    testing_support::SmallFileSystem& m_disk;
};

// A large file's import (over a megabyte, as this one is) makes its indexes again at the end. When the disk
// fills while its rows go in, the indexes are made again before the rows are given up, and that too meets the
// full disk: the engine then abandons the transaction itself, and the import must still say that the disk is
// full and keep the old file.
TEST(FullDiskImport, RowsThatFillTheDiskLeaveTheOldDatabaseAndSaySo) {
    RegisterProgramStrings();
    for (const bool writingThread : {false, true}) {
        SCOPED_TRACE(writingThread ? "rows written on a thread of their own"
                                   : "rows written as they are read");
        testing_support::TempHome home;
        ui::ScriptedUserInterfaceScope script;
        testing_support::SmallFileSystem disk(4 << 20);
        SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
        const wxString target = disk.File("Släkt.plb");
        const std::string old = MakeTarget(target);
        // Long given names make the index of names large, so that it cannot be made in the room the rows
        // that failed left behind.
        const wxString source = home.File("namn.ged");
        {
            std::ofstream out(source.utf8_string(), std::ios::binary);
            out << "0 HEAD\n1 CHAR UTF-8\n";
            for (int i = 1; i <= 10000; ++i)
                out << "0 @I" << i << "@ INDI\n1 NAME " << std::string(240, 'a' + i % 26) << i << " /Ek" << i
                    << "/\n";
            out << "0 TRLR\n";
        }
        GedcomImportRun run;
        run.m_strSourcePath = source;
        run.m_strTargetPath = target;
        run.m_strTemplatePath = testing_support::TemplateDatabasePath();
        if (!writingThread)
            run.m_nWriteOnThreadFrom = std::numeric_limits<long long>::max();
        DiskFillingProgress job(disk);
        run.Run(job);
        EXPECT_TRUE(job.m_filled);
        EXPECT_NE(run.m_result, GedcomImporter::Result::Imported);
        EXPECT_TRUE(testing_support::ReadFileBytes(target) == old);
        ASSERT_FALSE(script->Messages().empty());
        const wxString said = script->Messages().back().text;
        EXPECT_TRUE(said.Contains(wxString::FromUTF8("Disken är full"))) << said;
        EXPECT_FALSE(said.Contains("no transaction")) << said;
        const std::string names = disk.Names();
        EXPECT_TRUE(names == "Släkt.plb" || names == "Släkt.log,Släkt.plb") << names;
    }
}

}  // namespace
