#include "core/MainCommands.h"

#include <algorithm>
#include <wx/defs.h>

namespace main_commands {

const std::vector<unsigned>& ToolbarLayout() {
    static const std::vector<unsigned> layout = {
        57600, 57601, 0,     57603, 57635, 57634, 0,     57607, 0, 32772, 32773, 60036, 0,     32774, 32776,
        0,     32779, 32783, 40018, 0,     40019, 60080, 60071, 0, 60050, 60051, 60052, 60053, 60059,
    };
    return layout;
}

bool IsToggleButton(unsigned commandId) {
    switch (commandId) {
        case 60036:  // page lock
        case 32774:  // list layouts: the active one is shown pressed
        case 32776:
        case 60050:  // field groups of the person editor
        case 60051:
        case 60052:
        case 60053:
        case 60059:
            return true;
        default:
            return false;
    }
}

std::vector<wxAcceleratorEntry> Accelerators() {
    return {
        {wxACCEL_CTRL, 'A', 57642},          {wxACCEL_CTRL, 'N', 57600},
        {wxACCEL_CTRL, 'O', 57601},          {wxACCEL_CTRL, 'P', 57607},
        {wxACCEL_CTRL, 'S', 57603},          {wxACCEL_ALT, WXK_BACK, 57643},
        {wxACCEL_NORMAL, WXK_ESCAPE, 32768}, {wxACCEL_NORMAL, WXK_F2, 60064},
        {wxACCEL_NORMAL, WXK_F3, 57652},     {wxACCEL_CTRL, WXK_F4, 57602},
        {wxACCEL_SHIFT, WXK_F4, 57602},      {wxACCEL_NORMAL, WXK_F6, 57680},
        {wxACCEL_SHIFT, WXK_F6, 57681},      {wxACCEL_NORMAL, WXK_PAGEDOWN, 60067},
    };
}

const std::vector<unsigned>& AwaitingHandler() {
    // Everything the main window can send except what the frame does itself (exit, closing the active
    // window, the bar toggles and the about box) and the application's own commands. Tile and cascade stay
    // here: the tabbed MDI of GTK has nothing to arrange.
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> v = {
            // Arkiv
            60068,
            57616,
            // Visa
            60050,
            60052,
            60062,
            // Verktyg
            60065,
            60063,
            60064,
            60067,
            40018,
            60045,
            60069,
            // Fönster
            57652,
            57650,
            // toolbar only
            32774,
            32776,
            60071,
            60051,
            60053,
            60059,
            // accelerators only
            32768,
            57680,
            57681,
        };
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }();
    return ids;
}

const std::vector<unsigned>& DocumentWindowCommands() {
    // The tree window's commands; a database window answers some of them (Egenskaper, Välj alla) itself.
    static const std::vector<unsigned> ids = {
        57603, 57604, 57605, 57607, 57609, 32803, 57643, 57635, 57634, 32794, 57642,
        32779, 32783, 40014, 32772, 32773, 60036, 32807, 60094, 60095, 60097,
    };
    return ids;
}

bool IsAwaitingHandler(unsigned commandId) {
    const std::vector<unsigned>& ids = AwaitingHandler();
    return std::binary_search(ids.begin(), ids.end(), commandId);
}

wxString PromptOf(const wxString& commandString) {
    return commandString.BeforeFirst('\n');
}

wxString TooltipOf(const wxString& commandString) {
    const int newline = commandString.Find('\n');
    return newline == wxNOT_FOUND ? commandString : commandString.Mid(newline + 1);
}

}  // namespace main_commands
