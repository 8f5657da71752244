// Runs a fuzz target without libFuzzer, for the ordinary test build (g++ with the sanitizers): every seed
// file is fed as it is, then mutated copies of the seeds (bytes flipped, set, inserted, removed, runs
// repeated, cut short, two seeds spliced) until the time is up. The mutations are drawn from a fixed seed, so
// a run that finds a fault repeats it; the input that failed is written beside the working folder first.
//
//     fuzz_gedcom [-seconds=N] [-seed=N] corpus-folder...
//
// Built with clang and -fsanitize=fuzzer instead (scripts/fuzz), the same target runs under libFuzzer.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

// The input in hand, kept where a crash report can point to it.
const char kCurrentInput[] = "fuzz-current-input";

void Run(const Bytes& input) {
    {
        std::ofstream out(kCurrentInput, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& random) {
    auto pick = [&](size_t n) {
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    Bytes b = seeds[pick(seeds.size())];
    const int steps = 1 + static_cast<int>(pick(8));
    static const uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, '\r', '\n', '@', '<', '&', ' ', '0', '9'};
    for (int i = 0; i < steps; ++i) {
        switch (pick(8)) {
            case 0:
                if (!b.empty())
                    b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 1:
                if (!b.empty())
                    b[pick(b.size())] = kInteresting[pick(sizeof kInteresting)];
                break;
            case 2:
                b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)),
                         kInteresting[pick(sizeof kInteresting)]);
                break;
            case 3:
                if (!b.empty()) {
                    const size_t at = pick(b.size());
                    b.erase(b.begin() + static_cast<long>(at),
                            b.begin() + static_cast<long>(std::min(b.size(), at + 1 + pick(16))));
                }
                break;
            case 4:
                if (!b.empty()) {
                    // A run repeated: deep nesting, long lines, many records.
                    const size_t at = pick(b.size());
                    const size_t len = std::min(b.size() - at, 1 + pick(64));
                    const Bytes run(b.begin() + static_cast<long>(at),
                                    b.begin() + static_cast<long>(at + len));
                    const size_t times = 1 + pick(64);
                    for (size_t t = 0; t < times && b.size() < (1u << 20); ++t)
                        b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
                }
                break;
            case 5:
                b.resize(pick(b.size() + 1));
                break;
            case 6: {
                const Bytes& other = seeds[pick(seeds.size())];
                if (!other.empty()) {
                    const size_t from = pick(other.size());
                    b.resize(pick(b.size() + 1));
                    b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
                }
                break;
            }
            default:
                if (b.size() > 1)
                    std::swap(b[pick(b.size())], b[pick(b.size())]);
                break;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    double seconds = 3;
    unsigned seed = 1;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 9);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = static_cast<unsigned>(std::strtoul(arg.c_str() + 6, nullptr, 10));
        } else {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
                std::ifstream in(entry.path(), std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    std::sort(seeds.begin(), seeds.end());
    for (const Bytes& s : seeds)
        Run(s);
    std::mt19937 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    unsigned long runs = seeds.size();
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(seeds, random));
        ++runs;
    }
    std::remove(kCurrentInput);
    std::printf("%lu inputs in %.1f s (%zu seeds)\n", runs, seconds, seeds.size());
    return 0;
}
