// Building ancestor pages from an ancestor tree of person boxes and relation lines, as the ancestor-chart
// window does: the first page for the subject, then a continuation page for every ancestor of the fifth
// generation of a page whose own parents are on the tree. Full trees of 9 generations above the subject
// (1,023 boxes) and of 12 (8,191 boxes) both give 273 pages; with the boxes indexed by UnitId once for the
// build, the time follows the pages rather than pages x boxes. For comparison, the same with an index made by
// every page for itself. Prints the times; never fails on one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// Ancestor n (1 the subject) is UnitId n; the father of n is 2n, the mother 2n + 1.
void AddAncestorTree(CPelloraniaDoc& doc, int generations) {
    const int count = (1 << (generations + 1)) - 1;
    std::vector<CZZPerson*> boxes(count + 1, nullptr);
    for (int n = 1; n <= count; ++n) {
        auto* box = new CZZPerson(&doc, (n % 128) * 300, -(n / 128) * 200);
        box->UnitId = n;
        box->Sex = n % 2 == 0 || n == 1 ? "M" : "F";
        box->m_strKind = box->Sex;
        box->GivenName = wxString::Format("Ana %d", n);
        box->FirstDate = "18000101";
        doc.m_units.push_back(box);
        boxes[n] = box;
    }
    for (int n = 1; 2 * n + 1 <= count; ++n) {
        doc.m_relations.push_back(new CZZRelation(&doc, boxes[2 * n], boxes[n], CZZRelation::FATHER));
        doc.m_relations.push_back(new CZZRelation(&doc, boxes[2 * n + 1], boxes[n], CZZRelation::MOTHER));
        doc.m_relations.push_back(
            new CZZRelation(&doc, boxes[2 * n], boxes[2 * n + 1], CZZRelation::MARRIAGE));
    }
}

struct Build {
    double millis = 0;
    size_t pages = 0;
    long long filled = 0;
};

Build BuildPages(CPelloraniaDoc& doc, bool sharedIndex) {
    for (CZZUnit* unit : doc.m_units)
        static_cast<CZZPerson*>(unit)->AncestorNumber = 0;
    Build result;
    const auto start = std::chrono::steady_clock::now();
    if (sharedIndex)
        doc.BuildPersonIndex();
    std::vector<CZZAncPage*> pages;
    CZZAncPerson subject;
    subject.CopyFrom(*static_cast<CZZPerson*>(doc.m_units.front()));
    subject.m_nAncestorNumber = 1;
    pages.push_back(new CZZAncPage(&doc, &subject, 1));
    for (size_t p = 0; p < pages.size(); ++p) {
        for (int slot = 15; slot < CZZAncPage::kSlots; ++slot) {
            if (pages[p]->GetSlotMark(slot) == 0)
                continue;
            const int number = static_cast<int>(pages.size());
            auto* next = new CZZAncPage(&doc, pages[p]->GetSlotPerson(slot), number + 1);
            next->SetFromPage(static_cast<int>(p));
            next->SetGenerationOffset(pages[p]->GetGenerationOffset() + 4);
            pages[p]->SetSlotMark(slot, number);
            pages.push_back(next);
        }
    }
    doc.DropPersonIndex();
    result.millis = bench::Millis(start);
    result.pages = pages.size();
    for (CZZAncPage* page : pages) {
        for (int slot = 0; slot < CZZAncPage::kSlots; ++slot)
            result.filled += page->GetSlotPerson(slot) ? 1 : 0;
        delete page;
    }
    return result;
}

Build Best(CPelloraniaDoc& doc, bool sharedIndex) {
    Build best;
    best.millis = 1e30;
    for (int run = 0; run < 5; ++run) {
        const Build b = BuildPages(doc, sharedIndex);
        if (b.millis < best.millis)
            best = b;
    }
    return best;
}

}  // namespace

int main() {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    CPelloraniaApp app;
    const int generations[2] = {9, 12};
    Build shared[2], ownIndex[2];
    for (int i = 0; i < 2; ++i) {
        CPelloraniaDoc doc;
        AddAncestorTree(doc, generations[i]);
        shared[i] = Best(doc, true);
        ownIndex[i] = Best(doc, false);
        std::printf("%2d generations, %5zu boxes: %zu pages, %lld persons in their slots\n", generations[i],
                    doc.m_units.size(), shared[i].pages, shared[i].filled);
        std::printf("  boxes indexed once for the build:   %7.2f ms, %5.1f us a page\n", shared[i].millis,
                    1000.0 * shared[i].millis / shared[i].pages);
        std::printf("  an index made by every page itself: %7.2f ms, %5.1f us a page\n", ownIndex[i].millis,
                    1000.0 * ownIndex[i].millis / ownIndex[i].pages);
    }
    std::printf("12 / 9 generations: pages %.2f, persons placed %.2f, boxes %.2f, pages x boxes %.2f\n",
                static_cast<double>(shared[1].pages) / shared[0].pages,
                static_cast<double>(shared[1].filled) / shared[0].filled, 8191.0 / 1023.0,
                8191.0 * shared[1].pages / (1023.0 * shared[0].pages));
    std::printf("  time, indexed once:     %.2f\n", shared[1].millis / shared[0].millis);
    std::printf("  time, indexed per page: %.2f\n", ownIndex[1].millis / ownIndex[0].millis);
    return 0;
}
