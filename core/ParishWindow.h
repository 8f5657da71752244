#pragma once
// The modeless parish window (dialog 236) as the application opens it. The parish part, built above core,
// registers how its window is made; until then there is none and the command that opens it stays disabled.
//
// The window asks for the person's consent to Internet contact while it is made; when the consent is refused
// it is not made at all. It destroys itself when it ends and then tells the application
// (CPelloraniaApp::DetachParishWindow), so the application never deletes it a second time.
#include <functional>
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

// Makes the window for a calling tree view (or none) at a position; null when the consent was refused.
using ParishWindowFactory = std::function<ParishWindow*(wxView* view, int x, int y)>;

// Registers the factory (an empty one takes it away again).
void RegisterParishWindows(ParishWindowFactory factory);
bool ParishWindowsAvailable();
// A new window from the registered factory; null without one or when the consent was refused.
ParishWindow* CreateParishWindow(wxView* view, int x, int y);

// The modal location-map dialog for a tree view (its family database); the map picture it makes goes into
// the view's document at (x, y). The parish part registers it too; until then "Lägeskarta" stays disabled.
using LocationMapDialog = std::function<void(wxView* view, int x, int y)>;
void RegisterLocationMap(LocationMapDialog dialog);
bool LocationMapAvailable();
// Shows the registered dialog; nothing without one.
void ShowLocationMap(wxView* view, int x, int y);

// The parish service's base address, which the settings page offers when none is stored, and the one older
// address of the same service that it replaces.
inline constexpr const char kParishServiceAddress[] = "https://www.zz-software.se/seurakunnat";
inline constexpr const char kOlderParishServiceAddress[] = "http://www.zz-software.se/seurakunnat";
