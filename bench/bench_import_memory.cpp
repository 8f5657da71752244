// Memory of readers of outside files whose size the file decides: a GEDCOM note record of millions of CONC
// lines and one GEDCOM line of hundreds of megabytes, each imported into a new database, and a memory list of
// a million names opened. Each runs in a process of its own, so its peak resident memory is its own; the
// figures print beside the size of the file (and of the longest record) and the time. Never fails on a
// figure.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "person/ListManager.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

// Runs the work in a child process; its peak resident memory in MB and the wall time, or -1 on failure.
std::pair<long, double> InChild(const std::function<bool()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return {-1, 0};
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, 0};
    return {usage.ru_maxrss / 1024, bench::Seconds(start)};
}

double Megabytes(const std::filesystem::path& file) {
    return static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

bool Import(const bench::ScratchHome& home, const std::string& ged) {
    const wxString plb = home.File("memory.plb");
    std::filesystem::remove(plb.utf8_string());
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), plb))
        return false;
    db::Connection conn;
    conn.Open(plb);
    ui::ScriptedUserInterfaceScope quiet;
    GedcomImporter importer(conn, wxString::FromUTF8(ged), home.File("memory.log"));
    return importer.Run() == GedcomImporter::Result::Imported;
}

void NoteOfContinuations(const bench::ScratchHome& home, int lines) {
    const std::filesystem::path ged = home.Folder() / "conc.ged";
    {
        std::ofstream out(ged, std::ios::binary);
        out << "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE Början\n";
        for (int i = 0; i < lines; ++i)
            out << "1 CONC abcdefghijklm\n";
        out << "0 @I1@ INDI\n1 NAME Per /Ek/\n1 NOTE @N1@\n0 TRLR\n";
    }
    const double record = Megabytes(ged);
    const auto [peak, seconds] = InChild([&] { return Import(home, ged.string()); });
    std::printf(
        "GEDCOM note of %d CONC lines: file and record %.0f MB, peak %ld MB (%.1f times the record), "
        "%.1f s\n",
        lines, record, peak, peak / record, seconds);
    std::filesystem::remove(ged);
}

// A person of many lines no reader takes: each stays a line of its own, and the log lists each.
void PersonOfManyLines(const bench::ScratchHome& home, int lines) {
    const std::filesystem::path ged = home.Folder() / "lines.ged";
    {
        std::ofstream out(ged, std::ios::binary);
        out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Per /Ek/\n";
        for (int i = 0; i < lines; ++i)
            out << "1 EGEN abcdefghijklm\n";
        out << "0 TRLR\n";
    }
    const double record = Megabytes(ged);
    const auto [peak, seconds] = InChild([&] { return Import(home, ged.string()); });
    std::printf(
        "GEDCOM person of %d lines of its own tag: file and record %.0f MB, peak %ld MB (%.1f times the "
        "record), %.1f s\n",
        lines, record, peak, peak / record, seconds);
    std::filesystem::remove(ged);
}

void OneLongLine(const bench::ScratchHome& home, int mebibytes) {
    const std::filesystem::path ged = home.Folder() / "line.ged";
    {
        std::ofstream out(ged, std::ios::binary);
        out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE ";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < mebibytes; ++i)
            out << block;
        out << "\n0 TRLR\n";
    }
    const auto [peak, seconds] = InChild([&] { return Import(home, ged.string()); });
    std::printf("GEDCOM line of %d MiB (cut at 16 Mi characters): peak %ld MB, %.1f s\n", mebibytes, peak,
                seconds);
    std::filesystem::remove(ged);
}

void MemoryList(const bench::ScratchHome& home, int names) {
    const std::filesystem::path folder = home.Folder() / "lists";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "Surname.txt", std::ios::binary);
        for (int i = 0; i < names; ++i)
            out << "Efternamn" << (names - i) << "\n";
    }
    const double size = Megabytes(folder / "Surname.txt");
    const auto [peak, seconds] = InChild([&] {
        ui::ScriptedUserInterfaceScope quiet;
        CListManager::Store store;
        store.folder = wxString::FromUTF8(folder.string());
        CListManager lists(store, nullptr);
        lists.m_nListId = 1089;
        lists.Open();
        return !lists.m_entries.empty();
    });
    std::printf("Memory list of %d names (%.0f MB): opened in %.2f s, peak %ld MB\n", names, size, seconds,
                peak);
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    for (int lines : {1000000, 10000000})
        NoteOfContinuations(home, lines);
    PersonOfManyLines(home, 1000000);
    OneLongLine(home, 256);
    MemoryList(home, 1000000);
    return 0;
}
