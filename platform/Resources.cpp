#include "platform/Resources.h"

#include <cstdio>
#include <mutex>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "platform/Paths.h"
#include "platform/WxAsserts.h"

namespace pf {
namespace {

wxString ResourceName(unsigned id) {
    return wxString::Format("%u", id);
}

// wx reports a missing or broken resource through its GUI log, which pops up a box at the next idle time,
// long after the caller has handled the failure (and in a test it waits for a click that never comes). The
// loads below are quiet and the reasons go to the standard error stream instead.
void ReportMissing(const char* kind, unsigned id) {
    std::fprintf(stderr, "Pellorania: no %s resource %u\n", kind, id);
}

bool LoadAll() {
    AcceptWideCommandIds();
    wxXmlResource* resources = wxXmlResource::Get();
    resources->InitAllHandlers();
    const wxString folder = JoinPath(ProgramDataFolder(), "xrc");
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.xrc", wxDIR_FILES);
    files.Sort();
    int loaded = 0;
    wxLogNull quiet;
    for (const wxString& file : files) {
        if (resources->Load(file))
            ++loaded;
        else
            std::fprintf(stderr, "Pellorania: cannot read the resource file %s\n",
                         static_cast<const char*>(file.utf8_str()));
    }
    if (loaded == 0)
        std::fprintf(stderr, "Pellorania: no dialog resources in %s\n",
                     static_cast<const char*>(folder.utf8_str()));
    return loaded > 0;
}

}  // namespace

bool LoadXrcResources() {
    static std::once_flag once;
    static bool result = false;
    std::call_once(once, [] { result = LoadAll(); });
    return result;
}

// Objects are named by their numeric ids; wx turns a numeric name into that number as the window id, so
// FindWindow(1086) and event tables keyed on the resource ids work on loaded dialogs unchanged.
bool LoadDialogResource(wxDialog* dialog, wxWindow* parent, unsigned id) {
    LoadXrcResources();
    wxLogNull quiet;
    if (wxXmlResource::Get()->LoadDialog(dialog, parent, ResourceName(id)))
        return true;
    ReportMissing("dialog", id);
    return false;
}

bool LoadPanelResource(wxPanel* panel, wxWindow* parent, unsigned id) {
    LoadXrcResources();
    wxLogNull quiet;
    if (wxXmlResource::Get()->LoadPanel(panel, parent, ResourceName(id)))
        return true;
    ReportMissing("panel", id);
    return false;
}

wxMenuBar* LoadMenuBarResource(unsigned id) {
    LoadXrcResources();
    wxLogNull quiet;
    wxMenuBar* bar = wxXmlResource::Get()->LoadMenuBar(nullptr, ResourceName(id));
    if (!bar)
        ReportMissing("menu bar", id);
    return bar;
}

wxMenu* LoadMenuResource(unsigned id) {
    LoadXrcResources();
    wxLogNull quiet;
    wxMenu* menu = wxXmlResource::Get()->LoadMenu(ResourceName(id));
    if (!menu)
        ReportMissing("menu", id);
    return menu;
}

}  // namespace pf
