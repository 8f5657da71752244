// settings.xml as it comes: any bytes read as the settings store, used as a start and the settings page use
// it, written back and read once more. What the store writes it must read again: a second reading that sets
// the file aside is a fault, as is any crash or sanitizer report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <wx/arrstr.h>

#include "core/TypeTable.h"
#include "core/XmlSettings.h"

namespace {

// Each reading ends with a save (write, flush, fsync, rename): a memory file system keeps that cheap.
std::string ScratchPath() {
    std::error_code ec;
    const std::string folder = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                   ? std::string("/dev/shm/")
                                   : std::string();
    return folder + "fuzz-settings-" + std::to_string(getpid()) + ".xml";
}

void Use(XmlSettings& settings) {
    settings.SetStyleFontName("Arial");
    settings.GetString("default", "pathname");
    settings.GetInt("sizes", "mainx", 0);
    settings.GetParam("report", "kind");
    wxArrayString order;
    settings.GetNoticeOrder(order);
    const int groups = settings.GetGroupCount();
    for (int i = 0; i < groups && i < 8; ++i) {
        settings.SelectGroupByIndex(i);
        settings.GetGroupTag();
        settings.GetGroupInt("common", "openperson", 0);
        const int notices = settings.SelectNoticeList("INDI");
        for (int n = 0; n < notices && n < 8; ++n) {
            settings.SelectNotice(n);
            settings.GetNoticeFlag(settings.GetNoticeTag(), n % 3);
        }
        const int styles = settings.GetStyleCount(false);
        for (int s = 0; s < styles && s < 8; ++s)
            settings.GetStyleInt(s, "borderWidth");
        if (styles > 1)
            settings.MoveStyle(styles - 1, 0);
    }
    settings.SelectGroup(settings.GetActiveGroupName());
    settings.GetStyleCount(true);
    settings.SetStyleInt(0, "pict", 1);
    settings.AddStyle("Ny");
    settings.SetGroupString("names", "bold", "1");
    settings.SetString("default", "pathname", "/tmp/x.plb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath();
    static const std::string aside = path + ".bad";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::remove(aside.c_str());
    wxArrayString definitions, reportTexts;
    definitions.Add("notices\tBIRT\tINDI\t\tFödd\tFödd\t");
    definitions.Add("notices\tOCCU\tINDI\t\tYrke\tYrke\t");
    wxString language = "SE";
    UseReportVocabulary({&definitions, &reportTexts, &language});
    {
        XmlSettings settings(wxString::FromUTF8(path));
        Use(settings);
    }
    std::remove(aside.c_str());
    {
        XmlSettings again(wxString::FromUTF8(path));
        if (std::filesystem::exists(aside)) {
            std::fprintf(stderr, "The store could not read the file it had written.\n");
            std::abort();
        }
    }
    UseReportVocabulary({});
    std::remove(path.c_str());
    std::remove(aside.c_str());
    return 0;
}
