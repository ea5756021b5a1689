#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// Counted over every thread: work handed to a helper thread fails there too.
std::atomic<long> g_left{0}; // 0: unarmed
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size)
{
    long left = g_left.load();
    while (left > 0 && !g_left.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) {
        g_failed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocations
{

void FailNth(long n)
{
    g_failed = false;
    g_left = n;
}

bool Disarm()
{
    g_left = 0;
    return g_failed;
}

} // namespace failing_allocations

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
