#pragma once
// The modeless parish window (dialog 236) as the application opens it. The parish part, built above core,
// plugs in how its window is made (core/PlugIns.h); until then there is none and the command that opens it
// stays disabled.
//
// The window asks for the person's consent to Internet contact while it is made; when the consent is refused
// it is not made at all. It destroys itself when it ends and then tells the application
// (CPelloraniaApp::DetachParishWindow), so the application never deletes it a second time.
#include <wx/string.h>

class wxView;

class ParishWindow {
public:
    virtual ~ParishWindow() = default;
    // Puts a place name into the window's name field (control 1100); it does not search.
    virtual void SetSearchName(const wxString& name) = 0;
    virtual void ShowWindow() = 0;
    // Closes and destroys the window for the application, which has already let go of it.
    virtual void DestroyWindow() = 0;
    // A tree view is closing: a window opened from it lets go of it and asks for a tree when it would
    // need one.
    virtual void ForgetView(wxView* view) { (void)view; }
};

bool ParishWindowsAvailable();
// A new window from the part plugged in, for a calling tree view (or none) at a position; null without one
// or when the consent was refused.
ParishWindow* CreateParishWindow(wxView* view, int x, int y);

// The location-map dialog of the parish part; until it is plugged in "Lägeskarta" stays disabled.
bool LocationMapAvailable();
// Shows the dialog for a tree view at (x, y); nothing without one.
void ShowLocationMap(wxView* view, int x, int y);

// The parish service's base address, which the settings page offers when none is stored, and the one older
// address of the same service that it replaces.
inline constexpr const char kParishServiceAddress[] = "https://www.zz-software.se/seurakunnat";
inline constexpr const char kOlderParishServiceAddress[] = "http://www.zz-software.se/seurakunnat";
