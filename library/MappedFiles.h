#pragma once

// Large data files mapped read-only, so that the texts of a load point into the file's
// cached pages instead of into fresh copies, internal to the library. Nothing but a loaded
// text refers to a mapping: it lives as long as any text in it, counted like the shared
// blocks (see TextBlocks.h).
//
// The texts must not change or vanish while the program holds them, whatever other
// programs do to the file. Each mapping therefore holds a read lease on its file: before
// anyone may open the file for writing or cut it short, the kernel tells the library's
// watcher thread and holds the other program back; the watcher puts a private copy in the
// mapping's place, at the same addresses, and only then lets the lease go. A file that
// cannot be leased (someone has it open for writing, the file system has no leases, the
// file belongs to another user) is not mapped: its texts are copied as before.

#include <cstdint>

namespace mappedfiles
{

// Files smaller than this are copied: mapping them saves little and costs a descriptor.
// (The fuzzer's build maps small files too, so that both ways of reading are fuzzed.)
#ifdef HOARD_SMALLEST_MAPPED
constexpr std::uint64_t kSmallestMapped = HOARD_SMALLEST_MAPPED;
#else
constexpr std::uint64_t kSmallestMapped = std::uint64_t{8} << 20;
#endif

// While a load places texts in a mapping, its count starts this high (the writer settles
// it), so that texts going before the load ends never bring it to zero.
constexpr std::int64_t kLoadersShare = std::int64_t{1} << 62;

// Maps the whole of the open file fd (opened for reading, bytes long, nothing read yet)
// under a lease; null when it cannot be had, and the caller copies the texts.
const char* Map(int fd, std::uint64_t bytes) noexcept;

// The load that mapped the file at start has read the bytes from there up to there: their
// pages leave the process (the file's cache keeps them) until a text in them is read, so
// that a load holds little more than its records.
void LetGoOfPages(const char* start, std::uint64_t from, std::uint64_t upTo) noexcept;

// One more text uses the mapping that holds bytes.
void Share(const char* bytes) noexcept;
// A text of the mapping that holds bytes goes; the mapping goes with the last.
void Release(const char* bytes) noexcept;
// The load that mapped the file at start placed texts in it and is done.
void Settle(const char* start, std::int64_t texts) noexcept;

} // namespace mappedfiles
