// Backs up 100,000 persons (or the count given) with ten notices each (1,000,000 notices) and a parent
// each but the first, compressed, restores the backup into a new database and prints both times and the peak
// resident memory. Given a second argument, copies the backup there (to compare two builds' bytes). Never
// fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/BenchSupport.h"
#include <unistd.h>

#include "core/TemplateDatabase.h"
#include "core/RepoThread.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/db/Connection.h"

// Fills a source database by SQL in a scratch folder, backs it up to a file and restores that file
// into a second database, so each step needs what the one before it left. The wall clock and
// processor readings start afresh before the backup and again before the restore, which keeps the
// filling out of both figures. The restored notices are counted before the restore's times are
// printed. A std::exception on the way ends in a message on stderr and exit code 1; a refused
// count gives 2.
int main(int argc, char** argv) {
    // A smaller count on the command line suits a run under a profiler.
    const long persons = argc > 1 ? std::atol(argv[1]) : 100000;
    // atol gives 0 for an argument that is not a number, so such text is refused here along with 0
    // and negative counts.
    if (persons < 1) {
        std::fprintf(stderr, "usage: bench_backup [persons [copy-of-backup]]\n");
        return 2;
    }
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    const wxString templatePath = bench::TemplateDatabasePath();
    const wxString source = home.File("big.plb");
    const wxString target = home.File("back.plb");
    const wxString file = home.File("big.xml.gz");
    int status = 0;
    try {
        // The inserts below create no tables; those come from the template.
        if (!ExpandTemplateDatabase(templatePath, source))
            throw std::runtime_error("no template database");
        db::Connection c;
        c.Open(source);
        c.Execute(
            wxString::Format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %ld) "
                             "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, CreateDate) "
                             "SELECT i, 'INDI', 'M', 'Per ' || i, 'Ek', '2020-01-02' FROM n",
                             persons));
        // The recursion adds a row while i is below the limit, so the limit itself is the last
        // value: from 0 to persons * 10 - 1 makes persons * 10 rows. Integer division shares them
        // out by tens: i = 27 goes to person 27 / 10 + 1 = 3.
        c.Execute(wxString::Format(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %ld) "
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, NoteText, CreateDate) "
            "SELECT i / 10 + 1, i % 10 + 1, "
            "CASE i % 10 WHEN 0 THEN 'BIRT' WHEN 9 THEN 'DEAT' ELSE 'RESI' END, '18500101', 'Turku', "
            "'Anteckning om personen', '2020-01-02' FROM n",
            persons * 10 - 1));
        // Side A is the child and side B the parent, found by halving: persons 6 and 7 both get
        // parent 3.
        c.Execute(
            wxString::Format("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %ld) "
                             "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, "
                             "BeginPlace, CreateDate) "
                             "SELECT 'CHIL', i, i / 2, 1, i % 2 + 1, 'Turku', '2020-01-02' FROM n",
                             persons));
        auto start = std::chrono::steady_clock::now();
        double cpu = bench::CpuSeconds();
        XmlBackup backup(c);
        if (backup.Backup(file, true, nullptr) != XmlBackup::Outcome::Written)
            throw std::runtime_error("backup failed");
        std::printf("backup of %ld persons, %ld notices: %.2f s (processor %.2f s), %.1f MB\n", persons,
                    persons * 10, bench::Seconds(start), bench::CpuSeconds() - cpu,
                    std::filesystem::file_size(file.utf8_string()) / (1024.0 * 1024.0));
        std::printf("  %s\n  writing thread: %s\n", backup.Times().Summary().c_str(),
                    backup.WriteTimes().Summary().c_str());
        // Copied between the two timed stretches, so a slow destination adds to neither.
        if (argc > 2)
            std::filesystem::copy_file(file.utf8_string(), argv[2],
                                       std::filesystem::copy_options::overwrite_existing);
        start = std::chrono::steady_clock::now();
        cpu = bench::CpuSeconds();
        XmlRestore restore;
        RepoThread progress;  // the restore counts the rows for the percent only when someone watches
        // The restore runs only once the target has been made from the template, and making it
        // counts in the restore's time.
        if (!restore.CreateDatabaseFrom(templatePath, target) ||
            restore.Restore(file, &progress) != XmlRestore::Outcome::Restored)
            throw std::runtime_error("restore failed");
        // Both readings are taken before the check below, which would otherwise add to them.
        const double restoreSeconds = bench::Seconds(start), restoreCpu = bench::CpuSeconds() - cpu;
        db::Connection back;
        back.Open(target, db::Connection::Mode::ReadOnly);
        if (back.QueryValue("SELECT count(*) FROM Notices").AsInt64() != persons * 10)
            throw std::runtime_error("the restored database lacks notices");
        std::printf(
            "restore: %.2f s (processor %.2f s)\n  %s\n  insert thread: %s\npeak resident memory: %ld MB\n",
            restoreSeconds, restoreCpu, restore.Times().Summary().c_str(),
            restore.InsertTimes().Summary().c_str(), bench::PeakMegabytes());
        bench::PrintLoad();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
