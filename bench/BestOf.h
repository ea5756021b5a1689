#pragma once

#include <algorithm>
#include <chrono>

// The shortest of three runs of work, in seconds: the run least disturbed by the rest of a
// shared machine.
template <typename Work> double BestSeconds(Work work)
{
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// What a benchmark line says about its target.
inline const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}
