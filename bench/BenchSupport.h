#pragma once
// Shared by the benchmarks: a scratch folder that also stands in for the user's home, so a benchmark never
// reads or changes the real settings, the template database of the build, a generated family database, the
// program's texts and types, and the clocks.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/string.h>

#include "core/OutsidePrograms.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "family/UnitDates.h"
#include "bench/GeneratedFiles.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "reports/ReportEnvironment.h"
#include "resources/StringTable.h"

namespace bench {

// A fresh temporary folder that also stands in for HOME and the XDG folders, removed with everything in it
// when the scope ends. Declare it first, so whatever uses its files is gone before it.
class ScratchHome {
public:
    ScratchHome() {
        std::string folderTemplate =
            (std::filesystem::temp_directory_path() / "pelloran-bench-XXXXXX").string();
        if (!mkdtemp(folderTemplate.data())) {
            std::perror("mkdtemp");
            return;
        }
        m_folder = folderTemplate;
        setenv("HOME", m_folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool Ok() const { return !m_folder.empty(); }
    const std::filesystem::path& Folder() const { return m_folder; }
    wxString File(const std::string& name) const { return wxString::FromUTF8((m_folder / name).string()); }

private:
    std::filesystem::path m_folder;
};

// A launcher that opens nothing: a report's result is only written.
class NoLauncher : public ProgramLauncher {
public:
    pf::ProcessResult OpenWithDefaultApp(const wxString&) override {
        pf::ProcessResult result;
        result.started = true;
        return result;
    }
};

inline wxString TemplateDatabasePath() {
    return wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR) + "/pelloran.new";
}

// Deaths and the units' derived dates for a database GenerateFamilies filled with notices (it makes neither,
// and the benchmarks that use it alone keep their figures): a death notice seventy years after the birth for
// every third person, then FirstDate, FirstTag, LastDate and LastTag of every unit from its notices.
inline void AddDeathsAndUnitDates(const wxString& path) {
    db::Connection c;
    c.Open(path);
    db::Transaction tx(c);
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) SELECT UnitId, 100, 'DEAT', "
        "(CAST(substr(FromDate, 1, 4) AS INTEGER) + 70) || substr(FromDate, 5) FROM Notices "
        "WHERE Tag = 'BIRT' AND NoticeRow = 1 AND UnitId % 3 = 0");
    tx.Commit();
    RecomputeUnitDates(c);
}

// A family database made from the template and filled by GenerateFamilies; false, said on the standard
// error stream, when the template cannot be expanded.
inline bool MakeFamilyDatabase(const wxString& path, int persons, int noticesPerPerson = 0) {
    if (!ExpandTemplateDatabase(TemplateDatabasePath(), path)) {
        std::fprintf(stderr, "no template database\n");
        return false;
    }
    GenerateFamilies(path, persons, noticesPerPerson);
    return true;
}

// A new family database at path holding the GEDCOM file imported as the import command does, its questions
// answered by a script; false when it was not imported (a missing template is said on the standard error
// stream).
inline bool ImportIntoNewDatabase(const std::string& gedcomPath, const wxString& path) {
    std::filesystem::remove(path.utf8_string());
    if (!ExpandTemplateDatabase(TemplateDatabasePath(), path)) {
        std::fprintf(stderr, "no template database\n");
        return false;
    }
    db::Connection c;
    c.Open(path);
    ui::ScriptedUserInterfaceScope quiet;
    GedcomImporter importer(c, wxString::FromUTF8(gedcomPath), path + ".log");
    return importer.Run() == GedcomImporter::Result::Imported;
}

// A couple married `marriages` times (WriteCoupleMarriedOften) imported into a new database at path: the
// husband's id, 0 when the file was not imported.
inline int ImportCoupleMarriedOften(const ScratchHome& home, const wxString& path, int marriages) {
    const std::string ged = (home.Folder() / "couple.ged").string();
    WriteCoupleMarriedOften(ged, marriages);
    if (!ImportIntoNewDatabase(ged, path))
        return 0;
    db::Connection c;
    c.Open(path);
    return c.QueryValue("SELECT UnitId FROM Units WHERE Givenname = 'Arvid'").AsInt();
}

// A person with 300 notices, 5 wives, 2 parents and 25 children (every fifth adopted by its mother) in a
// database GenerateFamilies filled with that many persons: he gets the id after theirs, his relatives are
// theirs.
inline int AddLargePerson(db::Connection& c, int persons) {
    const int id = persons + 1;
    db::Transaction tx(c);
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname, FirstDate, LastDate) "
        "VALUES (?, 'INDI', 'M', 'Stor', 'Karl', '1800', '1880')",
        {id});
    db::Statement notice = c.Prepare(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description, NoteText) VALUES (?, ?, "
        "?, ?, ?, ?, ?)");
    const char* tags[] = {"BIRT", "OCCU", "NOTE", "RESI", "EDUC", "PHOT", "NAME", "EVEN"};
    for (int n = 1; n <= 300; ++n)
        notice.Execute({id, n, tags[n % 8], wxString::Format("18%02d0101", n % 80),
                        wxString::Format("Socken%d", n), n % 8 == 1 ? "Smed" : "",
                        wxString::Format("Anteckning %d", n)});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description) VALUES (?, "
        "?, ?, ?, ?, ?)");
    std::vector<int> wives;
    for (int w = 1; w <= 5; ++w) {
        wives.push_back(2 * w * (persons / 12));  // even ids are women
        relation.Execute({"MARR", id, wives.back(), w, 1, db::Value()});
    }
    relation.Execute({"CHIL", id, 1, 1, 1, db::Value()});
    relation.Execute({"CHIL", id, 2, 2, 1, db::Value()});
    for (int k = 1; k <= 25; ++k) {
        const int child = persons / 2 + 37 * k;
        relation.Execute({"CHIL", child, id, 5, k, db::Value()});
        // Every fifth child is adopted by its mother; the others are her own.
        relation.Execute(
            {"CHIL", child, wives[k % 5], 6, 1, k % 5 == 0 ? db::Value("adoption") : db::Value()});
    }
    tx.Commit();
    return id;
}

// wxWidgets started for a benchmark that draws or opens windows (end it with wxEntryCleanup); false, said on
// the standard output, without a display: the benchmark then ends without failing.
inline bool StartWx(int& argc, char** argv, const char* name) {
    wxApp::SetInstance(new wxApp);
    if (wxEntryStart(argc, argv))
        return true;
    std::printf("%s needs a display: run it under xvfb-run\n", name);
    return false;
}

// The application object as the tree windows draw with it: the dialog font, and a settings store in the
// scratch home holding the figure styles of a first start.
struct FigureStyleApp {
    explicit FigureStyleApp(const ScratchHome& home) : settings(home.File("settings.xml")) {
        app.m_strDialogFont = "Sans";
        app.m_pSettings = &settings;
        app.CreateDefaultFigureStyles();
    }
    ~FigureStyleApp() { app.m_pSettings = nullptr; }

    CPelloraniaApp app;
    XmlSettings settings;
};

// The program's texts and the type table of the build's data folder, as a start of the program loads them:
// the person editor reads its notice types and tab names there.
inline void LoadProgramTypes(CPelloraniaApp& app) {
    RegisterProgramStrings();
    LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                  wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR) + "/Types.txt");
}

// The program around a report benchmark's run: its texts and types, a settings store in the scratch home in
// its active group with parents, spouses and children on, the environment a run is handed (in the report
// language given), and a launcher that opens no result. Declare it after the ScratchHome.
class ReportBench {
public:
    explicit ReportBench(const ScratchHome& home, const wxString& language = "SE")
        : m_settings(home.File("settings.xml")) {
        InstallLauncher(std::make_unique<NoLauncher>());
        LoadProgramTypes(m_app);
        m_app.m_pSettings = &m_settings;
        m_settings.SelectActiveGroup();
        for (const char* key : {"parents", "spouses", "children"})
            m_settings.SetGroupInt("ancestor", key, 1);
        environment.settings = &m_settings;
        environment.language = language;
        environment.programFolder = wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR);
    }
    ~ReportBench() {
        m_app.m_pSettings = nullptr;
        InstallLauncher(nullptr);
    }
    ReportBench(const ReportBench&) = delete;
    ReportBench& operator=(const ReportBench&) = delete;

    XmlSettings& Settings() { return m_settings; }
    // Runs transform through the shipped Swedish stylesheet (FI and EN import it), as a new installation
    // does.
    void UseShippedStylesheet() {
        m_settings.SetString("reportformat", "transformation",
                             environment.programFolder + "/Utskrift_med_ram.SE.xsl");
    }

    ReportEnvironment environment;

private:
    CPelloraniaApp m_app;
    XmlSettings m_settings;
};

// Wall-clock time since a point.
inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
inline double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The wall-clock time of one run of the work, in milliseconds.
template <typename Work>
double MillisOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return Millis(start);
}

// The middle one of a set of times (of an even count the upper of the two middle ones): one run slowed by
// the rest of the machine does not move it.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time in milliseconds of that many runs of the work, which is given the run's number.
template <typename Work>
double MedianMillis(int runs, Work&& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(MillisOf([&] { work(run); }));
    return Median(times);
}

// FNV-1a over a file's bytes: the same figure from two builds means the same file.
inline unsigned long long FileChecksum(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    unsigned long long hash = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        hash = (hash ^ static_cast<unsigned char>(*it)) * 1099511628211ull;
    return hash;
}

// Processor time of the whole process, user and system: steadier than the wall clock on a shared machine.
inline double CpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The machine's load averages over 1, 5 and 15 minutes, as uptime prints them: a time taken on a busy machine
// is only read beside them.
inline void PrintLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f, %.2f, %.2f\n", load[0], load[1], load[2]);
}

inline long PeakMegabytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The memory resident now.
inline double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs work on a worker thread as the dialogs do: this thread polls the job's status block every 100 ms
// while the job runs and, like the windows, is woken as soon as the worker has marked the block finished.
// The time of the work alone, without the join.
inline double SecondsOnWorker(RepoThread& job, const std::function<void(JobProgress&)>& work) {
    RepoWorker worker;
    std::atomic<double> seconds{0};
    const auto start = std::chrono::steady_clock::now();
    worker.Start(job, [&](JobProgress& j) {
        work(j);
        seconds = Seconds(start);
    });
    while (!worker.WaitFinished(std::chrono::milliseconds(100)))
        RepoProgress(&job, "%s").Poll();
    worker.Join();
    return seconds;
}
inline double SecondsOnWorker(const std::function<void(JobProgress&)>& work) {
    RepoThread job;
    return SecondsOnWorker(job, work);
}

// The work started on a worker and, once it has run for a second, asked to stop: the seconds from the ask to
// the end of the work; -1 when it ended within the second.
inline double SecondsToStop(const std::function<void(JobProgress&)>& work) {
    RepoThread job;
    RepoWorker worker;
    worker.Start(job, work);
    double seconds = -1;
    if (!worker.WaitFinished(std::chrono::seconds(1))) {
        const auto asked = std::chrono::steady_clock::now();
        job.RequestCancel();
        while (!worker.WaitFinished(std::chrono::milliseconds(10))) {
        }
        seconds = Seconds(asked);
    }
    worker.Join();
    return seconds;
}

}  // namespace bench
