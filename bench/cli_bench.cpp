// The command-line tool on the full-scale inventory (2,088,960 items), each step a fresh
// process, against anchors measured in the same run:
//   export to JSON                    target: at most 2 x LoadData of the same file
//   import --replace of that JSON     target: at most 3 x LoadData
//   export's memory beyond the table  target: under 10 MB (peak of export - peak of check)
//   search (load + walk)              target: at most 1.5 x LoadData + the walk in-process
//
//   cli_bench PATH-TO-hoardwell

#include "BestOf.h"
#include "InventoryGenerator.h"
#include "InventoryWalk.h"
#include "VantryArray.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct Run {
    double seconds = 1e30;
    long peakKb = 0;
};

// Best of three runs of a shell command; the peak memory of the last.
Run Measure(const std::string& command)
{
    Run best;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("  (\"%s\" ended with status %d)\n", command.c_str(), status);
        best.seconds = std::min(best.seconds, seconds);
        best.peakKb = usage.ru_maxrss;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli_bench PATH-TO-hoardwell\n");
        return 1;
    }
    const std::string tool = std::filesystem::absolute(argv[1]).string();
    const auto folder = std::filesystem::temp_directory_path() / "hoard-cli-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "empty");
    const std::string data = (folder / "vantry.dat").string();
    {
        VantryArray table;
        std::printf("generating the full-scale inventory...\n");
        GenerateInventory(table, InventoryShape{});
        if (table.SaveData(data.c_str()) != 1)
            return 1;
    }
    const std::string base = "cd '" + folder.string() + "' && '" + tool + "' ";

    const double load = BestSeconds([&] {
        VantryArray table;
        table.LoadData(data.c_str());
    });
    VantryArray loaded;
    loaded.LoadData(data.c_str());
    const SearchKeyword keyword("coin");
    const double walk = BestSeconds([&] {
        int hits = 0;
        WalkInventory(
            loaded, [](Acct*, Char*) {},
            [&](Acct*, Char*, Item* item) { hits += IsSearchHit(*item, keyword, 0, 0); });
    });

    const Run check = Measure(base + "check > /dev/null");
    const Run exported = Measure(base + "export -o all.json");
    const Run imported =
        Measure(base + "--file empty/vantry.dat import all.json --replace > /dev/null");
    const Run search = Measure(base + "search coin > /dev/null");

    std::printf("LoadData %.3f s, walk %.3f s; tool check %.3f s (peak %ld MB)\n", load, walk,
                check.seconds, check.peakKb / 1024);
    // A fresh process pays for its fresh heap, which the in-process LoadData does not: the
    // tool's own load (check) is shown as the second anchor.
    std::printf("export JSON   %.3f s = %.2f x LoadData (target <= 2) %s; %.2f x check\n",
                exported.seconds, exported.seconds / load, Verdict(exported.seconds <= 2 * load),
                exported.seconds / check.seconds);
    const long extraMb = (exported.peakKb - check.peakKb) / 1024;
    std::printf("export memory beyond the table %ld MB (target < 10) %s\n", extraMb,
                Verdict(extraMb < 10));
    std::printf("import JSON   %.3f s = %.2f x LoadData (target <= 3) %s; %.2f x check (peak %ld "
                "MB)\n",
                imported.seconds, imported.seconds / load, Verdict(imported.seconds <= 3 * load),
                imported.seconds / check.seconds, imported.peakKb / 1024);
    std::printf("search        %.3f s = %.2f x (LoadData + walk) (target <= 1.5) %s\n",
                search.seconds, search.seconds / (load + walk),
                Verdict(search.seconds <= 1.5 * (load + walk)));
    std::filesystem::remove_all(folder);
    return 0;
}
