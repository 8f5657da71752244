#pragma once
// Compound files with a directory of any size and shape, written byte by byte as the format lays them out
// (512-byte sectors, the allocation table first, then the directory), for tests of what a reader makes of a
// hostile one. The entries hold no data.
#include <cstdint>
#include <string>

namespace testing_support {

enum class DirectoryShape {
    Nested,   // each storage holds the next one
    Chained,  // the root holds them all, each the right sibling of the one before
    Circle,   // chained, and the last one's sibling is the first again
};

// The bytes of a compound file whose root holds `entries` entries in that shape.
std::string CraftedCompoundFile(uint32_t entries, DirectoryShape shape);

}  // namespace testing_support
