#pragma once
// The persons' or families' ids of a GEDCOM file and the numbers the import gives them. A large file holds
// hundreds of thousands of them and names each several times, and every name is looked up: the table is
// one array of small slots that hold a check of the id's hash and length, its number and a short id in
// place, so a lookup mostly reads one cache line where a node-based map followed a bucket to a node of its
// own. The slots are few bytes and three in four may be in use: fresh memory costs the import more than a
// slightly longer search. Ids are compared as the bytes they are (the extended UTF-8 form, equal exactly
// when the texts are).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GedcomIdTable {
public:
    // Room for this many ids before the table grows.
    void Reserve(size_t count);
    // The id's number; -1 when it has none.
    int Find(std::string_view id) const;
    // Gives the id `number` (above 0) unless it has one already; the number it has then.
    int Insert(std::string_view id, int number);
    size_t Size() const { return m_count; }

private:
    static constexpr size_t kInline = 8;
    static constexpr uint32_t kLongId = 0xFF;  // the length part of the check of an id beyond a slot
    struct Slot {
        uint32_t check = 0;       // the hash's low bits over the length, or kLongId
        int32_t number = 0;       // 0: the slot is empty
        char text[kInline] = {};  // an id this long or shorter; else where it is in m_long
    };
    static uint64_t Hash(std::string_view id);
    static uint32_t Check(uint64_t hash, size_t length);
    size_t Home(uint64_t hash) const;
    std::string_view Key(const Slot& slot) const;
    // The slot of the id, or the empty one where it would go.
    size_t Locate(std::string_view id, uint64_t hash) const;
    void Rehash(size_t slots);

    std::vector<Slot> m_slots;
    std::string m_long;  // the ids longer than a slot holds, each after its length (8 bytes)
    size_t m_count = 0;
};
