// GetTypeDefinitionField is called once per notice by reports and imports: 100,000 lookups over a table of
// 300 definition lines, with the time they take.
#include <chrono>
#include <cstdio>

#include "core/PelloraniaApp.h"
#include "core/Utilities.h"

int main() {
    CPelloraniaApp app;
    for (int i = 0; i < 300; ++i) {
        const wxString table = i % 10 == 0 ? "Units" : (i % 10 == 1 ? "Relations" : "Notices");
        app.m_tagDefinitions.Add(wxString::Format("%s\tT%03d\t%s\tRULE\tText %d\tProgram %d\t", table, i,
                                                  i % 2 ? "INDI" : "FARM", i, i));
    }
    GetTypeDefinitionField("Notices", "", "T000", 4);  // the first lookup builds the index

    wxString tags[300];
    for (int i = 0; i < 300; ++i)
        tags[i] = wxString::Format("T%03d", i);
    // Texts made once, as a caller's constants: converting a narrow literal costs about as much as the
    // lookup itself.
    const wxString notices("notices"), indi("indi"), anyKind;
    const int lookups = 100000;
    size_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < lookups; ++n) {
        const int i = (n * 7) % 300;
        found += !GetTypeDefinitionField(notices, i % 2 ? indi : anyKind, tags[i], 6).empty();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d lookups over %zu lines: %.3f s (%.0f ns each), %zu found\n", lookups,
                app.m_tagDefinitions.size(), seconds, seconds * 1e9 / lookups, found);
    return 0;
}
