#pragma once
// A heap for the XML library's small blocks: element, text and attribute records, and the short strings
// they hold. A report of a whole database keeps two trees of tens of millions of such blocks alive at once
// (its document and the stylesheet's result), and the general allocator rounds each up with a header of
// its own: 128 bytes for a 120-byte node, 112 for a 96-byte attribute, 32 for a 5-byte text. Here a block
// takes a slot of its size rounded up to 8 bytes, in regions that each hold slots of one size, so a slot
// needs no header: its region says its size.
//
// The regions are carved out of one address range reserved up front (taking no memory until a region is
// first used), so telling a block of this heap from one of the general allocator is a comparison with the
// range's bounds. A region whose last block is freed gives its memory back to the system (all but one a
// size, which Trim gives back: the last scope on a thread does).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf::xml {

class NodeHeap {
public:
    // Blocks larger than this are left to the general allocator.
    static constexpr size_t kLargestBlock = 128;
    static constexpr size_t kRegionBytes = size_t{1} << 20;

    // Reserves up to `reserve` bytes of address space (less when the system refuses that much; nothing when
    // it refuses a region's worth).
    explicit NodeHeap(size_t reserve);
    ~NodeHeap();
    NodeHeap(const NodeHeap&) = delete;
    NodeHeap& operator=(const NodeHeap&) = delete;

    // A slot for size bytes (aligned to 8); null when the size is over kLargestBlock or the range is used
    // up, and the caller takes the block from the general allocator.
    void* Allocate(size_t size);
    // Whether the block is one of this heap's; thread-safe without a lock.
    bool Owns(const void* block) const {
        const auto address = reinterpret_cast<uintptr_t>(block);
        return address - m_base < m_reserved;
    }
    // Frees a block of this heap (Owns).
    void Free(void* block);
    // The size of the slot of a block of this heap: what it may grow to in place.
    size_t SlotSize(const void* block) const;
    // A block of this heap with room for size bytes: the block itself while its slot is large enough, else
    // a copy of it in a block from `allocate`, the old one freed. Null, the block kept, when allocate gives
    // none.
    void* Grow(void* block, size_t size, void* (*allocate)(size_t));

    // Gives back the memory of the regions kept empty (one a size at most, so that a block allocated and
    // freed over and over does not take and give back a region each time).
    void Trim();

    // Regions that hold memory (blocks, or kept empty), each kRegionBytes of address space.
    size_t RegionsInUse() const;
    size_t BlocksInUse() const;

private:
    static constexpr size_t kClasses = kLargestBlock / 8;
    static constexpr int32_t kNone = -1;

    struct Region {
        uint32_t slotSize = 0;  // 0: empty, on the list of empty regions
        uint32_t used = 0;      // blocks handed out and not freed
        uint32_t fresh = 0;     // slots never handed out yet start at this one
        uint32_t capacity = 0;
        void* freed = nullptr;  // the freed slots, each holding the next one's address
        // The region's place on its size's list of regions with room.
        int32_t previous = kNone;
        int32_t next = kNone;
        bool withRoom = false;
    };

    char* RegionStart(size_t index) const { return reinterpret_cast<char*>(m_base + index * kRegionBytes); }
    size_t RegionOf(const void* block) const {
        return (reinterpret_cast<uintptr_t>(block) - m_base) / kRegionBytes;
    }
    int32_t TakeRegion(uint32_t slotSize);
    void LinkWithRoom(size_t sizeClass, int32_t index);
    void UnlinkWithRoom(size_t sizeClass, int32_t index);
    void GiveBack(size_t sizeClass, int32_t index);

    // Held for a handful of instructions at a time, by one thread nearly always: a mutex's lock and unlock
    // took a tenth of a report's time in its profile.
    class SpinLock {
    public:
        explicit SpinLock(std::atomic<bool>& flag) : m_flag(flag) {
            while (m_flag.exchange(true, std::memory_order_acquire))
                while (m_flag.load(std::memory_order_relaxed))
                    Pause();
        }
        ~SpinLock() { m_flag.store(false, std::memory_order_release); }
        SpinLock(const SpinLock&) = delete;
        SpinLock& operator=(const SpinLock&) = delete;

    private:
        static void Pause();
        std::atomic<bool>& m_flag;
    };

    uintptr_t m_base = 0;
    size_t m_reserved = 0;  // 0: nothing reserved, and nothing is owned
    mutable std::atomic<bool> m_lock{false};
    std::vector<Region> m_regions;        // every region ever used, by index from the base
    std::vector<int32_t> m_emptyRegions;  // used before, memory given back
    int32_t m_withRoom[kClasses];         // per size, the first region with a free slot
    int32_t m_keptEmpty[kClasses];        // per size, a region with no blocks whose memory is kept
    size_t m_regionsInUse = 0;
    size_t m_blocksInUse = 0;
};

// While one lives on a thread, the XML library's blocks of up to NodeHeap::kLargestBlock bytes allocated on
// that thread come from the process's node heap; elsewhere and otherwise the library allocates as before.
// The first scope routes the library's allocation functions through the heap for the rest of the process
// (a block may be freed on any thread, in or out of a scope, long after): they tell the heap's blocks by
// address and hand all others to the general allocator, so blocks allocated before stay valid.
//
// In a build with the address sanitizer a scope does nothing: the sanitizer sees only the general
// allocator's blocks, so a leaked or reused node inside a region would go unseen, and a block of the
// general allocator that only a region points to would be reported as leaked.
class NodeHeapScope {
public:
    NodeHeapScope();
    ~NodeHeapScope();
    NodeHeapScope(const NodeHeapScope&) = delete;
    NodeHeapScope& operator=(const NodeHeapScope&) = delete;

    // The process's heap (for figures: its regions in use).
    static const NodeHeap& ProcessHeap();
};

// Counts the memory the XML library takes on this thread while the meter lives (blocks allocated less
// blocks freed here, each at the size the allocator gave it): what one transformation holds of its result,
// its variables and its node sets, whatever else the process does meanwhile. Blocks of another thread are
// not counted, and freeing a block allocated before the meter counts down. Like the node heap it routes the
// library's allocation functions for the rest of the process; one meter a thread counts, a second one on
// the same thread counts nothing.
class MemoryMeter {
public:
    MemoryMeter();
    ~MemoryMeter();
    MemoryMeter(const MemoryMeter&) = delete;
    MemoryMeter& operator=(const MemoryMeter&) = delete;

    // Above 0: Passed turns true once more than that many bytes are held, and stays true.
    void SetBound(long long bytes) { m_bound = bytes; }
    // Read from any thread.
    bool Passed() const { return m_passed.load(std::memory_order_relaxed); }
    long long Held() const { return m_held; }
    long long Peak() const { return m_peak; }

    // The allocation functions' count.
    void Count(long long bytes);

private:
    long long m_held = 0;
    long long m_peak = 0;
    long long m_bound = 0;
    std::atomic<bool> m_passed{false};
};

}  // namespace pf::xml
