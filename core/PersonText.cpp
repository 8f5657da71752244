/*
 * Packs text into the single word m_word and unpacks it again. Assign and AssignUtf8 produce the
 * bytes and hand them to Store, which picks the in-place or the block form; Bytes reads either
 * form back, and length and Get build on it. Free must run while the old word is still intact,
 * because that word tells whether there is a block to release.
 */
#include "core/PersonText.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

#include "platform/text/Utf.h"

static_assert(std::endian::native == std::endian::little, "the in-place bytes follow the tag byte");
static_assert(sizeof(std::uintptr_t) == 8, "seven bytes in place need an eight-byte word");

namespace {

constexpr std::size_t kInPlace = 7;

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
    // Neither form holds a pointer, so the word can be copied whole.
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
    // The old text goes only after the allocation has succeeded, so a bad_alloc leaves the field
    // unchanged.
    Free();
    m_word = reinterpret_cast<std::uintptr_t>(block);
    return *this;
}

CPersonText& CPersonText::operator=(CPersonText&& other) noexcept {
    if (this != &other) {
        Free();
        m_word = other.m_word;
        // Ownership of the block has moved; a word left here would make both destructors free it.
        other.m_word = 0;
    }
    return *this;
}

void CPersonText::Free() {
    // malloc returns even addresses, so a set low bit can't belong to a block pointer.
    if (m_word && !IsInline())
        std::free(reinterpret_cast<void*>(m_word));
    m_word = 0;
}

void CPersonText::Assign(const wxString& text) {
    std::string bytes;
    pf::text::AppendUtf8Extended(text.wc_str(), text.length(), bytes);
    Store(bytes);
}

void CPersonText::AssignUtf8(std::string_view utf8) {
    // Well-formed UTF-8 is its own extended form, and FromUTF8 reads it as it is. NUL is left to FromUTF8 so
    // that an embedded one is handled exactly as it handles it.
    if (pf::text::IsWellFormedUtf8(utf8, false))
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
        // "Ann" gives 1 | (3 << 1) = 7, stored as 07 41 6E 6E; Bytes gets the length back as (7 >>
        // 1) & 7 = 3.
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
    // Freed after the copy, since the bytes passed in may lie in this field's own block.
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
    // Counts characters by skipping continuation bytes (10xxxxxx): "Åsa" is C3 85 73 61, where 85
    // is skipped, giving 3.
    for (char b : Bytes())
        count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    return count;
}

wxString CPersonText::Get() const {
    return wxString(pf::text::DecodeUtf8Extended(Bytes()));
}

std::ostream& operator<<(std::ostream& out, const CPersonText& text) {
    return out << text.Get().utf8_string();
}
