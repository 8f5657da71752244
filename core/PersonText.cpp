#include "core/PersonText.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

static_assert(std::endian::native == std::endian::little, "the in-place bytes follow the tag byte");
static_assert(sizeof(std::uintptr_t) == 8, "seven bytes in place need an eight-byte word");

namespace {

constexpr std::size_t kInPlace = 7;

// UTF-8 with the old five- and six-byte forms and without the surrogate ban: every wchar_t value has a form,
// and the forms sort as the values do.
void Encode(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
    static const unsigned char lead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out += static_cast<char>(lead[extra] | (c >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i)
        out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF) without NUL: bytes whose
// characters the extended form above encodes to the very same bytes, and which FromUTF8 reads as they are.
// NUL is left to FromUTF8 so that an embedded one is handled exactly as it handles it.
bool IsPlainUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        const unsigned c = *p;
        if (c >= 0x01 && c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;  // NUL, a stray continuation byte, an overlong lead or one beyond U+10FFFF
        }
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

struct Block {
    std::uint32_t length;
    char bytes[1];
};

}  // namespace

CPersonText::CPersonText(const CPersonText& other) {
    *this = other;
}

CPersonText& CPersonText::operator=(const CPersonText& other) {
    if (this == &other)
        return *this;
    if (other.empty() || other.IsInline()) {
        Free();
        m_word = other.m_word;
        return *this;
    }
    const std::string_view bytes = other.Bytes();
    auto* block = static_cast<Block*>(std::malloc(sizeof(std::uint32_t) + bytes.size()));
    if (!block)
        throw std::bad_alloc();
    block->length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(block->bytes, bytes.data(), bytes.size());
    Free();
    m_word = reinterpret_cast<std::uintptr_t>(block);
    return *this;
}

CPersonText& CPersonText::operator=(CPersonText&& other) noexcept {
    if (this != &other) {
        Free();
        m_word = other.m_word;
        other.m_word = 0;
    }
    return *this;
}

void CPersonText::Free() {
    if (m_word && !IsInline())
        std::free(reinterpret_cast<void*>(m_word));
    m_word = 0;
}

void CPersonText::Assign(const wxString& text) {
    std::string bytes;
    const wchar_t* chars = text.wc_str();
    const std::size_t count = text.length();
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        Encode(static_cast<std::uint32_t>(chars[i]), bytes);
    Store(bytes);
}

void CPersonText::AssignUtf8(std::string_view utf8) {
    if (IsPlainUtf8(utf8))
        Store(utf8);
    else
        Assign(wxString::FromUTF8(utf8.data(), utf8.size()));
}

void CPersonText::Store(std::string_view bytes) {
    if (bytes.empty()) {
        Free();
        return;
    }
    if (bytes.size() <= kInPlace) {
        unsigned char word[8] = {};
        word[0] = static_cast<unsigned char>(1 | (bytes.size() << 1));
        std::memcpy(word + 1, bytes.data(), bytes.size());
        Free();
        std::memcpy(&m_word, word, sizeof word);
        return;
    }
    auto* block = static_cast<Block*>(std::malloc(sizeof(std::uint32_t) + bytes.size()));
    if (!block)
        throw std::bad_alloc();
    block->length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(block->bytes, bytes.data(), bytes.size());
    Free();
    m_word = reinterpret_cast<std::uintptr_t>(block);
}

std::string_view CPersonText::Bytes() const {
    if (!m_word)
        return {};
    if (IsInline())
        return {reinterpret_cast<const char*>(&m_word) + 1, static_cast<std::size_t>((m_word >> 1) & 7)};
    const auto* block = reinterpret_cast<const Block*>(m_word);
    return {block->bytes, block->length};
}

std::size_t CPersonText::length() const {
    std::size_t count = 0;
    for (char b : Bytes())
        count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    return count;
}

wxString CPersonText::Get() const {
    const std::string_view bytes = Bytes();
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t c = static_cast<unsigned char>(bytes[i++]);
        if (c >= 0x80) {
            const int extra = c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> extra;
            for (int k = 0; k < extra && i < bytes.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
        }
        text += static_cast<wchar_t>(c);
    }
    return wxString(text);
}

std::ostream& operator<<(std::ostream& out, const CPersonText& text) {
    return out << text.Get().utf8_string();
}
