// Reads a generated 100 MB text file line by line through ZZTextIO, in UTF-8 and in windows-1252, and
// prints the speed. The GEDCOM import of a million persons reads such a file twice.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/ZZTextIO.h"

namespace {

// A lower bound: whole blocks are written until it is reached, so each file overshoots it by less
// than one block.
constexpr size_t kTargetBytes = 100u * 1000u * 1000u;

// GEDCOM-like lines with Nordic letters in names and places.
std::string MakeLines(bool utf8) {
    // Each of these letters takes two bytes in UTF-8 and one in windows-1252, so a file of the
    // same size holds fewer lines in UTF-8.
    const char* aring = utf8 ? "\xC3\xA5" : "\xE5";
    const char* auml = utf8 ? "\xC3\xA4" : "\xE4";
    const char* ouml = utf8 ? "\xC3\xB6" : "\xF6";
    std::string block;
    // Eight lines a person, 8,000 a block; the ids start again at 0 in each copy of the block.
    for (int i = 0; i < 1000; ++i) {
        block += "0 @I" + std::to_string(i) + "@ INDI\n";
        // The letter is joined at run time: inside one literal the hex escape would run on into
        // the "be" of "berg".
        block += std::string("1 NAME Anna Kristina /Sj") + ouml + "berg/\n";
        block += "1 SEX F\n1 BIRT\n2 DATE 12 MAR 1851\n";
        block += std::string("2 PLAC V") + auml + "ster" + aring + "ker, Uppsala l" + auml + "n\n";
        block += std::string("1 OCCU Pigan p") + aring + " g" + aring + "rden\n";
        block += "1 NOTE En l" + std::string(auml) +
                 "ngre anteckning som fyller en rad med text om personens liv\n";
    }
    return block;
}

// Returns -1 and leaves the line count untouched when the file does not open. The clock starts
// after Open, so only the reading loop is timed.
double ReadSeconds(const std::string& path, size_t* lines) {
    ZZTextIO io;
    if (!io.Open(wxString::FromUTF8(path)))
        return -1;
    const auto start = std::chrono::steady_clock::now();
    size_t count = 0, chars = 0;
    while (io.GetEofState() == 0) {
        wxString line = io.ReadLine();
        chars += line.length();
        ++count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *lines = count + (chars == 0);
    return seconds;
}

}  // namespace

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelloran-bench-textio";
    std::filesystem::create_directories(folder);
    for (bool utf8 : {true, false}) {
        const std::string path = (folder / (utf8 ? "utf8.txt" : "cp1252.txt")).string();
        const std::string block = MakeLines(utf8);
        size_t written = 0;
        // Binary mode keeps each line end a single byte on every platform, so the bytes counted
        // are the bytes in the file.
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            while (written < kTargetBytes) {
                std::fwrite(block.data(), 1, block.size(), f);
                written += block.size();
            }
            // Closing flushes the last buffered bytes, which must be in the file before it is
            // read.
            std::fclose(f);
        }
        size_t lines = 0;
        ReadSeconds(path, &lines);  // once to warm the page cache
        const double seconds = ReadSeconds(path, &lines);
        std::printf("%-13s %6.1f MB in %6.3f s, %9zu lines: %7.1f MB/s\n", utf8 ? "UTF-8" : "windows-1252",
                    written / 1e6, seconds, lines, written / 1e6 / seconds);
        // Removed before the next encoding is written, so only one of the large files takes up
        // disk space at a time.
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
