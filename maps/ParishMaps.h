#pragma once
// The parish maps' part of the program, as app/main.cpp plugs it in: the parish window (the main menu's
// "Finlands församlingar", the tree's "Tillägg karta" and the person editor's place button) and the location
// map (the tree's "Lägeskarta").
class ParishWindow;
class wxView;

// A new parish window for a calling tree view (or none) at a position; null when the person refused the
// consent to Internet contact.
ParishWindow* OpenParishWindow(wxView* view, int x, int y);
// The location-map dialog for a tree view at (x, y); nothing for a view that is not a tree's.
void OpenLocationMap(wxView* view, int x, int y);
