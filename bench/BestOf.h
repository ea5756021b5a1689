#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The median and the spread of a run of figures (at least one).
struct Spread {
    double median, low, high;
};

inline Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

template <typename Work> double SecondsOf(Work& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A step and its anchor, measured in turn for a number of rounds, so that a slow moment of
// a shared machine falls on both alike.
struct Paired {
    Spread step, anchor;
    double Ratio() const { return step.median / anchor.median; }
};

// The same with `prepare` run, untimed, before each step and each anchor: to start every
// round from the same state of the machine (HostMemory.h).
template <typename Step, typename Anchor, typename Prepare>
Paired Alternating(int rounds, Step step, Anchor anchor, Prepare prepare)
{
    std::vector<double> steps, anchors;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        steps.push_back(SecondsOf(step));
        prepare();
        anchors.push_back(SecondsOf(anchor));
    }
    return {SpreadOf(steps), SpreadOf(anchors)};
}

template <typename Step, typename Anchor> Paired Alternating(int rounds, Step step, Anchor anchor)
{
    return Alternating(rounds, step, anchor, [] {});
}

// "0.123 s (0.100-0.140)": a median and its spread.
inline std::string InSeconds(const Spread& spread)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s (%.3f-%.3f)", spread.median, spread.low, spread.high);
    return text;
}

// Starts this benchmark program anew with the arguments (already quoted for the shell) and
// answers what it printed: exec, not fork, so that the measuring process has no memory of
// its own to reuse and inherits none, as the program has when it starts.
inline std::string OutputOfFreshSelf(const std::string& arguments)
{
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* child = ::popen(("'" + self + "' " + arguments).c_str(), "r");
    if (!child)
        return {};
    std::string said;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, child)) > 0;)
        said.append(chunk, got);
    ::pclose(child);
    return said;
}
