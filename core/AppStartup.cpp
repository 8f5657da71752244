#include "core/AppStartup.h"

#include <wx/tokenzr.h>

namespace {

// The database layer reads only "Data Source" from a connection text; the provider items are kept because
// they are what the settings and the profile have always held.
const char kProviderName[] = "SQLite3;";

// Removes the item that starts at the first occurrence of `start`, up to and including its ';' (or to the
// end when none follows).
void RemoveItem(wxString& text, const wxString& start) {
    const size_t at = text.find(start);
    if (at == wxString::npos)
        return;
    const size_t end = text.find(';', at);
    text.erase(at, end == wxString::npos ? wxString::npos : end - at + 1);
}

}  // namespace

wxString ProviderFromParams(const wxString& params) {
    wxString provider = kProviderName;
    if (params.empty())
        return provider + "Mode=Share Deny None;" + "Jet OLEDB:Engine Type=5;";
    wxString rest = params;
    RemoveItem(rest, "Provider");
    RemoveItem(rest, "Data Source");
    return provider + rest;
}

CommandLineInfo ScanCommandLine(const wxArrayString& args) {
    CommandLineInfo info;
    for (const wxString& arg : args) {
        const bool dash = arg.StartsWith("-");
        const bool slashWord =
            arg.StartsWith("/") && arg.find('/', 1) == wxString::npos && arg.find('.') == wxString::npos;
        if (dash || slashWord) {
            const wxString word = arg.Mid(1);
            if (word == "STARTSTOP")
                info.startStop = true;
            else if (word == "dde")
                info.dde = true;
            continue;
        }
        if (info.file.empty())
            info.file = arg;
    }
    return info;
}

bool ShouldPlaceMainWindow(const wxRect& r, const wxSize& screen) {
    // A window at the screen's edge stands at 0: without a window manager every window does.
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x < screen.x - 50 &&
           r.width <= screen.x + 100 && r.y < screen.y && r.height <= screen.y + 100;
}

wxString DocStringField(const wxString& docString, int index) {
    const wxArrayString fields = wxStringTokenize(docString, "\n", wxTOKEN_RET_EMPTY_ALL);
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[index] : wxString();
}
