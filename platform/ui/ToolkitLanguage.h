#pragma once
// The toolkit's own texts in Swedish, whatever locale the program was started under: the buttons of its
// questions (Ja, Nej, Avbryt) and of the file choosers with their tooltips. The program speaks only Swedish,
// and a desktop started under the C locale or an English one would otherwise mix English into its dialogs.
// The texts come from the Swedish catalogs of wxWidgets and GTK that the system's packages install; without
// them the English ones stay.
namespace pf {

// Once, after the toolkit has started and before the first window.
void UseSwedishToolkitTexts();

}  // namespace pf
