#include "platform/Szdd.h"

#include <array>
#include <cstring>

namespace pf {
namespace {

constexpr unsigned char kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kHeaderSize = 14;
constexpr size_t kRingSize = 4096;
constexpr size_t kRingStart = kRingSize - 16;
// One flag byte and eight references of two bytes each give at most 8 * 18 bytes: anything declaring more
// per input byte is damaged, and the check keeps a bad header from reserving gigabytes.
constexpr uint64_t kMaxRatio = 9;

bool Fail(wxString* error, const wxString& text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool IsSzdd(const std::string& bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool ExpandSzdd(const std::string& compressed, std::string* out, wxString* error) {
    out->clear();
    if (compressed.size() < kHeaderSize || !IsSzdd(compressed))
        return Fail(error, "not an SZDD file");
    if (compressed[8] != 'A')
        return Fail(error, wxString::Format("unknown SZDD compression mode 0x%02X",
                                            static_cast<unsigned char>(compressed[8])));
    const auto* in = reinterpret_cast<const unsigned char*>(compressed.data());
    const uint32_t declared = in[10] | (in[11] << 8) | (in[12] << 16) | (static_cast<uint32_t>(in[13]) << 24);
    const size_t end = compressed.size();
    if (declared > (end - kHeaderSize) * kMaxRatio)
        return Fail(error, "SZDD length exceeds what the data can hold");

    out->reserve(declared);
    std::array<unsigned char, kRingSize> ring;
    ring.fill(' ');
    size_t ringPos = kRingStart;
    size_t pos = kHeaderSize;
    while (pos < end) {
        const unsigned flags = in[pos++];
        for (int bit = 0; bit < 8 && pos < end; ++bit) {
            if (flags & (1u << bit)) {
                const unsigned char c = in[pos++];
                out->push_back(static_cast<char>(c));
                ring[ringPos] = c;
                ringPos = (ringPos + 1) % kRingSize;
            } else {
                if (end - pos < 2)
                    return Fail(error, "SZDD data ends inside a back reference");
                size_t from = in[pos] | ((in[pos + 1] & 0xF0) << 4);
                const unsigned length = (in[pos + 1] & 0x0F) + 3;
                pos += 2;
                for (unsigned i = 0; i < length; ++i) {
                    const unsigned char c = ring[from];
                    from = (from + 1) % kRingSize;
                    out->push_back(static_cast<char>(c));
                    ring[ringPos] = c;
                    ringPos = (ringPos + 1) % kRingSize;
                }
            }
            if (out->size() > declared)
                return Fail(error, "SZDD data expands beyond the declared length");
        }
    }
    if (out->size() != declared)
        return Fail(error, wxString::Format("SZDD data expands to %zu bytes, the header declares %u",
                                            out->size(), declared));
    return true;
}

}  // namespace pf
