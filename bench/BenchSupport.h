#pragma once
// Shared by the benchmarks: a scratch folder that also stands in for the user's home, so a benchmark never
// reads or changes the real settings, and the template database of the build.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <wx/string.h>

namespace bench {

// Makes a fresh temporary folder and points HOME and the XDG folders into it; empty on failure.
inline std::filesystem::path MakeScratchHome() {
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "pelloran-bench-XXXXXX").string();
    if (!mkdtemp(folderTemplate.data())) {
        std::perror("mkdtemp");
        return {};
    }
    const std::filesystem::path folder(folderTemplate);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    return folder;
}

inline wxString TemplateDatabasePath() { return wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR) + "/pelloran.new"; }

}  // namespace bench
