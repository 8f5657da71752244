#include "platform/ui/UserInterface.h"

#include <mutex>

#include "platform/ui/WxUserInterface.h"

namespace ui {
namespace {

std::mutex g_mutex;
std::unique_ptr<UserInterface> g_ui;

}  // namespace

UserInterface& Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The wx interface is made on first use: it shows nothing until wx has started, and logic that runs
    // before the application installs its own still has a door to talk through.
    if (!g_ui)
        g_ui = std::make_unique<WxUserInterface>();
    return *g_ui;
}

std::unique_ptr<UserInterface> Install(std::unique_ptr<UserInterface> ui) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::unique_ptr<UserInterface> previous = std::move(g_ui);
    g_ui = std::move(ui);
    return previous;
}

Answer Message(const wxString& text, Buttons buttons, Icon icon, const wxString& caption) {
    return Get().MessageBox(text, caption, buttons, icon);
}

}  // namespace ui
