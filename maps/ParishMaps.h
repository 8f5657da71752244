#pragma once
// The parish maps' part of the program, put together at start: the parish window (the main menu's
// "Finlands församlingar", the tree's "Tillägg karta" and the person editor's place button) and the location
// map (the tree's "Lägeskarta").
void RegisterParishMaps();
