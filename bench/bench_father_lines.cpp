// The father-line report on generated family databases of 10,000 and 100,000 persons with ten notices each.
// First the father-line index alone (every unit with its own father and mother, read with two whole-database
// statements): its time on both sizes and their ratio, which stays near 10 when the load is linear. Then, on
// each size, a pedigree of twelve generations (4,095 positions, each with the notices of a generated person)
// is added above a new person, and his father lines run on a worker through the default stylesheet: the
// number of lines, the whole run, the time per line and its ratio between the sizes, and the peak memory.
// The generated trees alone are too shallow for this: their few lines left the index load to decide the
// ratio. Prints the times; never fails on one.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "bench/Pedigree.h"
#include "bench/ReportTiming.h"
#include "family/KinshipIndex.h"

namespace {

const int kPedigree = (2 << 11) - 1;  // generations 0 .. 11

// The lines of a written page.
long long CountLines(const wxString& path) {
    std::ifstream in(path.utf8_string());
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long long count = 0;
    for (size_t at = page.find("class=\"ram\" id=\"t"); at != std::string::npos;
         at = page.find("class=\"ram\" id=\"t", at + 1))
        ++count;
    return count;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home, "SE");
    const ReportEnvironment& environment = program.environment;
    program.UseShippedStylesheet();

    const int sizes[2] = {10000, 100000};
    double load[2] = {0, 0};
    double perLine[2] = {0, 0};
    double cpuPerLine[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("f" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        KinshipIndex index;
        load[i] = bench::MedianMillis(3, [&](int) { index.LoadFatherLines(c); });
        std::printf("father-line index of %d persons (%d notices): %.0f ms (median of 3), %zu entries\n",
                    sizes[i], sizes[i] * 10, load[i], index.Count());

        const int base = 1000000;
        bench::AddPedigree(c, base, kPedigree);
        const int probandId = base + 1;
        const bench::ReportTiming t = bench::TimeReport(c, path, environment, kFatherLineReport, probandId,
                                                        home.File("stam" + std::to_string(i) + ".html"));
        // Every line is a framed table with an anchor of its own.
        const long long lines = CountLines(home.File("stam" + std::to_string(i) + ".html"));
        perLine[i] = lines > 0 ? t.seconds / lines : 0;
        cpuPerLine[i] = lines > 0 ? t.cpuSeconds / lines : 0;
        std::printf(
            "father lines of unit %d (%d ancestors) above %d persons through the default stylesheet: %lld "
            "lines, %.2f s, processor %.2f s (%.0f us a line), %.1f MB of HTML, peak memory so far %ld "
            "MB%s\n",
            probandId, kPedigree - 1, sizes[i], lines, t.seconds, t.cpuSeconds, perLine[i] * 1e6, t.megabytes,
            bench::PeakMegabytes(), t.result.empty() ? "" : (" -- " + t.result.utf8_string()).c_str());
    }
    std::printf("father-line index, 100,000 / 10,000 persons: %.2f (10 would be linear)\n",
                load[1] / load[0]);
    std::printf("time per line, 100,000 / 10,000 persons: %.2f, processor time %.2f (1 would be flat)\n",
                perLine[1] / perLine[0], cpuPerLine[1] / cpuPerLine[0]);
    return 0;
}
