// Types.txt as it comes: any bytes read as the tag vocabulary, then looked up as the program does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <wx/arrstr.h>

#include "core/TypeTable.h"
#include "core/Utilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "fuzz-types-" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    wxArrayString definitions, reportTexts, languages;
    wxString language = "SE";
    UseReportVocabulary({&definitions, &reportTexts, &language});
    LoadTypesFile({definitions, reportTexts, languages}, language, wxString::FromUTF8(path));
    GetTagText("BIRT");
    GetReportText("rep_born");
    GetTypeDefinitionField("notices", wxString(), "DEAT", 2);
    UseReportVocabulary({});
    std::remove(path.c_str());
    return 0;
}
