// Relinking the relation lines of a loaded tree to its boxes, 30,000 lines over 20,000 boxes by default,
// through the one index of units built per load; for comparison also by walking the unit list for every
// line, as the lines once did. Two shapes of tree: an ancestor chart as the program grows it (box k's father
// and mother are boxes 2k and 2k+1, a father line, a mother line and their marriage line for each couple:
// 1.5 lines a box), and lines whose ends are drawn at random over the whole list, the worst case for the
// memory caches. Prints the times and how they grow from a tenth of the size, and the page faults of a read
// (memory the allocator had handed back and takes anew). Never fails on a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TreeArchive.h"
#include "tree/ZZRelation.h"

namespace {

class BenchBox : public CZZUnit {
public:
    BenchBox(CPelloraniaDoc* doc, int id) : CZZUnit(doc, 0, 0), m_nUnitId(id) {
        m_strKind = id % 2 ? "F" : "M";
    }
    int IsPerson() const override { return 1; }
    int GetId(int kind) const override { return kind == 1 || kind == 3 ? m_nUnitId : -1; }

private:
    int m_nUnitId;
};

enum class Shape { Ancestors, Random };

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Figures {
    double indexed = 1e30;  // index build and every line's RelinkRelation
    double walked = 1e30;   // every line's RelinkRelation walking the unit list
    double load = 1e30;     // reading every line's record with its relink, index included
    double loadFaults = 0;  // page faults of the last read, per 1,000 lines: memory the allocator took anew
};

std::unique_ptr<CZZRelation> MakeLine(CPelloraniaDoc& doc, int type, int idA, int idB) {
    auto line = std::make_unique<CZZRelation>();
    line->m_pDocument = &doc;
    line->m_nType = type;
    line->m_nKindA = line->m_nKindB = 1;
    line->m_nIdA = idA;
    line->m_nIdB = idB;
    return line;
}

Figures Run(Shape shape, int units, int lines, bool walk) {
    CPelloraniaDoc doc;
    for (int id = 1; id <= units; ++id)
        doc.m_units.push_back(new BenchBox(&doc, id));
    std::vector<std::unique_ptr<CZZRelation>> made;
    if (shape == Shape::Ancestors) {
        for (int child = 1; 2 * child + 1 <= units && static_cast<int>(made.size()) + 3 <= lines; ++child) {
            made.push_back(MakeLine(doc, CZZRelation::FATHER, 2 * child, child));
            made.push_back(MakeLine(doc, CZZRelation::MOTHER, 2 * child + 1, child));
            made.push_back(MakeLine(doc, CZZRelation::MARRIAGE, 2 * child + 1, 2 * child));
        }
    } else {
        std::mt19937 random(4711);
        for (int i = 0; i < lines; ++i)
            made.push_back(MakeLine(doc, i % 3 == 2 ? CZZRelation::MARRIAGE : CZZRelation::FATHER,
                                    1 + static_cast<int>(random() % units),
                                    1 + static_cast<int>(random() % units)));
    }
    pf::ArchiveWriter writer;
    writer.WriteCount(static_cast<uint32_t>(made.size()));
    for (const auto& line : made)
        writer.WriteObject(line.get());

    const auto unlinkAll = [&] {
        for (CZZUnit* unit : doc.m_units)
            unit->m_relations.clear();
    };
    Figures best;
    const int rounds = units > 50000 ? 3 : 15;
    for (int round = 0; round < rounds; ++round) {
        unlinkAll();
        auto start = std::chrono::steady_clock::now();
        doc.BuildUnitIndex();
        for (const auto& line : made)
            line->RelinkRelation();
        doc.DropUnitIndex();
        best.indexed = std::min(best.indexed, bench::Millis(start));

        if (walk && round == 0) {
            unlinkAll();
            start = std::chrono::steady_clock::now();
            for (const auto& line : made)
                line->RelinkRelation();
            best.walked = bench::Millis(start);
        }

        unlinkAll();
        GetApp().m_pLoadingDoc = &doc;
        const long faultsBefore = MinorFaults();
        start = std::chrono::steady_clock::now();
        {
            pf::ArchiveReader reader(writer.Bytes(), &TreeArchiveClasses());
            doc.BuildUnitIndex();
            const uint32_t count = reader.ReadCount(2);
            for (uint32_t i = 0; i < count; ++i)
                doc.m_relations.push_back(reader.ReadOwnedObject<CZZRelation>().release());
            doc.DropUnitIndex();
        }
        best.load = std::min(best.load, bench::Millis(start));
        best.loadFaults =
            1000.0 * static_cast<double>(MinorFaults() - faultsBefore) / std::max<size_t>(made.size(), 1);
        GetApp().m_pLoadingDoc = nullptr;
        for (CZZRelation* line : doc.m_relations)
            delete line;
        doc.m_relations.clear();
    }
    unlinkAll();
    return best;
}

// The tenth fits the processor's caches and the full size does not, which alone lifts the ratio above 10;
// ten times the size, both beyond the caches, shows the growth of the work itself.
void Report(const char* name, Shape shape, int units, int lines) {
    const Figures small = Run(shape, units / 10, lines / 10, true);
    const Figures large = Run(shape, units, lines, true);
    const Figures huge = Run(shape, units * 10, lines * 10, false);
    std::printf("%s, %d lines over %d boxes:\n", name, lines, units);
    std::printf(
        "  relink through one index per load: %8.2f ms  (a tenth: %6.2f ms, ratio %4.1f; ten times: %7.2f "
        "ms, ratio %4.1f)\n",
        large.indexed, small.indexed, large.indexed / small.indexed, huge.indexed,
        huge.indexed / large.indexed);
    std::printf(
        "  read the line records with relink: %8.2f ms  (a tenth: %6.2f ms, ratio %4.1f; ten times: %7.2f "
        "ms, ratio %4.1f)\n",
        large.load, small.load, large.load / small.load, huge.load, huge.load / large.load);
    std::printf("  page faults of that read a 1,000 lines: %.1f  (a tenth: %.1f; ten times: %.1f)\n",
                large.loadFaults, small.loadFaults, huge.loadFaults);
    std::printf("  relink walking the unit list:      %8.2f ms  (a tenth: %6.2f ms, ratio %4.1f)\n",
                large.walked, small.walked, large.walked / small.walked);
}

}  // namespace

int main(int argc, char** argv) {
    const int units = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : units * 3 / 2;
    CPelloraniaApp app;
    Report("ancestor chart", Shape::Ancestors, units, lines);
    Report("random ends", Shape::Random, units, lines);
    return 0;
}
