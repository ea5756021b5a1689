#include "NullRecords.h"

#include <atomic>

namespace
{

// Only ever compared for equality; a table on another thread makes its arrays look once
// more, never less.
std::atomic<nullrecords::Generation> g_generation{0};

} // namespace

namespace nullrecords
{

void CountOne()
{
    g_generation.fetch_add(1, std::memory_order_relaxed);
}

Generation Current()
{
    return g_generation.load(std::memory_order_relaxed);
}

} // namespace nullrecords
