#include "platform/ui/ToolkitTexts.h"

#include <wx/translation.h>

namespace pf {

bool UseSwedishToolkitTexts() {
    // The catalogs of the distribution's translation package; a program run from its build folder finds
    // none beside itself.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("/usr/share/locale");
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_SWEDISH);
    const bool loaded = translations->AddStdCatalog();
    wxTranslations::Set(translations);
    return loaded;
}

}  // namespace pf
