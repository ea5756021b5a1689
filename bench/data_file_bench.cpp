// Loading and saving the full-scale inventory against the plain baseline on the same
// machine in the same run: reading the file's bytes into memory, and writing them to a
// new file. The save and the plain write both put the file on the disk (fsync).
//
//   data_file_bench [FOLDER]    (default: a new folder under /tmp, removed afterwards)
//
// Targets: load within 5x the plain read, save within 3x the plain write, peak memory
// after loading at most 3x the file size, and the same file with the first account's
// character count damaged (claiming as many characters as the rest of the file could
// hold) peaking no higher than the sound one.

#include "InventoryGenerator.h"
#include "VantryArray.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kRounds = 5;

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Runs measure once in a fresh child process, so that every run starts as the program
// does: with no memory of its own to reuse. measure answers the seconds it timed; the
// best of kRounds runs counts.
double BestSecondsInFreshProcess(const std::function<double()>& measure)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            const double seconds = measure();
            (void)!::write(pipeFds[1], &seconds, sizeof seconds);
            std::_Exit(0);
        }
        ::close(pipeFds[1]);
        double seconds = 1e30;
        (void)!::read(pipeFds[0], &seconds, sizeof seconds);
        ::close(pipeFds[0]);
        ::waitpid(child, nullptr, 0);
        best = std::min(best, seconds);
    }
    return best;
}

// The file's bytes in a new buffer, left uninitialised so that the baseline pays for the
// memory it fills and for the reading, nothing else.
std::unique_ptr<char[]> ReadWhole(const std::string& path, size_t size)
{
    std::unique_ptr<char[]> bytes(new char[size]);
    const int fd = ::open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.get() + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return bytes;
}

void WriteWholeAndSync(const std::string& path, const char* bytes, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    ::fsync(fd);
    ::close(fd);
}

long ProcStatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

// The growth of the resident peak that loading causes, measured in a fresh child process
// so that nothing earlier in this run counts.
double PeakGrowthMegabytes(const std::string& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const long before = ProcStatusKilobytes("VmRSS:");
        VantryArray table;
        table.LoadData(path.c_str());
        const long peak = ProcStatusKilobytes("VmHWM:");
        const double grown = (peak - before) / 1024.0;
        (void)!::write(pipeFds[1], &grown, sizeof grown);
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    double grown = -1;
    (void)!::read(pipeFds[0], &grown, sizeof grown);
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return grown;
}

// A copy of the file whose first account claims as many characters as the bytes after its
// count could hold: each at least five bytes.
std::string WriteDamagedCopy(const std::string& path, const std::string& folder)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t nameLength = static_cast<unsigned char>(bytes[254]); // short account names
    const size_t countAt = 254 + 1 + nameLength;
    const std::uint32_t claim = static_cast<std::uint32_t>((bytes.size() - countAt - 4) / 5);
    for (int i = 0; i < 4; ++i)
        bytes[countAt + static_cast<size_t>(i)] = static_cast<char>(claim >> (8 * i));
    const std::string damaged = folder + "/damaged.dat";
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::printf("damaged copy: first account claims %u characters\n", claim);
    return damaged;
}

void Report(const char* what, double megabytes, double seconds, double baselineSeconds,
            double target)
{
    const double ratio = seconds / baselineSeconds;
    std::printf(
        "%-6s %8.3f s %8.1f MB/s   baseline %8.3f s %8.1f MB/s   ratio %5.2f (target <= %.0f) %s\n",
        what, seconds, megabytes / seconds, baselineSeconds, megabytes / baselineSeconds, ratio,
        target, ratio <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    const bool ownFolder = argc < 2;
    std::string folder = ownFolder ? "/tmp/hoard-bench-XXXXXX" : argv[1];
    if (ownFolder && !::mkdtemp(folder.data()))
        return 1;
    const std::string path = folder + "/vantry.dat";
    const std::string plainPath = folder + "/plain.dat";

    std::printf("generating the full-scale inventory...\n");
    long long items = 0;
    {
        VantryArray table;
        items = GenerateInventory(table, InventoryShape{});
        if (!table.SaveData(path.c_str()))
            return 1;
    }
    const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
    const std::unique_ptr<char[]> bytes = ReadWhole(path, size);
    const double megabytes = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("%lld items, file %.1f MB, best of %d runs, each in a fresh process\n", items,
                megabytes, kRounds);

    const double plainRead =
        BestSecondsInFreshProcess([&] { return SecondsOf([&] { ReadWhole(path, size); }); });
    const double load = BestSecondsInFreshProcess([&] {
        VantryArray table; // timed without its destruction
        return SecondsOf([&] { table.LoadData(path.c_str()); });
    });
    Report("load", megabytes, load, plainRead, 5);

    const double plainWrite = BestSecondsInFreshProcess(
        [&] { return SecondsOf([&] { WriteWholeAndSync(plainPath, bytes.get(), size); }); });
    VantryArray loaded;
    loaded.LoadData(path.c_str());
    const double save = BestSecondsInFreshProcess(
        [&] { return SecondsOf([&] { loaded.SaveData(path.c_str()); }); });
    Report("save", megabytes, save, plainWrite, 3);

    const double peak = PeakGrowthMegabytes(path);
    std::printf("memory: peak growth while loading %.1f MB = %.2f x the file (target <= 3) %s\n",
                peak, peak / megabytes, peak / megabytes <= 3 ? "met" : "MISSED");
    const double damagedPeak = PeakGrowthMegabytes(WriteDamagedCopy(path, folder));
    std::printf("memory: damaged count, peak growth %.1f MB = %.2f x the sound load's "
                "(target <= 1) %s\n",
                damagedPeak, damagedPeak / peak, damagedPeak <= peak ? "met" : "MISSED");

    if (ownFolder)
        std::filesystem::remove_all(folder);
    return 0;
}
