/*
 * Maps id bytes to numbers in one open-addressed array, probed slot by slot from a home position
 * and wrapping at the end. Lookup and insertion share the same search, which ends at the id or at
 * the first empty slot. Ids over eight bytes lie in a separate string that only grows, and their
 * slot holds an offset into it.
 */
#include "gedcom/GedcomIdTable.h"

#include <algorithm>
#include <cstring>
#include <functional>

uint64_t GedcomIdTable::Hash(std::string_view id) {
    return std::hash<std::string_view>{}(id);
}

uint32_t GedcomIdTable::Check(uint64_t hash, size_t length) {
    // The low byte holds the length, 0 to 8, or 0xFF for a longer id; the upper 24 bits come from
    // the hash.
    return (static_cast<uint32_t>(hash) & ~kLongId) |
           (length <= kInline ? static_cast<uint32_t>(length) : kLongId);
}

size_t GedcomIdTable::Home(uint64_t hash) const {
    // The hash's high half scaled to the number of slots, which need not be a power of two.
    return static_cast<size_t>(((hash >> 32) * static_cast<uint64_t>(m_slots.size())) >> 32);
}

std::string_view GedcomIdTable::Key(const Slot& slot) const {
    if ((slot.check & kLongId) != kLongId)
        return std::string_view(slot.text, slot.check & kLongId);
    uint64_t offset, length;
    std::memcpy(&offset, slot.text, sizeof offset);
    std::memcpy(&length, m_long.data() + offset, sizeof length);
    return std::string_view(m_long).substr(offset + sizeof length, length);
}

size_t GedcomIdTable::Locate(std::string_view id, uint64_t hash) const {
    const uint32_t check = Check(hash, id.size());
    const size_t size = m_slots.size();
    // Ends only because an empty slot always remains, which the growth test in Insert ensures.
    for (size_t i = Home(hash);; i = i + 1 == size ? 0 : i + 1) {
        const Slot& slot = m_slots[i];
        if (slot.number == 0)
            return i;
        if (slot.check != check)
            continue;
        if (id.size() <= kInline ? id.empty() || std::memcmp(slot.text, id.data(), id.size()) == 0
                                 : Key(slot) == id)
            return i;
    }
}

int GedcomIdTable::Find(std::string_view id) const {
    // Before the first insertion there may be no slots at all, and Locate would index into
    // nothing.
    if (m_count == 0)
        return -1;
    const Slot& slot = m_slots[Locate(id, Hash(id))];
    return slot.number != 0 ? slot.number : -1;
}

int GedcomIdTable::Insert(std::string_view id, int number) {
    // Must precede Locate, since growing moves the slots. With 16 slots the 12th id still fits (48
    // > 48 is false); the 13th doubles them to 32.
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        Rehash(std::max<size_t>(16, m_slots.size() * 2));
    const uint64_t hash = Hash(id);
    Slot& slot = m_slots[Locate(id, hash)];
    if (slot.number != 0)
        return slot.number;
    slot.check = Check(hash, id.size());
    slot.number = number;
    if (id.size() <= kInline) {
        // An empty id may come as a view of nothing at all.
        if (!id.empty())
            std::memcpy(slot.text, id.data(), id.size());
    } else {
        const uint64_t offset = m_long.size(), length = id.size();
        m_long.append(reinterpret_cast<const char*>(&length), sizeof length);
        m_long.append(id);
        std::memcpy(slot.text, &offset, sizeof offset);
    }
    ++m_count;
    return number;
}

void GedcomIdTable::Reserve(size_t count) {
    // Up to two in three in use once they are all in.
    const size_t slots = count + count / 2 + 16;
    if (slots > m_slots.size())
        Rehash(slots);
}

void GedcomIdTable::Rehash(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const size_t size = m_slots.size();
    for (const Slot& slot : old) {
        if (slot.number == 0)
            continue;
        // The ids are distinct, so the first empty slot will do without comparing. Offsets into
        // m_long stay valid because it is left untouched.
        size_t i = Home(Hash(Key(slot)));
        while (m_slots[i].number != 0)
            i = i + 1 == size ? 0 : i + 1;
        m_slots[i] = slot;
    }
}
