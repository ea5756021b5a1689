#include "ImportFuzzing.h"

#include "AccountsAhead.h"
#include "CsvInventoryReader.h"
#include "FormatTable.h"
#include "ImportFormats.h"
#include "ImportInput.h"
#include "JsonInventoryReader.h"
#include "MessageBox.h"
#include "VantryArray.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/allocator_interface.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

// An abort is what the fuzzer records as a failing input; unlike assert, this does not depend on
// NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Folder()
{
    static const std::string folder = [] {
        // mkdtemp writes the folder's name over the XXXXXX, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/hoard-import-fuzz-XXXXXX";
        Check(::mkdtemp(pattern) != nullptr);
        return std::string(pattern);
    }();
    return folder;
}

void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    // Buffered bytes may reach the file only in fclose, so its result counts too. An empty input
    // skips fwrite, as data may then be null.
    Check(out && (size == 0 || std::fwrite(data, 1, size, out) == size) && std::fclose(out) == 0);
}

// The heap's peak since the last reset, kept by the sanitizer's allocation hooks (which
// the threads that read ahead call too).
std::atomic<std::size_t> g_current{0}, g_peak{0};

void OnMalloc(const volatile void*, std::size_t size)
{
    const std::size_t now = g_current.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* pointer)
{
    const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(pointer));
    std::size_t now = g_current.load(std::memory_order_relaxed);
    while (!g_current.compare_exchange_weak(now, size < now ? now - size : 0,
                                            std::memory_order_relaxed)) {
    }
}

struct Reading {
    exchange::AccountList inventory;
    exchange::ImportProblems problems;
};

// Read with `ahead`, where given, as the threads that read ahead would read it.
Reading ReadInChunks(const std::string& path, const char* format, std::size_t chunkBytes,
                     const exchange::ReadAhead* ahead = nullptr)
{
    Reading reading;
    exchange::ImportInput input(chunkBytes);
    Check(input.Open(path));
    if (std::strcmp(format, "csv") == 0 && ahead)
        exchange::ReadCsvInventory(input, reading.inventory, reading.problems, {}, *ahead);
    else if (std::strcmp(format, "csv") == 0)
        exchange::ReadCsvInventory(input, reading.inventory, reading.problems);
    else if (ahead)
        exchange::ReadJsonInventory(input, reading.inventory, reading.problems, {}, *ahead);
    else
        exchange::ReadJsonInventory(input, reading.inventory, reading.problems);
    return reading;
}

bool Same(const Reading& a, const Reading& b)
{
    // Sizes are compared before elements at each level, so an index valid in a is valid in b as
    // well.
    if (a.problems.Listed() != b.problems.Listed() ||
        a.problems.NotListed() != b.problems.NotListed() ||
        a.inventory.size() != b.inventory.size())
        return false;
    for (std::size_t i = 0; i < a.inventory.size(); ++i) {
        const exchange::AcctIn& x = a.inventory[i];
        const exchange::AcctIn& y = b.inventory[i];
        if (x.name != y.name || x.characters.size() != y.characters.size())
            return false;
        for (std::size_t c = 0; c < x.characters.size(); ++c) {
            const exchange::CharIn& p = x.characters[c];
            const exchange::CharIn& q = y.characters[c];
            if (p.name != q.name || p.items.size() != q.items.size())
                return false;
            for (std::size_t k = 0; k < p.items.size(); ++k) {
                if (p.items[k].name != q.items[k].name ||
                    p.items[k].description != q.items[k].description)
                    return false;
            }
        }
    }
    return true;
}

// What the records read hold: their texts and a generous allowance for each.
std::size_t RecordBytes(const Reading& reading)
{
    constexpr std::size_t kPerRecord = 256;
    // One account "Al" with one character "Bob" and no items comes to 256 + 2 + 256 + 3 = 517
    // bytes.
    std::size_t bytes = 0;
    for (const exchange::AcctIn& acct : reading.inventory) {
        bytes += kPerRecord + acct.name.size();
        for (const exchange::CharIn& holder : acct.characters) {
            bytes += kPerRecord + holder.name.size();
            for (const exchange::ItemIn& item : holder.items)
                bytes += kPerRecord + item.name.size() + item.description.size();
        }
    }
    for (const std::string& problem : reading.problems.Listed())
        bytes += problem.size();
    return bytes;
}

// Imports the file and exports what it built; empty when it was refused.
std::string ImportThenExport(const std::string& path, const char* format)
{
    exchange::ImportedInventory imported;
    exchange::ImportProblems problems;
    if (!imported.Read(path, format, problems))
        return {};
    VantryArray table;
    // Read may refuse the input, but what it accepted has to build and export: a failure from here
    // on aborts.
    Check(imported.Build(table, problems));
    std::ostringstream out;
    Check(exchange::WriteInventory(table, format, out));
    return out.str();
}

} // namespace

int FuzzImport(const std::uint8_t* data, std::size_t size, const char* format)
{
    static const bool ready = [] {
        AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; });
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        return true;
    }();
    (void)ready;
    const std::string input = Folder() + "/input";
    WriteFile(input, data, size);

    g_peak = g_current.load();
    const std::size_t before = g_current;
    const Reading whole = ReadInChunks(input, format, exchange::ImportInput::kChunkBytes);
    Check(g_peak - before <= 2 * exchange::ImportInput::kChunkBytes + 4 * RecordBytes(whole));
    // Tiny chunks for small inputs, where the fuzzer spends most of its time; larger ones
    // for the rest, which would otherwise take a system call every few bytes.
    Check(Same(whole, ReadInChunks(input, format, size <= 16384 ? 3 : 4093)));
    // Read ahead in slices of a few bytes, each account in its own where it can be.
    const exchange::ReadAhead ahead{2, 16, 0};
    Check(Same(whole, ReadInChunks(input, format, exchange::ImportInput::kChunkBytes, &ahead)));

    const std::string exported = ImportThenExport(input, format);
    if (exported.empty())
        return 0;
    const std::string again = Folder() + "/exported";
    WriteFile(again, exported.data(), exported.size());
    Check(ImportThenExport(again, format) == exported);
    return 0;
}
