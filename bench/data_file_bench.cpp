// Loading, saving, starting and leaving at full scale (2,088,960 items), each measured in a
// fresh process and set against anchors measured in the same run, alternating, round after
// round; every line gives the median and the spread (lowest-highest) of the rounds.
//
//   LoadData               <= 2 x   reading the file into one fresh buffer on huge pages
//                                   and walking every count and length prefix
//                          <= 1.2 x the same with an ordinary malloc buffer
//                          <= 5 x   a streaming parse (64 KiB buffer, no records built)
//   peak memory after load <= 1.5 x the file size
//   SaveData               <= 1.5 x one write of the same bytes and fsync
//   start-up to the window <= 3 x   start-up in an empty folder (the real program, off screen)
//   leaving, after Exit    <= 0.2 s
//
//   data_file_bench [FOLDER] [ROUNDS] [SHAPE]
//     FOLDER  default: a new folder under /tmp, removed afterwards
//     ROUNDS  default 5
//     SHAPE   accounts x characters x items, default 255x64x128; ten times the items is
//             255x64x1280, ten times the characters 255x640x128, one character 1x1x2000000
//
// A damaged copy (the first account claiming as many characters as the rest of the file
// could hold) must peak no higher than the sound file.
//
// Every measuring process starts right after this one touched and gave back the memory it
// may take (HostMemory.h): on a virtual machine that hands idle memory to its host, which
// pages a process gets would decide its time otherwise. LoadData and its anchor are also
// measured after the host took the memory back, and shown beside.

#include "BestOf.h"
#include "HostMemory.h"
#include "InventoryGenerator.h"
#include "VantryArray.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

int g_rounds = 5;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// What a measuring process may take at most, the file's pages written included: a load
// (1.5 x the file) and a save's new file beside it.
size_t g_memoryPerProcess = 0;

// How a measuring process finds the memory it takes.
enum class Memory {
    Held,     // what the process before it gave back, as on a machine of its own
    GivenBack // memory this virtual machine's host took back, left idle for seconds
};

// Either way the same memory was touched and given back last, whatever ran before: which
// pages the kernel hands out first depends on what was freed, and how.
void PrepareMemory(Memory memory)
{
    TouchAndGiveBack(g_memoryPerProcess);
    if (memory == Memory::GivenBack)
        ::sleep(kSecondsForTheHostToTakeMemoryBack);
}

// One measurement in a freshly started process of this program; -1 when it failed.
double InFreshProcess(const std::string& kind, const std::string& path,
                      Memory memory = Memory::Held)
{
    PrepareMemory(memory);
    double figure = -1;
    if (std::sscanf(OutputOfFreshSelf("--measure " + kind + " '" + path + "'").c_str(), "%lf",
                    &figure) != 1)
        return -1;
    return figure;
}

// A fresh buffer of size bytes, left untouched: from malloc, or mapped and marked for huge
// pages.
struct Buffer {
    char* bytes = nullptr;
    size_t size = 0;
    bool mapped = false;
    Buffer(size_t bytesWanted, bool hugePages) : size(bytesWanted), mapped(hugePages)
    {
        if (!hugePages) {
            bytes = static_cast<char*>(std::malloc(size));
            return;
        }
        void* at =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bytes = at == MAP_FAILED ? nullptr : static_cast<char*>(at);
        if (bytes)
            ::madvise(bytes, size, MADV_HUGEPAGE);
    }
    ~Buffer()
    {
        if (mapped && bytes)
            ::munmap(bytes, size);
        else
            std::free(bytes);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// The file's bytes in a new buffer, left uninitialised so that the baseline pays for the
// memory it fills and for the reading, nothing else.
std::unique_ptr<Buffer> ReadWhole(const std::string& path, size_t size, bool hugePages = false)
{
    auto buffer = std::make_unique<Buffer>(size, hugePages);
    char* const bytes = buffer->bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return buffer;
}

// The data file's structure walked over bytes: every length prefix and count read, every
// text skipped, nothing built. Answers the items seen. The bytes come from next(n), which
// answers a pointer to n bytes or null at the end.
template <typename Next> long long WalkFile(Next next)
{
    const auto text = [&] {
        const unsigned char* p = next(1);
        if (!p)
            return false;
        std::uint32_t length = p[0];
        if (length == 0xFF) {
            p = next(2);
            length = static_cast<std::uint32_t>(p[0] | p[1] << 8);
            if (length == 0xFFFF) {
                p = next(4);
                std::memcpy(&length, p, 4);
            }
        }
        return length == 0 || next(length) != nullptr;
    };
    const auto count = [&] {
        std::int32_t value = 0;
        if (const unsigned char* p = next(4))
            std::memcpy(&value, p, 4);
        return value;
    };
    long long items = 0;
    text();
    const int accounts = count();
    for (int a = 0; a < accounts; ++a) {
        text();
        const int chars = count();
        for (int c = 0; c < chars; ++c) {
            text();
            const int held = count();
            for (int i = 0; i < held; ++i) {
                text();
                text();
            }
            items += held;
        }
    }
    return items;
}

// Anchor: the whole file read into one buffer, then walked.
long long ReadWholeAndWalk(const std::string& path, size_t size, bool hugePages = false)
{
    const std::unique_ptr<Buffer> bytes = ReadWhole(path, size, hugePages);
    const auto* at = reinterpret_cast<const unsigned char*>(bytes->bytes);
    const unsigned char* const end = at + size;
    return WalkFile([&](size_t n) -> const unsigned char* {
        if (static_cast<size_t>(end - at) < n)
            return nullptr;
        const unsigned char* p = at;
        at += n;
        return p;
    });
}

// Anchor: the file walked through a 64 KiB buffer refilled by read(), as a streaming
// parser reads it.
long long StreamAndWalk(const std::string& path)
{
    constexpr size_t kBuffer = 64 * 1024;
    std::vector<unsigned char> buffer(kBuffer);
    std::string large; // a text longer than the buffer
    const int fd = ::open(path.c_str(), O_RDONLY);
    size_t at = 0, end = 0;
    const long long items = WalkFile([&](size_t n) -> const unsigned char* {
        if (end - at < n) {
            std::memmove(buffer.data(), buffer.data() + at, end - at);
            end -= at;
            at = 0;
            if (n > buffer.size())
                buffer.resize(n);
            while (end < n) {
                const ssize_t got = ::read(fd, buffer.data() + end, buffer.size() - end);
                if (got <= 0)
                    return nullptr;
                end += static_cast<size_t>(got);
            }
        }
        const unsigned char* p = buffer.data() + at;
        at += n;
        return p;
    });
    ::close(fd);
    return items;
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

struct Figures {
    std::vector<double> values;
    double Median() const { return values.empty() ? 0 : SpreadOf(values).median; }
};

void Line(const char* what, const Figures& figures, const char* unit)
{
    const Spread spread = SpreadOf(figures.values);
    std::printf("  %-34s median %8.3f %s   spread %8.3f - %8.3f\n", what, spread.median, unit,
                spread.low, spread.high);
}

void Ratio(const char* what, double value, double anchor, double target)
{
    const double ratio = value / anchor;
    std::printf("  %-52s ratio %5.2f (target <= %.1f) %s\n", what, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

#ifdef STARTUP_PROBE
// The real program started off screen in folder: seconds to its window, and from Exit to
// the process's end.
std::pair<double, double> StartAndLeave(const std::string& folder, const std::string& settings)
{
    PrepareMemory(Memory::Held);
    int out[2];
    if (::pipe(out) != 0)
        return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                            "XDG_CONFIG_HOME=" + settings, "HOME=" + settings,
                                            "XDG_RUNTIME_DIR=" + settings};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = STARTUP_PROBE;
    std::string where = folder;
    char* argv[] = {program.data(), where.data(), nullptr};
    const double spawned = Now();
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed) {
        ::close(out[0]);
        return {-1, -1};
    }
    std::string said;
    char chunk[256];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<size_t>(got));
    ::waitpid(child, nullptr, 0);
    const double ended = Now();
    ::close(out[0]);
    double window = -1, exitChosen = -1;
    std::sscanf(said.c_str(), "window %lf\nexit %lf", &window, &exitChosen);
    if (window < 0 || exitChosen < 0)
        return {-1, -1};
    return {window - spawned, ended - exitChosen};
}
#endif

} // namespace

// What one measuring process does: `data_file_bench --measure KIND PATH` prints one figure.
double Measure(const std::string& kind, const std::string& path)
{
    const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
    if (kind == "read-walk")
        return SecondsOf([&] { ReadWholeAndWalk(path, size); });
    if (kind == "read-walk-huge")
        return SecondsOf([&] { ReadWholeAndWalk(path, size, true); });
    if (kind == "stream")
        return SecondsOf([&] { StreamAndWalk(path); });
    if (kind == "load") {
        auto* table = new VantryArray; // timed without its destruction, which never comes
        const double seconds = SecondsOf([&] { table->LoadData(path.c_str()); });
        std::printf("%.6f\n", seconds);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (kind == "peak" || kind == "peak-growth") {
        const long before = ProcStatusKilobytes("VmRSS:");
        VantryArray table;
        table.LoadData(path.c_str());
        const long peak = ProcStatusKilobytes("VmHWM:");
        return (kind == "peak" ? peak : peak - before) / 1024.0;
    }
    if (kind == "write") {
        const std::unique_ptr<Buffer> bytes = ReadWhole(path, size);
        return SecondsOf([&] { WriteWholeAndSync(path + ".plain", bytes->bytes, size); });
    }
    if (kind == "save") {
        VantryArray table;
        table.LoadData(path.c_str());
        return SecondsOf([&] { table.SaveData((path + ".saved").c_str()); });
    }
    return -1;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        std::printf("%.6f\n", Measure(argv[2], argv[3]));
        return 0;
    }
    const bool ownFolder = argc < 2;
    std::string folder = ownFolder ? "/tmp/hoard-bench-XXXXXX" : argv[1];
    if (ownFolder && !::mkdtemp(folder.data()))
        return 1;
    if (argc > 2)
        g_rounds = std::max(1, std::atoi(argv[2]));
    InventoryShape shape;
    if (argc > 3 && !ParseShape(argv[3], &shape)) {
        std::fprintf(stderr, "%s: a shape is written as ACCOUNTSxCHARACTERSxITEMS\n", argv[0]);
        return 2;
    }
    const std::string path = folder + "/vantry.dat";

    std::printf("generating an inventory of %d accounts, %d characters each, %d items each...\n",
                shape.accounts, shape.charsPerAccount, shape.itemsPerChar);
    long long items = 0;
    {
        VantryArray table;
        items = GenerateInventory(table, shape);
        if (!table.SaveData(path.c_str()))
            return 1;
    }
    const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
    const double megabytes = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("%lld items, file %.1f MB; %d rounds, each figure in a fresh process, the kinds "
                "alternating\n",
                items, megabytes, g_rounds);
    if (ReadWholeAndWalk(path, size) != items || ReadWholeAndWalk(path, size, true) != items ||
        StreamAndWalk(path) != items) {
        std::printf("the anchors' walk does not see every item\n");
        return 1;
    }
    const std::string emptyFolder = folder + "/empty";
    const std::string settings = folder + "/settings";
    std::filesystem::create_directories(emptyFolder);
    std::filesystem::create_directories(settings);

    g_memoryPerProcess = 5 * size / 2 + (size_t{256} << 20);
    Figures readWalk, readWalkHuge, stream, load, write, save, peak, startEmpty, startFull, leave;
    Figures readWalkHugeGivenBack, loadGivenBack;
    // Each round starts one kind later, so that every kind follows each of the others in
    // turn: on a virtual machine, touching memory that the process before gave back can
    // cost several times what touching it again later does.
    std::vector<std::function<void()>> kinds = {
        [&] { readWalk.values.push_back(InFreshProcess("read-walk", path)); },
        [&] { readWalkHuge.values.push_back(InFreshProcess("read-walk-huge", path)); },
        [&] { stream.values.push_back(InFreshProcess("stream", path)); },
        [&] { load.values.push_back(InFreshProcess("load", path)); },
        [&] { peak.values.push_back(InFreshProcess("peak", path)); },
        [&] { write.values.push_back(InFreshProcess("write", path)); },
        [&] { save.values.push_back(InFreshProcess("save", path)); },
        [&] {
            readWalkHugeGivenBack.values.push_back(
                InFreshProcess("read-walk-huge", path, Memory::GivenBack));
        },
        [&] { loadGivenBack.values.push_back(InFreshProcess("load", path, Memory::GivenBack)); },
#ifdef STARTUP_PROBE
        [&] { startEmpty.values.push_back(StartAndLeave(emptyFolder, settings).first); },
        [&] {
            const auto [start, quit] = StartAndLeave(folder, settings);
            startFull.values.push_back(start);
            leave.values.push_back(quit);
        },
#endif
    };
    for (int round = 0; round < g_rounds; ++round) {
        for (size_t k = 0; k < kinds.size(); ++k)
            kinds[(k + static_cast<size_t>(round)) % kinds.size()]();
        std::printf("round %d done\n", round + 1);
        std::fflush(stdout);
    }

    for (const Figures* figures :
         {&readWalk, &readWalkHuge, &stream, &load, &peak, &write, &save, &readWalkHugeGivenBack,
          &loadGivenBack, &startEmpty, &startFull, &leave}) {
        for (const double value : figures->values) {
            if (value < 0) {
                std::printf("a measuring process failed\n");
                return 1;
            }
        }
    }
    std::printf("seconds:\n");
    Line("read into a malloc buffer + walk", readWalk, "s");
    Line("read into a huge-page buffer + walk", readWalkHuge, "s");
    Line("streaming walk (64 KiB)", stream, "s");
    Line("LoadData", load, "s");
    Line("one write + fsync", write, "s");
    Line("SaveData", save, "s");
    std::printf("seconds, each process taking memory the host took back (%u s idle before):\n",
                kSecondsForTheHostToTakeMemoryBack);
    Line("read into a huge-page buffer + walk", readWalkHugeGivenBack, "s");
    Line("LoadData", loadGivenBack, "s");
#ifdef STARTUP_PROBE
    Line("start-up, empty folder", startEmpty, "s");
    Line("start-up, full file", startFull, "s");
    Line("leaving after Exit, full file", leave, "s");
#endif
    std::printf("memory:\n");
    Line("peak resident after LoadData", peak, "MB");
    std::printf("ratios (medians):\n");
    Ratio("LoadData / read into a huge-page buffer + walk", load.Median(), readWalkHuge.Median(),
          2);
    Ratio("LoadData / read into a malloc buffer + walk", load.Median(), readWalk.Median(), 1.2);
    Ratio("LoadData / streaming walk", load.Median(), stream.Median(), 5);
    Ratio("peak after LoadData / file size", peak.Median(), megabytes, 1.5);
    Ratio("SaveData / one write + fsync", save.Median(), write.Median(), 1.5);
    Ratio("LoadData / huge-page read, the host took memory back", loadGivenBack.Median(),
          readWalkHugeGivenBack.Median(), 2);
#ifdef STARTUP_PROBE
    Ratio("start-up full / start-up empty", startFull.Median(), startEmpty.Median(), 3);
    std::printf("  %-52s %.3f s (target <= 0.2) %s\n", "leaving after Exit (median)",
                leave.Median(), leave.Median() <= 0.2 ? "met" : "MISSED");
#endif

    const double soundPeak = InFreshProcess("peak-growth", path);
    const double damagedPeak = InFreshProcess("peak-growth", WriteDamagedCopy(path, folder));
    std::printf("memory: damaged count, peak growth %.1f MB = %.2f x the sound load's, %+.0f KB "
                "(target <= 1) %s\n",
                damagedPeak, damagedPeak / soundPeak, (damagedPeak - soundPeak) * 1024,
                damagedPeak <= soundPeak ? "met" : "MISSED");

    if (ownFolder)
        std::filesystem::remove_all(folder);
    return 0;
}
