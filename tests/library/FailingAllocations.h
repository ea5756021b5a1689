#pragma once

// The global operator new of this test program counts allocations and, when armed, fails
// exactly one of them by throwing std::bad_alloc.
namespace failing_allocations
{

// Arms the n-th allocation from now (1 = the next one) to fail.
void FailNth(long n);
// Disarms; answers whether the armed allocation was reached (and failed).
bool Disarm();

} // namespace failing_allocations
