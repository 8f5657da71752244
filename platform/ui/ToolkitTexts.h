#pragma once
// The toolkit's own texts (the page setup, the print preview, the buttons of property sheets and the names
// of new documents) come from its message catalog; the program shows them in Swedish whatever the locale it
// runs under, the C locale included.

namespace pf {

// Loads the toolkit's Swedish catalog for the whole program; false when no catalog could be found (the
// texts then stay English).
bool UseSwedishToolkitTexts();

}  // namespace pf
