#include "platform/xml/NodeHeap.h"

#include <cstdlib>
#include <cstring>
#include <libxml/xmlmemory.h>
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

// Never destroyed: the library frees blocks through the functions below until the process ends.
NodeHeap& Heap() {
    static NodeHeap* heap = new NodeHeap(kReservedBytes);
    return *heap;
}

thread_local int t_scopes = 0;

void* Allocate(size_t size) {
    if (t_scopes > 0)
        if (void* block = Heap().Allocate(size))
            return block;
    return std::malloc(size);
}

void Free(void* block) {
    NodeHeap& heap = Heap();
    if (heap.Owns(block))
        heap.Free(block);
    else
        std::free(block);
}

void* Reallocate(void* block, size_t size) {
    NodeHeap& heap = Heap();
    if (heap.Owns(block))
        return heap.Grow(block, size, Allocate);
    return block ? std::realloc(block, size) : Allocate(size);
}

char* Duplicate(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

NodeHeapScope::NodeHeapScope() {
    if (!kHeapInScopes)
        return;
    static const bool installed = [] {
        Heap();
        return xmlMemSetup(Free, Allocate, Reallocate, Duplicate) == 0;
    }();
    if (installed)
        ++t_scopes;
}

NodeHeapScope::~NodeHeapScope() {
    if (t_scopes > 0 && --t_scopes == 0)
        Heap().Trim();
}

const NodeHeap& NodeHeapScope::ProcessHeap() {
    return Heap();
}

}  // namespace pf::xml
