#include "platform/xml/NodeHeap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <libxml/xmlmemory.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>

namespace pf::xml {

NodeHeap::NodeHeap(size_t reserve) {
    for (size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass)
        m_withRoom[sizeClass] = m_keptEmpty[sizeClass] = kNone;
    // The reservation is address space only (no access, no commit charge); a region is opened for use when
    // first taken. A system that limits address space gets a smaller range, or none.
    for (size_t bytes = reserve / kRegionBytes * kRegionBytes; bytes >= kRegionBytes; bytes /= 2) {
        void* range = mmap(nullptr, bytes + kRegionBytes, PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            continue;
        // Regions start on a multiple of their size, so a block's region is found by arithmetic alone.
        const auto start = reinterpret_cast<uintptr_t>(range);
        const uintptr_t aligned = (start + kRegionBytes - 1) / kRegionBytes * kRegionBytes;
        if (aligned > start)
            munmap(range, aligned - start);
        munmap(reinterpret_cast<void*>(aligned + bytes), start + kRegionBytes - aligned);
        m_base = aligned;
        m_reserved = bytes;
        return;
    }
}

void NodeHeap::SpinLock::Pause() {
    sched_yield();
}

NodeHeap::~NodeHeap() {
    if (m_reserved)
        munmap(reinterpret_cast<void*>(m_base), m_reserved);
}

void NodeHeap::LinkWithRoom(size_t sizeClass, int32_t index) {
    Region& region = m_regions[index];
    region.withRoom = true;
    region.previous = kNone;
    region.next = m_withRoom[sizeClass];
    if (region.next != kNone)
        m_regions[region.next].previous = index;
    m_withRoom[sizeClass] = index;
}

void NodeHeap::UnlinkWithRoom(size_t sizeClass, int32_t index) {
    Region& region = m_regions[index];
    if (region.previous != kNone)
        m_regions[region.previous].next = region.next;
    else
        m_withRoom[sizeClass] = region.next;
    if (region.next != kNone)
        m_regions[region.next].previous = region.previous;
    region.withRoom = false;
    region.previous = region.next = kNone;
}

int32_t NodeHeap::TakeRegion(uint32_t slotSize) {
    int32_t index = kNone;
    if (!m_emptyRegions.empty()) {
        index = m_emptyRegions.back();
        m_emptyRegions.pop_back();
    } else {
        if ((m_regions.size() + 1) * kRegionBytes > m_reserved)
            return kNone;
        // Regions are opened in address order, so the open part stays one mapping however many there are.
        if (mprotect(RegionStart(m_regions.size()), kRegionBytes, PROT_READ | PROT_WRITE) != 0)
            return kNone;
        index = static_cast<int32_t>(m_regions.size());
        m_regions.emplace_back();
    }
    Region& region = m_regions[index];
    region = Region();
    region.slotSize = slotSize;
    region.capacity = static_cast<uint32_t>(kRegionBytes / slotSize);
    ++m_regionsInUse;
    return index;
}

void* NodeHeap::Allocate(size_t size) {
    if (size > kLargestBlock || !m_reserved)
        return nullptr;
    const size_t sizeClass = size == 0 ? 0 : (size - 1) / 8;
    SpinLock lock(m_lock);
    int32_t index = m_withRoom[sizeClass];
    if (index == kNone) {
        index = TakeRegion(static_cast<uint32_t>((sizeClass + 1) * 8));
        if (index == kNone)
            return nullptr;
        LinkWithRoom(sizeClass, index);
    }
    Region& region = m_regions[index];
    void* block;
    if (region.freed) {
        block = region.freed;
        std::memcpy(&region.freed, block, sizeof(void*));
    } else {
        block = RegionStart(index) + static_cast<size_t>(region.fresh) * region.slotSize;
        ++region.fresh;
    }
    if (region.used++ == 0 && m_keptEmpty[sizeClass] == index)
        m_keptEmpty[sizeClass] = kNone;
    ++m_blocksInUse;
    if (!region.freed && region.fresh == region.capacity)
        UnlinkWithRoom(sizeClass, index);
    return block;
}

void NodeHeap::Free(void* block) {
    const auto index = static_cast<int32_t>(RegionOf(block));
    SpinLock lock(m_lock);
    Region& region = m_regions[index];
    const size_t sizeClass = region.slotSize / 8 - 1;
    --m_blocksInUse;
    std::memcpy(block, &region.freed, sizeof(void*));
    region.freed = block;
    if (!region.withRoom)
        LinkWithRoom(sizeClass, index);
    if (--region.used == 0) {
        if (m_keptEmpty[sizeClass] == kNone)
            m_keptEmpty[sizeClass] = index;
        else
            GiveBack(sizeClass, index);
    }
}

void NodeHeap::GiveBack(size_t sizeClass, int32_t index) {
    // The region's pages go back to the system; it stays open and is taken again before a new one.
    UnlinkWithRoom(sizeClass, index);
    madvise(RegionStart(index), kRegionBytes, MADV_DONTNEED);
    m_regions[index] = Region();
    m_emptyRegions.push_back(index);
    --m_regionsInUse;
}

void NodeHeap::Trim() {
    SpinLock lock(m_lock);
    for (size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass) {
        if (m_keptEmpty[sizeClass] != kNone)
            GiveBack(sizeClass, m_keptEmpty[sizeClass]);
        m_keptEmpty[sizeClass] = kNone;
    }
}

size_t NodeHeap::SlotSize(const void* block) const {
    SpinLock lock(m_lock);
    return m_regions[RegionOf(block)].slotSize;
}

void* NodeHeap::Grow(void* block, size_t size, void* (*allocate)(size_t)) {
    const size_t slot = SlotSize(block);
    if (size <= slot)
        return block;
    void* moved = allocate(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, slot);
    Free(block);
    return moved;
}

size_t NodeHeap::RegionsInUse() const {
    SpinLock lock(m_lock);
    return m_regionsInUse;
}

size_t NodeHeap::BlocksInUse() const {
    SpinLock lock(m_lock);
    return m_blocksInUse;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapInScopes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapInScopes = false;
#else
constexpr bool kHeapInScopes = true;
#endif
#else
constexpr bool kHeapInScopes = true;
#endif

// Address space only: the two trees of a report of a very large database stay far below it.
constexpr size_t kReservedBytes = size_t{64} << 30;

// Made by the first scope, never destroyed: the library frees blocks through the functions below until the
// process ends. Without a scope (a sanitizer build) there is none, and every block is the general
// allocator's.
std::atomic<NodeHeap*> g_heap{nullptr};

NodeHeap& Heap() {
    static NodeHeap* heap = [] {
        auto* made = new NodeHeap(kReservedBytes);
        g_heap.store(made);
        return made;
    }();
    return *heap;
}

thread_local int t_scopes = 0;
thread_local MemoryMeter* t_meter = nullptr;

NodeHeap* HeapOf(const void* block) {
    NodeHeap* heap = g_heap.load(std::memory_order_relaxed);
    return heap && heap->Owns(block) ? heap : nullptr;
}

size_t SizeOf(void* block) {
    if (!block)
        return 0;
    if (NodeHeap* heap = HeapOf(block))
        return heap->SlotSize(block);
    return malloc_usable_size(block);
}

void* Allocate(size_t size) {
    void* block = nullptr;
    if (t_scopes > 0)
        block = Heap().Allocate(size);
    if (!block)
        block = std::malloc(size);
    if (t_meter && block)
        t_meter->Count(static_cast<long long>(SizeOf(block)));
    return block;
}

void Free(void* block) {
    if (t_meter && block)
        t_meter->Count(-static_cast<long long>(SizeOf(block)));
    if (NodeHeap* heap = HeapOf(block))
        heap->Free(block);
    else
        std::free(block);
}

void* Reallocate(void* block, size_t size) {
    if (!block)
        return Allocate(size);
    const long long before = t_meter ? static_cast<long long>(SizeOf(block)) : 0;
    if (NodeHeap* heap = HeapOf(block)) {
        // Grown in place within its slot, or moved to a block Allocate counted and the old slot freed here.
        void* grown = heap->Grow(block, size, Allocate);
        if (t_meter && grown && grown != block)
            t_meter->Count(-before);
        return grown;
    }
    void* grown = std::realloc(block, size);
    if (t_meter && grown)
        t_meter->Count(static_cast<long long>(SizeOf(grown)) - before);
    return grown;
}

char* Duplicate(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

// The library's allocation functions routed through the ones above, for the rest of the process; blocks
// allocated before stay valid, since whatever is not the heap's goes to the general allocator.
bool InstallAllocationFunctions() {
    static const bool installed = xmlMemSetup(Free, Allocate, Reallocate, Duplicate) == 0;
    return installed;
}

}  // namespace

NodeHeapScope::NodeHeapScope() {
    if (!kHeapInScopes)
        return;
    Heap();
    if (InstallAllocationFunctions())
        ++t_scopes;
}

NodeHeapScope::~NodeHeapScope() {
    if (t_scopes > 0 && --t_scopes == 0)
        Heap().Trim();
}

MemoryMeter::MemoryMeter() {
    if (InstallAllocationFunctions() && !t_meter)
        t_meter = this;
}

MemoryMeter::~MemoryMeter() {
    if (t_meter == this)
        t_meter = nullptr;
}

void MemoryMeter::Count(long long bytes) {
    m_held += bytes;
    if (m_held > m_peak)
        m_peak = m_held;
    if (m_bound > 0 && m_held > m_bound)
        m_passed.store(true, std::memory_order_relaxed);
}

const NodeHeap& NodeHeapScope::ProcessHeap() {
    return Heap();
}

}  // namespace pf::xml
