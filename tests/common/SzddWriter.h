#pragma once
// A small SZDD compressor for tests: greedy LZSS into the 4096-byte ring, references only to bytes the
// ring still holds. It lets the expander be checked on large inputs that wrap the ring many times.
#include <string>

namespace testing_support {

std::string CompressSzdd(const std::string& data, char missingNameChar = '_');

}  // namespace testing_support
