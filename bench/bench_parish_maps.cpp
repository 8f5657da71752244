// The location map on generated databases of 10,000 and 100,000 persons with ten notices each (2,500
// places): counting the placed notices per tag, reading the places of the counted tags, looking every place
// up at the parish service's stand-in on 127.0.0.1 (the requests and their time), and redrawing a tree that
// holds a country map with a circle for each of 2,500 parishes. Needs a display for the redraw (run under
// xvfb-run); prints the figures and never fails on one.
#include <cstdio>
#include <memory>
#include <utility>
#include <wx/dcmemory.h>

#include "bench/BenchSupport.h"
#include "bench/DrawingSupport.h"
#include "core/JobProgress.h"
#include "family/NoticeReads.h"
#include "maps/LocationMap.h"
#include "maps/MapPicture.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/WxCanvas.h"
#include "tests/common/ParishStandIn.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPicture.h"

namespace {

struct Figures {
    double count = 0, places = 0, lookup = 0;
    double countCpu = 0, placesCpu = 0;  // processor ms a run, steadier than the clock on a busy machine
    size_t requests = 0, placed = 0, entries = 0;
};

// Every name is a parish at a position of its own.
testing_support::StandInReply PlaceEverything(const std::string& target) {
    std::string list;
    int n = 0;
    for (const auto& [key, value] : testing_support::ParishQuery(target))
        if (key == "NAME") {
            ++n;
            list += "<parish id=\"" + std::to_string(n) + "\" name=\"" + value + "\" search=\"" + value +
                    "\" x=\"" + std::to_string(10 + n * 7 % 200) + "\" y=\"" +
                    std::to_string(10 + n * 13 % 300) + "\"/>";
        }
    return {200, "text/xml", "<miniproject><contents><lista>" + list + "</lista></contents></miniproject>"};
}

Figures Run(const bench::ScratchHome& scratch, CPelloraniaApp& app, int persons) {
    Figures f;
    const wxString path = scratch.File("map" + std::to_string(persons) + ".plb");
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return f;
    db::Connection c;
    c.Open(path);
    NoticeReads placed(c);
    std::vector<wxString> tags;
    double cpu = bench::CpuSeconds();
    f.count = bench::MedianMillis(3, [&](int) {
        tags.clear();
        for (const auto& row : placed.CountPlacedByTag(0))
            tags.push_back(row.tag);
    });
    f.countCpu = (bench::CpuSeconds() - cpu) * 1000 / 3;
    cpu = bench::CpuSeconds();
    f.places = bench::MedianMillis(3, [&](int) { f.entries = placed.CountPlacedByPlace(tags, 0).size(); });
    f.placesCpu = (bench::CpuSeconds() - cpu) * 1000 / 3;

    testing_support::StandInServer server(PlaceEverything);
    app.m_pSettings->SetString("default", "miniurl",
                               wxString(server.Address()) + testing_support::kParishServicePath);
    app.m_nInternetConsent = 1;
    LocationMap map(c);
    map.CountNotices(0);
    map.PrepareLookup(0);
    f.lookup = bench::SecondsOnWorker([&](JobProgress& job) { map.Run(job); });
    map.FinishLookup();
    f.requests = server.Requests().size();
    f.placed = map.ParishRows().size();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    bench::DrawingApp drawing(argc, argv, scratch, "bench_parish_maps");
    if (!drawing.Started())
        return 0;
    CPelloraniaApp& app = drawing.App();
    RegisterProgramStrings();

    const int sizes[] = {10000, 100000};
    Figures figures[2];
    for (int i = 0; i < 2; ++i)
        figures[i] = Run(scratch, app, sizes[i]);
    std::printf("Location map on generated databases (ten notices a person, 2,500 places)\n");
    for (int i = 0; i < 2; ++i) {
        const Figures& f = figures[i];
        std::printf(
            "  %6d persons: counting %7.1f ms (processor %.1f), places %7.1f ms (processor %.1f, %zu rows), "
            "lookup %6.2f s (%zu requests, %zu parishes placed)\n",
            sizes[i], f.count, f.countCpu, f.places, f.placesCpu, f.entries, f.lookup, f.requests, f.placed);
    }
    std::printf("  ratio 100,000 / 10,000: counting %.1f, places %.1f, lookup %.1f\n",
                figures[1].count / figures[0].count, figures[1].places / figures[0].places,
                figures[1].lookup / figures[0].lookup);

    // A tree with one country map of 2,500 circles, redrawn as its window redraws it.
    const wxString mapPath = scratch.File("suomi.jpg");
    {
        const std::string jpeg = testing_support::JpegBytes(220, 325);
        FILE* file = std::fopen(mapPath.utf8_string().c_str(), "wb");
        if (!file)
            return 1;
        std::fwrite(jpeg.data(), 1, jpeg.size(), file);
        std::fclose(file);
    }
    CPelloraniaDoc doc;
    std::vector<CMapPlaceEntry> entries(2500);
    std::vector<const CMapPlaceEntry*> pointers;
    for (int i = 0; i < 2500; ++i) {
        entries[i].m_nX = 5 + i * 7 % 210;
        entries[i].m_nY = 5 + i * 13 % 315;
        entries[i].m_lines.Add("BIRT");
        entries[i].m_counts.push_back(1 + i % 40);
        pointers.push_back(&entries[i]);
    }
    auto map = std::make_unique<pf::Picture>();
    if (!map->Load(mapPath))
        return 1;
    CZZPicture* picture = InsertMapPicture(doc, 100, -100, mapPath, std::move(map), pointers);
    if (!picture)
        return 1;
    wxBitmap bitmap(1200, 1600, 24);
    wxMemoryDC dc(bitmap);
    pf::CanvasMapping mapping;
    mapping.zoom = 100;
    mapping.origin = wxPoint(0, 0);
    const bench::RedrawTimes t = bench::TimeRedraws(app, doc, dc, mapping, &pf::Rect::bottom);
    std::printf("A tree with a country map of 2,500 circles on a 1200 x 1600 memory bitmap\n");
    std::printf("  first drawing %6.1f ms, redraw %6.1f ms\n", t.cold, t.redraw);
    doc.Modify(false);
    return 0;
}
