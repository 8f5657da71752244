// settings.xml and Types.txt of unusual size: a store with many setting groups, one group with many figure
// styles, and a type table of many notice tags, each read and used as a start of the program and the
// settings page use them. Prints the time of each shape at growing sizes; linear work keeps the time per
// item flat.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"

namespace {

// Runs the work once and gives wall time in seconds, with no median taken. Whatever the work
// destroys before it returns, such as a local XmlSettings, is inside the time.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return bench::Seconds(start);
}

// The sizes of a shape write to the same path in turn, so the old text is truncated first. The
// stream closes on return, which puts the whole text in the file before the timed reading opens
// it.
void WriteText(const wxString& path, const std::string& text) {
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << text;
}

// What a start asks of the store, then the settings page listing every group, then the exit's save.
void StartWith(CPelloraniaApp& app, const wxString& path, int groups) {
    // The store is a local that the app only points to, so the pointer is set before the calls
    // that work through the app and cleared before the store goes out of scope.
    XmlSettings settings(path);
    app.m_pSettings = &settings;
    app.CreateDefaultFigureStyles();
    settings.SelectActiveGroup();
    size_t names = 0;
    for (int i = 0; i < settings.GetGroupCount(); ++i)
        names += settings.GetGroupName(i).length();
    // Selecting by name is sampled at every 97th group: 11 selections for 1,000 groups, 1,031 for
    // 100,000. The number grows with the groups, so a selection that searches them all would show
    // as a rising time per group.
    for (int i = 0; i < groups; i += 97)
        settings.SelectGroup(wxString::Format("Grupp %d", i));
    settings.SelectActiveGroup();
    app.m_pSettings = nullptr;
    if (names == 0)
        std::puts("no group names");
}

}  // namespace

int main() {
    bench::ScratchHome home;
    CPelloraniaApp app;
    app.m_tagDefinitions.Add("notices\tBIRT\tINDI\t\tFödd\tFödd\t");

    std::puts("setting groups (start, settings page, save):");
    for (int groups : {1000, 10000, 100000}) {
        // The active group is the last one written, "Grupp 999" of 1,000, so a search from the
        // front has to pass all the others to find it.
        std::string xml = "<vemo><settings active=\"Grupp " + std::to_string(groups - 1) + "\">";
        for (int i = 0; i < groups; ++i)
            xml += "<setting name=\"Grupp " + std::to_string(i) + "\"><notices tag=\"INDI\"/></setting>";
        xml += "</settings></vemo>";
        const wxString path = home.File("groups.xml");
        WriteText(path, xml);
        const double s = Seconds([&] { StartWith(app, path, groups); });
        std::printf("  %7d groups: %8.3f s  (%6.2f us per group)\n", groups, s, s * 1e6 / groups);
    }

    std::puts("figure styles of one group (start, every style read, one moved, save):");
    for (int styles : {1000, 10000, 100000}) {
        std::string xml = "<vemo><settings active=\"G\"><setting name=\"G\"><styles>";
        for (int i = 0; i < styles; ++i)
            xml += "<style name=\"S" + std::to_string(i) + "\" borderWidth=\"5\" fontName=\"Arial\"/>";
        xml += "</styles></setting></settings></vemo>";
        const wxString path = home.File("styles.xml");
        WriteText(path, xml);
        const double s = Seconds([&] {
            XmlSettings settings(path);
            app.m_pSettings = &settings;
            app.CreateDefaultFigureStyles();
            long sum = 0;
            // The styles are summed before "Ny" is added, so the sum checked below covers only
            // what was there by then: 1,000 styles of width 5 must give 5,000. A mismatch is
            // printed and the run goes on.
            for (int i = 0; i < settings.GetStyleCount(false); ++i)
                sum += settings.GetStyleInt(i, "borderWidth");
            settings.AddStyle("Ny");
            settings.MoveStyle(settings.GetStyleCount(false) - 1, 0);
            app.m_pSettings = nullptr;
            if (sum != 5L * styles)
                std::printf("  unexpected sum %ld\n", sum);
        });
        std::printf("  %7d styles: %8.3f s  (%6.2f us per style)\n", styles, s, s * 1e6 / styles);
    }

    std::puts("Types.txt of many notice tags (read, then the notice list of a group made from it):");
    for (int lines : {20000, 50000, 200000}) {
        std::string text = "Table\tTag\tRule\tSE\tFI\n";
        for (int i = 0; i < lines; ++i)
            text += "Notices\tT" + std::to_string(i) + "\tINDI\t\tText " + std::to_string(i) + "\tTeksti\n";
        const wxString types = home.File("Types.txt");
        WriteText(types, text);
        const wxString path = home.File("types-settings.xml");
        // A settings file left by the previous size would bring its own groups, and the notice
        // list would not be made from the new type table. On the first round there is no file, and
        // the failed removal does no harm.
        std::remove(path.utf8_str());
        const double read = Seconds([&] {
            LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, "SE", types);
            GetTagText("T0");  // the lookups' index
        });
        const double list = Seconds([&] {
            XmlSettings settings(path);
            settings.SelectActiveGroup();
            // Tags run from T0, so with 20,000 lines the last index is 19999 and must hold T19999.
            settings.SelectNotice(lines - 1);
            if (settings.GetNoticeTag() != wxString::Format("T%d", lines - 1))
                std::puts("  the last tag is missing from the notice list");
        });
        std::printf(
            "  %7d lines: read %7.3f s (%5.2f us per line), notice list %7.3f s (%5.2f us per line)\n", lines,
            read, read * 1e6 / lines, list, list * 1e6 / lines);
    }
    return 0;
}
