#include "gedcom/GedcomIdTable.h"

#include <cstring>
#include <functional>

uint64_t GedcomIdTable::Hash(std::string_view id) {
    const uint64_t hash = std::hash<std::string_view>{}(id);
    return hash != 0 ? hash : 1;
}

std::string_view GedcomIdTable::Key(const Slot& slot) const {
    if (slot.length <= kInline)
        return std::string_view(slot.text, slot.length);
    uint64_t offset;
    std::memcpy(&offset, slot.text, sizeof offset);
    return std::string_view(m_long).substr(offset, slot.length);
}

size_t GedcomIdTable::Locate(std::string_view id, uint64_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == 0 || (slot.hash == hash && Key(slot) == id))
            return i;
    }
}

int GedcomIdTable::Find(std::string_view id) const {
    if (m_count == 0)
        return -1;
    const Slot& slot = m_slots[Locate(id, Hash(id))];
    return slot.hash != 0 ? slot.number : -1;
}

int GedcomIdTable::Insert(std::string_view id, int number) {
    if ((m_count + 1) * 2 > m_slots.size())
        Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    const uint64_t hash = Hash(id);
    Slot& slot = m_slots[Locate(id, hash)];
    if (slot.hash != 0)
        return slot.number;
    slot.hash = hash;
    slot.number = number;
    slot.length = static_cast<uint32_t>(id.size());
    if (id.size() <= kInline) {
        // An empty id may come as a view of nothing at all.
        if (!id.empty())
            std::memcpy(slot.text, id.data(), id.size());
    } else {
        const uint64_t offset = m_long.size();
        m_long.append(id);
        std::memcpy(slot.text, &offset, sizeof offset);
    }
    ++m_count;
    return number;
}

void GedcomIdTable::Reserve(size_t count) {
    size_t slots = 16;
    while (slots < count * 2)
        slots *= 2;
    if (slots > m_slots.size())
        Rehash(slots);
}

void GedcomIdTable::Rehash(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
