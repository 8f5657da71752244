/*
 * Compresses a byte string in one pass: a 14-byte header that ends with the little-endian length,
 * then groups of one flag byte and up to eight items, each a literal byte or a two-byte reference.
 * Three-byte keys lead to earlier positions with the same bytes; the longest match among the
 * recent ones is taken at once, and the positions passed are remembered for later searches. Empty
 * input gives the header alone.
 */
#include "tests/common/SzddWriter.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace testing_support {

std::string CompressSzdd(const std::string& data, char missingNameChar) {
    constexpr size_t kRing = 4096, kStart = kRing - 16, kMaxLength = 18, kCandidates = 32;
    // A reference may reach back only so far that none of the bytes it copies is overwritten while the
    // expander copies them.
    constexpr size_t kMaxDistance = kRing - kMaxLength;

    std::string out = "SZDD\x88\xF0\x27\x33";
    out += 'A';
    out += missingNameChar;
    const auto size = static_cast<uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((size >> shift) & 0xFF);

    const size_t n = data.size();
    auto key = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
               static_cast<unsigned char>(data[at + 2]);
    };
    std::unordered_map<uint32_t, std::vector<size_t>> seen;
    auto remember = [&](size_t at) {
        if (at + 3 <= n)
            seen[key(at)].push_back(at);
    };

    size_t i = 0;
    while (i < n) {
        const size_t flagAt = out.size();
        out += '\0';
        unsigned flags = 0;
        for (int bit = 0; bit < 8 && i < n; ++bit) {
            size_t bestLength = 0, bestFrom = 0;
            if (i + 3 <= n) {
                auto found = seen.find(key(i));
                if (found != seen.end()) {
                    const auto& list = found->second;
                    // Newest first: when one candidate is too far back the older ones are farther
                    // still, and of equal lengths the nearest is kept.
                    for (size_t k = list.size(), tried = 0; k-- > 0 && tried < kCandidates; ++tried) {
                        const size_t from = list[k];
                        if (i - from > kMaxDistance)
                            break;
                        size_t length = 0;
                        // A match may run past i into bytes it produces itself, so a long run of
                        // one letter becomes a literal and then references.
                        while (length < kMaxLength && i + length < n &&
                               data[from + length] == data[i + length])
                            ++length;
                        if (length > bestLength) {
                            bestLength = length;
                            bestFrom = from;
                        }
                    }
                }
            }
            if (bestLength >= 3) {
                // Lengths 3 to 18 are stored less 3 to fit four bits. For "abcabc" the second half
                // refers to position 0: ringPos is 4080 (0xFF0) and the length 3, giving F0 F0
                // after the flag byte 07 and three literals.
                const size_t ringPos = (kStart + bestFrom) % kRing;
                out += static_cast<char>(ringPos & 0xFF);
                out += static_cast<char>(((ringPos >> 4) & 0xF0) | (bestLength - 3));
                for (size_t k = 0; k < bestLength; ++k)
                    remember(i + k);
                i += bestLength;
            } else {
                flags |= 1u << bit;
                out += data[i];
                remember(i);
                ++i;
            }
        }
        out[flagAt] = static_cast<char>(flags);
    }
    return out;
}

}  // namespace testing_support
