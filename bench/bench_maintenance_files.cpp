// The maintenance sheet's "Ordna barnen", population-register file and inflection file on generated
// databases of 10,000 and 100,000 persons with ten notices each, births and deaths giving the units' dates:
// renumbering every CHIL row (each one moves), the register file of the living born from 1870 on, the
// inflection file with the generator's 2,500 places and with 50,000 distinct places, and replacing every form
// from a 50,000-line file with three forms a line. Prints each time with the processor time beside it, and
// the ratio 100,000 / 10,000 persons.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "family/RelationWrites.h"
#include "maintenance/AuxRules.h"
#include "maintenance/AuxVRK.h"

namespace {

struct Run {
    double seconds = 0, cpuSeconds = 0;
};

template <class Work>
Run Time(Work&& work) {
    const double cpuStart = bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {bench::Seconds(start), bench::CpuSeconds() - cpuStart};
}

constexpr int kDistinctPlaces = 50000;

void WriteFormsFile(const wxString& path) {
    std::ofstream file(path.utf8_string(), std::ios::binary);
    file << "Place\tCount\tSE\tINESSIIVI\tILLATIIVI\n";
    for (int n = 0; n < kDistinctPlaces; ++n)
        file << "Ort" << n << "\t1\tOrt " << n << "\tOrt" << n << "ssa\tOrt" << n << "an\n";
}

const char* const kNames[] = {"Ordna barnen", "register file", "inflection file, 2,500 places",
                              "replace forms, 50,000 lines", "inflection file, 50,000 places"};
constexpr int kRuns = 5;

std::string Load() {
    std::ifstream load("/proc/loadavg");
    std::string text;
    std::getline(load, text);
    return text;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    bench::LoadProgramTypes(app);
    const wxArrayString types = GetTypeDefinitionLines();
    const int sizes[2] = {10000, 100000};
    Run runs[2][kRuns];
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("files" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        bench::AddDeathsAndUnitDates(path);
        db::Connection c;
        c.Open(path);
        c.SetCollationLanguage("SE");
        const long long children =
            c.QueryValue("SELECT COUNT(*) FROM Relations WHERE Tag = 'CHIL'").AsInt64();
        const wxString out = home.File("out.txt"), forms = home.File("forms.txt");
        int renumbered = 0;
        runs[i][0] = Time([&] { renumbered = RelationWrites(c).RenumberChildrenByBirth(0); });
        runs[i][1] = Time([&] { WritePopulationRegister(c, out, false, 0, 2); });
        std::string listed;
        {
            std::ifstream lines(out.utf8_string());
            int count = 0;
            for (std::string line; std::getline(lines, line);)
                ++count;
            listed = std::to_string(count - 1) + " persons";
        }
        runs[i][2] = Time([&] { WriteInflectionFile(c, out, "SE", types, 0, 2); });
        c.Execute("UPDATE Notices SET Place = 'Ort' || (NoticeId % 50000)");
        WriteFormsFile(forms);
        runs[i][3] = Time([&] { ReadInflectionFile(c, forms, InflectionImport::ReplaceAll, "SE"); });
        runs[i][4] = Time([&] { WriteInflectionFile(c, out, "SE", types, 0, 2); });
        const long long stored = c.QueryValue("SELECT COUNT(*) FROM conversions").AsInt64();
        std::printf("%d persons, %lld notices, %lld CHIL rows (load %s)\n", sizes[i],
                    c.QueryValue("SELECT COUNT(*) FROM Notices").AsInt64(), children, Load().c_str());
        for (int k = 0; k < kRuns; ++k)
            std::printf("  %-32s %.2f s, processor %.2f s\n", kNames[k], runs[i][k].seconds,
                        runs[i][k].cpuSeconds);
        std::printf("  (%d CHIL rows renumbered; %s listed; %lld forms stored)\n", renumbered, listed.c_str(),
                    stored);
    }
    std::printf("ratio 100,000 / 10,000 persons (load %s):\n", Load().c_str());
    for (int k = 0; k < kRuns; ++k)
        std::printf("  %-32s %.1f, processor %.1f\n", kNames[k], runs[1][k].seconds / runs[0][k].seconds,
                    runs[1][k].cpuSeconds / runs[0][k].cpuSeconds);
    return 0;
}
