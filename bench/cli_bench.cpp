// The command-line tool on the full-scale inventory (2,088,960 items), each step a fresh
// process, every step once per round for 5 rounds, each right after a run of its anchor
// (medians and spreads), against anchors measured in the same run (`hoardwell check`, and
// LoadData and the walk in-process):
//   export to JSON, to CSV                target: at most 2 x check; shown too against
//                                         check + `dd conv=fsync` of the same bytes
//   import --replace of each              target: at most 1.5 s, peak at most 1.5 x the input
//     into a new file, and of the JSON over a data file another program wrote whose
//     backup folder is full (the save keeps a backup and counts what it replaced)
//   export's memory beyond the table      target: under 10 MB (peak of export - peak of check)
//   search, a rare and a common word      target: at most 1.5 x (check + the walk)
//
//   cli_bench PATH-TO-hoardwell [SHAPE]
//     SHAPE  accounts x characters x items, default 255x64x128 (255x64x1280: ten times the
//            items; the targets above are the standard shape's)

#include "BestOf.h"
#include "InventoryGenerator.h"
#include "InventoryWalk.h"
#include "VantryArray.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Run {
    double seconds = 1e30;
    long peakKb = 0;
};

// One run of a shell command: its time and its peak memory. The peak is the one GNU time
// reports for the command: this program's own memory (the generated inventory) would
// count in the peak of any child it starts itself until that child replaced itself.
Run RunOnce(const std::string& command, const std::filesystem::path& peakFile)
{
    const std::string timed =
        "/usr/bin/time -f %M -o '" + peakFile.string() + "' sh -c \"" + command + "\"";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(timed.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) // search exits 1 when nothing is found
        std::printf("  (\"%s\" ended with status %d)\n", command.c_str(), status);
    // The peak is the last line: GNU time writes a line on the exit status before it when
    // the command ended with a status other than 0.
    long peakKb = 0;
    std::ifstream peak(peakFile);
    for (std::string line; std::getline(peak, line);)
        peakKb = std::atol(line.c_str());
    return {seconds, peakKb};
}

// A step's runs over the rounds.
struct Step {
    const char* name;
    std::string command;
    std::vector<double> seconds;
    long peakKb = 0;
    std::string prepare = {}; // run before each run, untimed
    Spread Time() const { return SpreadOf(seconds); }
};

} // namespace

int main(int argc, char** argv)
{
    InventoryShape shape;
    if ((argc != 2 && argc != 3) || (argc == 3 && !ParseShape(argv[2], &shape))) {
        std::fprintf(stderr, "usage: cli_bench PATH-TO-hoardwell [ACCOUNTSxCHARACTERSxITEMS]\n");
        return 1;
    }
    const std::string tool = std::filesystem::absolute(argv[1]).string();
    const auto folder = std::filesystem::temp_directory_path() / "hoard-cli-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "empty");
    const std::string data = (folder / "vantry.dat").string();
    {
        VantryArray table;
        std::printf("generating an inventory of %d accounts, %d characters each, %d items "
                    "each...\n",
                    shape.accounts, shape.charsPerAccount, shape.itemsPerChar);
        GenerateInventory(table, shape);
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

    const std::string importBase = base + "--file empty/vantry.dat import --no-backup --replace ";
    // Each import writes a new file: the last one's goes before the clock starts.
    const std::string removeImported = "rm -f '" + folder.string() + "/empty/vantry.dat'";
    std::vector<Step> steps = {
        {"check", base + "check > /dev/null", {}},
        {"export JSON", base + "export -o all.json", {}},
        {"export CSV", base + "export -o all.csv", {}},
        {"import JSON", importBase + "all.json > /dev/null", {}, 0, removeImported},
        {"import CSV", importBase + "all.csv > /dev/null", {}, 0, removeImported},
        {"import JSON over a kept file",
         "cd '" + folder.string() + "/kept' && '" + tool +
             "' import --replace ../all.json > /dev/null",
         {},
         0,
         // Ten backups already (links to one file), and a data file another program wrote.
         "cd '" + folder.string() + "' && rm -rf kept && mkdir -p kept/backups && " +
             "for day in 01 02 03 04 05 06 07 08 09 10; do " +
             "ln vantry.dat kept/backups/vantry-2026-01-${day}_12-00-00.dat; done && " +
             "cp vantry.dat kept/vantry.dat"},
        {"search coin", base + "search coin > /dev/null", {}},
        {"search sword", base + "search sword > /dev/null", {}},
    };
    // The floor of an export: its bytes written durably, as the export writes them (from
    // the page cache: no formatting, no reading of the data file). Measured in rounds of
    // their own after the others: the quarter of a gigabyte each copy writes and then
    // deletes slows whatever step comes next.
    std::vector<Step> copies = {
        {"durable copy JSON",
         "cd '" + folder.string() + "' && dd if=all.json of=copy bs=1M conv=fsync status=none",
         {}},
        {"durable copy CSV",
         "cd '" + folder.string() + "' && dd if=all.csv of=copy bs=1M conv=fsync status=none",
         {}},
    };
    // Alternating: every step once per round, each right after a run of its anchor, so that
    // a slow moment of the machine falls on both alike; and each step follows the same
    // thing, the anchor, not a step that has just freed a quarter of a gigabyte, whose pages
    // this virtual machine's host takes back and then has to give again.
    constexpr int kRounds = 5;
    const auto runStep = [&](Step& step) {
        if (!step.prepare.empty() && std::system(step.prepare.c_str()) != 0)
            std::printf("  (\"%s\" failed)\n", step.prepare.c_str());
        const Run run = RunOnce(step.command, folder / "peak.txt");
        step.seconds.push_back(run.seconds);
        step.peakKb = std::max(step.peakKb, run.peakKb);
    };
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 1; i < steps.size(); ++i) {
            runStep(steps[0]);
            runStep(steps[i]);
        }
    }
    for (int round = 0; round < kRounds; ++round) {
        for (Step& copy : copies)
            runStep(copy);
    }
    const Spread check = steps[0].Time();
    std::printf("LoadData %.3f s, walk %.3f s; tool check %.3f s (%.3f-%.3f; peak %ld MB); "
                "medians of %d rounds, each step right after a check\n",
                load, walk, check.median, check.low, check.high, steps[0].peakKb / 1024, kRounds);
    const auto fileMb = [&](const char* name) {
        return static_cast<double>(std::filesystem::file_size(folder / name)) / (1024 * 1024);
    };
    for (size_t i = 1; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Spread time = step.Time();
        std::printf("%-28s %.3f s (%.3f-%.3f) = %.2f x check, %.2f x LoadData; peak %ld MB",
                    step.name, time.median, time.low, time.high, time.median / check.median,
                    time.median / load, step.peakKb / 1024);
        const std::string name = step.name;
        if (name.rfind("export", 0) == 0) {
            const Step& copy = *std::find_if(copies.begin(), copies.end(), [&](const Step& s) {
                return std::string(s.name) == "durable copy " + name.substr(7);
            });
            const double floor = check.median + copy.Time().median;
            std::printf("  target <= 2 x check: %s; %.2f x the floor (check + a durable copy of "
                        "its bytes, %.3f s)",
                        Verdict(time.median <= 2 * check.median), time.median / floor, floor);
        }
        if (name.rfind("import", 0) == 0) {
            const double input = fileMb(name == "import CSV" ? "all.csv" : "all.json");
            std::printf("  targets <= 1.5 s: %s; peak <= 1.5 x the %.0f MB input: %s",
                        Verdict(time.median <= 1.5), input,
                        Verdict(static_cast<double>(step.peakKb) / 1024 <= 1.5 * input));
        }
        if (name.rfind("search", 0) == 0)
            std::printf("  target <= 1.5 x (check + walk): %s",
                        Verdict(time.median <= 1.5 * (check.median + walk)));
        std::printf("\n");
    }
    const long extraMb = (steps[1].peakKb - steps[0].peakKb) / 1024;
    std::printf("export memory beyond the table %ld MB (target < 10) %s\n", extraMb,
                Verdict(extraMb < 10));
    std::filesystem::remove_all(folder);
    return 0;
}
