// Decoding speed of the code-page converters: a large windows-1252 file decoded to text and encoded back.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "platform/CodePage.h"

int main() {
    constexpr size_t kSize = 100u * 1024u * 1024u;
    // Mostly ASCII with the Nordic letters and punctuation of a real export, so both halves of the table
    // are used.
    const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 "
        ".,;:-\n\xE5\xE4\xF6\xC5\xC4\xD6\x80\x96";
    std::string bytes(kSize, ' ');
    std::mt19937 random(42);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (char& c : bytes)
        c = alphabet[pick(random)];

    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    wxString text = pf::DecodeCodePage(bytes, pf::CodePage::Windows1252);
    auto t1 = Clock::now();
    int unmapped = 0;
    std::string back = pf::EncodeCodePage(text, pf::CodePage::Windows1252, &unmapped);
    auto t2 = Clock::now();

    const double mb = static_cast<double>(kSize) / (1024.0 * 1024.0);
    const double decodeSec = std::chrono::duration<double>(t1 - t0).count();
    const double encodeSec = std::chrono::duration<double>(t2 - t1).count();
    std::printf("decode windows-1252: %.0f MB in %.3f s, %.0f MB/s\n", mb, decodeSec, mb / decodeSec);
    std::printf("encode windows-1252: %.0f MB in %.3f s, %.0f MB/s (%d unmapped)\n", mb, encodeSec,
                mb / encodeSec, unmapped);
    if (back != bytes) {
        std::printf("round trip differs\n");
        return 1;
    }
    return 0;
}
