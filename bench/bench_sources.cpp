// "Referenser" over a database of 100,000 sources: a typed prefix (the list then holds at most 502 sources
// and "..."), and "Hämta", which lists every source. Times the search with the rows sorted in the collation,
// and, when a display is there (xvfb-run scripts/bench bench_sources), the virtual list showing them. Prints
// the median of several runs; never fails on a time.
#include <cstdio>
#include <cstdlib>
#include <wx/app.h>
#include <wx/frame.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ChooserList.h"
#include "database/ListDoc.h"
#include "database/SourceMgr.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"

namespace {

constexpr int kSources = 100000, kRuns = 9;

// Notes as a researcher writes them: a kind of record, a parish, a volume and a page, often a second line.
void GenerateSources(const wxString& path) {
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Bench', OwnerInfo = 'x'");
    const char* kinds[] = {"Husförhörslängd", "Födelsebok",   "Dödbok",  "Vigselbok",
                           "Bouppteckning",   "Mantalslängd", "Kyrkbok", "Flyttningslängd"};
    db::Transaction tx(c);
    db::Statement insert = c.Prepare("INSERT INTO Sources (SourceNote) VALUES (?)");
    for (int i = 0; i < kSources; ++i)
        insert.Execute({wxString::Format(
            wxString::FromUTF8("%s %s socken AI:%d s. %d\nAnteckning %d"), wxString::FromUTF8(kinds[i % 8]),
            wxString::Format(wxString::FromUTF8("Ås%d"), i % 700), i % 40, i % 300, i)});
    tx.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File("sources.plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path)) {
        std::fprintf(stderr, "no template database\n");
        return 1;
    }
    GenerateSources(path);
    CListDoc doc;
    if (!doc.OnOpenDocument(path))
        return 1;

    CSourceMgr sources;
    sources.m_pDatabase = &doc;
    std::printf("%d sources\n", kSources);
    const struct {
        const char* prefix;
        const char* what;
    } prefixes[] = {{"H", "one letter"},
                    {"Husförhörslängd Ås1", "parishes 1, 10-19, 100-199"},
                    {"Husförhörslängd Ås0 ", "one parish"}};
    for (const auto& p : prefixes) {
        size_t rows = 0;
        const double ms = bench::MedianMillis(kRuns, [&](int) {
            sources.m_nMaxRows = CSourceMgr::kTypingRows;
            sources.OnSearchChange(wxString::FromUTF8(p.prefix));
            rows = sources.m_rows.size();
        });
        std::printf("  typing \"%s\" (%s): %zu rows in %.1f ms\n", p.prefix, p.what, rows, ms);
    }
    size_t all = 0;
    const double fetchMs = bench::MedianMillis(kRuns, [&](int) {
        sources.OnSearchChange(wxString());
        sources.OnFetch();
        all = sources.m_rows.size();
    });
    std::printf("  \"Hämta\": %zu rows in %.1f ms\n", all, fetchMs);

    // The list itself, when there is a display to make it on.
    if (std::getenv("DISPLAY")) {
        wxApp::SetInstance(new wxApp);
        if (wxEntryStart(argc, argv)) {
            auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 600));
            auto* list = new CChooserList;
            list->Create(frame, 1225, wxDefaultPosition, wxSize(380, 580),
                         wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
            frame->Show();
            const double showMs = bench::MedianMillis(kRuns, [&](int) {
                list->ShowRows(nullptr, -1);
                list->ShowRows(&sources.m_rows, static_cast<int>(all) - 1);
                list->Update();
            });
            std::printf("  the list showing all %d rows, the last selected: %.1f ms\n", list->GetItemCount(),
                        showMs);
            frame->Destroy();
            wxEntryCleanup();
        }
    } else {
        std::printf("  (no display: the list itself is not timed; run under xvfb-run for it)\n");
    }
    if (!script->Messages().empty())
        std::printf("messages shown: %zu\n", script->Messages().size());
    return 0;
}
