#pragma once
// Counts the heap allocations made through operator new while `counting` is on. It replaces the global
// operator new and delete, so one file of a program includes it (a test or bench program's own).
#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocationCounter {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
} // namespace AllocationCounter

// GCC takes the free() in the replacement deletes below for a mismatch with this new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (AllocationCounter::counting.load(std::memory_order_relaxed))
        AllocationCounter::allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The same for types aligned beyond what malloc gives.
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (AllocationCounter::counting.load(std::memory_order_relaxed))
        AllocationCounter::allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
