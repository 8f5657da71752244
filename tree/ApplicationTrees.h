#pragma once
// What the tree part plugs into the application besides its documents (core/PlugIns.h): the
// ancestor-generation dialog (157) of the ancestor chart.
struct AncestorChoice;

// Runs dialog 157 with the choice's generations; the person's choice comes back in it.
int RunAncestorDialog(AncestorChoice& choice);
