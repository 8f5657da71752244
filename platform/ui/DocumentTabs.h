#pragma once
// The tabs of the main window's document windows. GTK shows each document window as a tab titled with the
// window's title, and a row of tabs wider than the window scrolls: with a few person editors open the tab
// of the person list went out of sight. Here the tabs share the row instead.
#include <wx/gdicmn.h>

class wxWindow;

namespace ui {

// Lets the tabs of the tabbed document area `client` (the MDI client window) share its width, so that every
// tab stays in sight: a title that does not fit its share ends in "…" and shows whole as the tab's tooltip.
// Tabs added or retitled later follow. Only when even the shortest titles do not fit does the row scroll.
void ShareDocumentTabs(wxWindow* client);

// Where the tab of the document window `page` stands on the screen; empty when it has none or its tab is
// scrolled out of the row.
wxRect DocumentTabScreenRect(wxWindow* client, wxWindow* page);

}  // namespace ui
