/*
 * Replaces the global operator new and delete with forms over malloc and free, and adds up the
 * requested bytes while metering is set. The forms of new go through allocate() or
 * allocateAligned(), which count before they allocate, and the throwing ones pass the result to
 * orThrow(). The totals are atomics shared by all threads, so an AllocationMeter object holds
 * nothing itself: it resets them, switches counting on, and switches it off when destroyed.
 */
#include "AllocationMeter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace dovrel::test {

namespace {

// These are constant-initialized, so they are ready even for allocations made by other static
// initializers.
std::atomic<bool> metering{false};
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> totalRequested{0};

// Must not allocate, as that would re-enter operator new.
void count(std::size_t size) {
    if (!metering.load(std::memory_order_relaxed)) {
        return;
    }
    // Deletes subtract nothing, so this is the sum of requests, not the memory in use.
    totalRequested += size;
    std::size_t largest = largestRequest.load();
    // A failed exchange reloads largest, so the loop ends once another thread has stored a value
    // at least as big.
    while (size > largest && !largestRequest.compare_exchange_weak(largest, size)) {
    }
}

void* allocate(std::size_t size) {
    count(size);
    // malloc(0) may return null, which orThrow() would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    count(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* orThrow(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

AllocationMeter::AllocationMeter() {
    // Both totals are cleared before counting starts, so no request counted for this meter is
    // wiped.
    largestRequest = 0;
    totalRequested = 0;
    metering = true;
}

AllocationMeter::~AllocationMeter() {
    metering = false;
}

std::size_t AllocationMeter::largest() const {
    return largestRequest;
}

std::size_t AllocationMeter::total() const {
    return totalRequested;
}

} // namespace dovrel::test

// Every form of the global operator new and delete, so that no block crosses to the sanitizers'
// own forms (which would take a free() of theirs for a mismatch).
void* operator new(std::size_t size) {
    return dovrel::test::orThrow(dovrel::test::allocate(size));
}
void* operator new[](std::size_t size) {
    return dovrel::test::orThrow(dovrel::test::allocate(size));
}
// The nothrow forms hand null back; an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return dovrel::test::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return dovrel::test::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return dovrel::test::orThrow(dovrel::test::allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return dovrel::test::orThrow(dovrel::test::allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return dovrel::test::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return dovrel::test::allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
// free() also takes blocks from aligned_alloc, so the alignment is not needed here.
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
