/*
 * Keeps the texts of all records end to end in one malloc buffer, with a second array holding
 * where each ends, so a record begins where the one before it ends. Every change must keep both
 * arrays in step. Views handed out point into the text buffer, and growth, removal or clearing
 * makes them invalid.
 */
#include "gedcom/GedcomRecordLinks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

GedcomRecordLinks::~GedcomRecordLinks() {
    std::free(m_text);
    std::free(m_ends);
}

template <class T>
void GedcomRecordLinks::Grow(T*& buffer, size_t& capacity, size_t size, size_t count) {
    if (capacity - size >= count)
        return;
    // At least doubling keeps repeated appends cheap; the first block takes 4096 bytes or more.
    const size_t wanted = std::max({size + count, capacity * 2, size_t{4096} / sizeof(T)});
    void* grown = std::realloc(buffer, wanted * sizeof(T));
    // A failed realloc leaves the old block owned by the object, so the destructor still frees it.
    if (!grown)
        throw std::bad_alloc();
    buffer = static_cast<T*>(grown);
    capacity = wanted;
}

void GedcomRecordLinks::Add(std::string_view id) {
    // Both buffers grow before anything is written, so a failed allocation leaves the records
    // unchanged.
    Grow(m_ends, m_endsCapacity, m_records, 1);
    Grow(m_text, m_textCapacity, m_textSize, id.size());
    if (!id.empty())
        std::memcpy(m_text + m_textSize, id.data(), id.size());
    m_textSize += id.size();
    m_ends[m_records++] = m_textSize;
}

void GedcomRecordLinks::AppendLink(std::string_view id) {
    Grow(m_text, m_textCapacity, m_textSize, id.size() + 1);
    m_text[m_textSize] = '|';
    if (!id.empty())
        std::memcpy(m_text + m_textSize + 1, id.data(), id.size());
    m_textSize += id.size() + 1;
    // Needs at least one record: with none, the index would wrap around.
    m_ends[m_records - 1] = m_textSize;
}

void GedcomRecordLinks::resize(size_t count) {
    if (count < m_records) {
        m_records = count;
        m_textSize = count == 0 ? 0 : m_ends[count - 1];
        return;
    }
    Grow(m_ends, m_endsCapacity, m_records, count - m_records);
    // An added record ends where the text already ends, which makes it empty.
    std::fill(m_ends + m_records, m_ends + count, m_textSize);
    m_records = count;
}

void GedcomRecordLinks::Remove(const std::vector<size_t>& records) {
    size_t kept = 0, textKept = 0, begin = 0;
    auto left = records.begin();
    for (size_t record = 0; record < m_records; ++record) {
        // Read before the compaction below can overwrite this slot.
        const size_t end = m_ends[record];
        if (left != records.end() && *left == record) {
            ++left;
        } else {
            if (end > begin)
                std::memmove(m_text + textKept, m_text + begin, end - begin);
            textKept += end - begin;
            m_ends[kept++] = textKept;
        }
        begin = end;
    }
    m_records = kept;
    m_textSize = textKept;
}

void GedcomRecordLinks::CopyText(size_t record, size_t from) {
    // Rare: the texts after the record move by the difference.
    const std::string text((*this)[from]);
    const size_t begin = record == 0 ? 0 : m_ends[record - 1], end = m_ends[record];
    const size_t size = m_textSize - end + begin + text.size();
    Grow(m_text, m_textCapacity, m_textSize, size > m_textSize ? size - m_textSize : 0);
    if (m_textSize > end)
        std::memmove(m_text + begin + text.size(), m_text + end, m_textSize - end);
    if (!text.empty())
        std::memcpy(m_text + begin, text.data(), text.size());
    // Ends of 2, 5, 9 with six characters put into record 1 become 2, 8, 12.
    for (size_t k = record; k < m_records; ++k)
        m_ends[k] = m_ends[k] - end + begin + text.size();
    m_textSize = size;
}

void GedcomRecordLinks::clear() {
    std::free(m_text);
    std::free(m_ends);
    m_text = nullptr;
    m_ends = nullptr;
    m_textSize = m_textCapacity = m_records = m_endsCapacity = 0;
}
