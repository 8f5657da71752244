#include "platform/WxAsserts.h"

#include <mutex>
#include <wx/debug.h>
#include <wx/string.h>

namespace pf {
namespace {

wxAssertHandler_t g_previous = nullptr;

void FilterAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    if (msg == "invalid itemid value" && func.Contains("wxMenuItemBase"))
        return;
    if (g_previous)
        g_previous(file, line, func, cond, msg);
}

// Installed when the platform library's resources are linked in, so tests that build menus get it too.
const bool g_installedAtStart = (AcceptWideCommandIds(), true);

}  // namespace

void AcceptWideCommandIds() {
    static std::once_flag once;
    std::call_once(once, [] { g_previous = wxSetAssertHandler(FilterAssert); });
}

}  // namespace pf
