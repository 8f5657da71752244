#include "platform/ui/ToolkitLanguage.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <wx/translation.h>

namespace pf {

void UseSwedishToolkitTexts() {
    // GTK translates through the C library, which takes the language list in LANGUAGE before the locale's
    // own language, except under the plain C locale: there the message category alone moves to C.UTF-8,
    // which every system has and which leaves numbers, sorting and the character type as they were.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", "sv", 1);
    // wxWidgets' own texts (stock buttons, the labels it gives the file choosers) come from its catalog.
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage("sv");
    translations->AddStdCatalog();
    wxTranslations::Set(translations.release());
}

}  // namespace pf
