// The command-line tool on the full-scale inventory (2,088,960 items), each step a fresh
// process, every step once per round for 5 rounds, each right after a run of its anchor
// (medians and spreads), against anchors measured in the same run (`hoardwell check`, and
// LoadData and the walk in-process):
//   export to JSON, to CSV                target: at most 1.3 x (check + `dd conv=fsync` of
//                                         the same bytes)
//   import --replace of each              target: at most 1.5 s (more for a larger shape, as
//                                         its items), peak at most 1.5 x the input,
//     into a new file, and of the JSON    and at most 2 x (check + `dd conv=fsync` of the data
//     over a data file another program    file + `cat` of the input)
//     wrote whose backup folder is full (the save keeps a backup and counts what it replaced)
//   list the accounts, a character's items   (shown: their growth with the shape)
//   export's memory beyond check's        target: under 10 MB (peak of export - peak of check)
//   search, a rare and a common word      target: at most 1.5 x (check + the walk)
//
//   cli_bench PATH-TO-hoardwell [SHAPE...]
//     SHAPE  accounts x characters x items, default 255x64x128 (255x64x1280: ten times the
//            items; the targets above are the standard shape's). Given several, each is
//            measured in turn and then every step's growth from the first is shown, against
//            the target of at most 1.2 x the items' growth (12 x for ten times the items).
//
// Every step that writes a file starts right after the memory it takes was touched and
// given back (HostMemory.h), as its anchors, the durable copies, do: on a virtual machine
// that hands idle memory to its host, which pages it gets would decide its time otherwise.

#include "BestOf.h"
#include "HostMemory.h"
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
    // Whether it writes a file of the shape's size: it then starts right after memory for
    // that was touched and given back (HostMemory.h).
    bool writesAFile = false;
    Spread Time() const { return SpreadOf(seconds); }
};

// Each step's median at one shape, by name, in the order measured; the number of items.
struct ShapeFigures {
    long long items = 0;
    long long listedItems = 0; // the items of the character "list" shows
    std::vector<std::pair<std::string, double>> medians;
};

// Measures every step at the shape and prints its figures; false when the inventory could
// not be made.
bool MeasureShape(const std::string& tool, const InventoryShape& shape, ShapeFigures* figures)
{
    const auto folder = std::filesystem::temp_directory_path() / "hoard-cli-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "empty");
    const std::string data = (folder / "vantry.dat").string();
    {
        VantryArray table;
        std::printf("generating an inventory of %d accounts, %d characters each, %d items "
                    "each...\n",
                    shape.accounts, shape.charsPerAccount, shape.itemsPerChar);
        figures->items = GenerateInventory(table, shape);
        if (table.SaveData(data.c_str()) != 1)
            return false;
    }
    const std::string base = "cd '" + folder.string() + "' && '" + tool + "' ";

    const double load = BestSeconds([&] {
        VantryArray table;
        table.LoadData(data.c_str());
    });
    VantryArray loaded;
    loaded.LoadData(data.c_str());
    figures->listedItems = loaded[0]->GetSingleChar(0)->GetCount();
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
        // The export writes beside its file and takes its place at the end, so the last
        // export's file would stand through the whole write; its floor, the durable copy,
        // overwrites its file, whose pages go first. Each goes before the clock starts, as
        // the copy's does: on this virtual machine, pages idle for a few seconds go back
        // to the host, and gigabytes of them taken again cost more than the export itself.
        {"export JSON",
         base + "export -o all.json",
         {},
         0,
         "rm -f '" + folder.string() + "/all.json'",
         true},
        {"export CSV",
         base + "export -o all.csv",
         {},
         0,
         "rm -f '" + folder.string() + "/all.csv'",
         true},
        {"import JSON", importBase + "all.json > /dev/null", {}, 0, removeImported, true},
        {"import CSV", importBase + "all.csv > /dev/null", {}, 0, removeImported, true},
        {"import JSON over a kept file",
         "cd '" + folder.string() + "/kept' && '" + tool +
             "' import --replace ../all.json > /dev/null",
         {},
         0,
         // Ten backups already (links to one file), and a data file another program wrote
         // before, on the disk by now: its copy is not the import's to write back.
         "cd '" + folder.string() + "' && rm -rf kept && mkdir -p kept/backups && " +
             "for day in 01 02 03 04 05 06 07 08 09 10; do " +
             "ln vantry.dat kept/backups/vantry-2026-01-${day}_12-00-00.dat; done && " +
             "cp vantry.dat kept/vantry.dat && sync",
         true},
        {"list accounts", base + "list > /dev/null", {}},
        {"list a character's items",
         base + "list '" + loaded[0]->GetName().Bytes() + "' '" +
             loaded[0]->GetSingleChar(0)->GetName().Bytes() + "' > /dev/null",
         {}},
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
         {},
         0,
         {},
         true},
        {"durable copy CSV",
         "cd '" + folder.string() + "' && dd if=all.csv of=copy bs=1M conv=fsync status=none",
         {},
         0,
         {},
         true},
        // The floor of an import: the data file it writes, written durably, and its input read.
        {"durable copy data file",
         "cd '" + folder.string() + "' && dd if=vantry.dat of=copy bs=1M conv=fsync status=none",
         {},
         0,
         {},
         true},
        {"reading JSON", "cd '" + folder.string() + "' && cat all.json > /dev/null", {}},
        {"reading CSV", "cd '" + folder.string() + "' && cat all.csv > /dev/null", {}},
    };
    // Alternating: every step once per round, each right after a run of its anchor, so that
    // a slow moment of the machine falls on both alike; and each step follows the same
    // thing, the anchor, not a step that has just freed a quarter of a gigabyte, whose pages
    // this virtual machine's host takes back and then has to give again.
    constexpr int kRounds = 5;
    // What a step that writes a file takes at most: the pages of the largest file, an
    // export in JSON at less than 1.5 x the data file, and an import's slices beside them.
    const size_t memoryPerWriter =
        2 * static_cast<size_t>(std::filesystem::file_size(data)) + (size_t{256} << 20);
    const auto runStep = [&](Step& step) {
        if (!step.prepare.empty() && std::system(step.prepare.c_str()) != 0)
            std::printf("  (\"%s\" failed)\n", step.prepare.c_str());
        if (step.writesAFile)
            TouchAndGiveBack(memoryPerWriter);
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
    figures->medians = {{"LoadData (in-process)", load}, {"check", check.median}};
    const auto fileMb = [&](const char* name) {
        return static_cast<double>(std::filesystem::file_size(folder / name)) / (1024 * 1024);
    };
    const auto copyTime = [&](const std::string& copyName) {
        return std::find_if(copies.begin(), copies.end(),
                            [&](const Step& s) { return s.name == copyName; })
            ->Time()
            .median;
    };
    for (size_t i = 1; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Spread time = step.Time();
        figures->medians.emplace_back(step.name, time.median);
        std::printf("%-28s %.3f s (%.3f-%.3f) = %.2f x check, %.2f x LoadData; peak %ld MB",
                    step.name, time.median, time.low, time.high, time.median / check.median,
                    time.median / load, step.peakKb / 1024);
        const std::string name = step.name;
        if (name.rfind("export", 0) == 0) {
            const double floor = check.median + copyTime("durable copy " + name.substr(7));
            std::printf("  <= 1.3 x the floor (check + a durable copy of its bytes, %.3f s): "
                        "%.2f x %s",
                        floor, time.median / floor, Verdict(time.median <= 1.3 * floor));
        }
        if (name.rfind("import", 0) == 0) {
            const bool csv = name == "import CSV";
            const double input = fileMb(csv ? "all.csv" : "all.json");
            const double floor = check.median + copyTime("durable copy data file") +
                                 copyTime(csv ? "reading CSV" : "reading JSON");
            // 1.5 s for the standard shape's items, and as much more as a shape holds more.
            const double most =
                1.5 * std::max(1.0, static_cast<double>(shape.accounts) * shape.charsPerAccount *
                                        shape.itemsPerChar / (255.0 * 64 * 128));
            std::printf("  targets <= %.1f s: %s; peak <= 1.5 x the %.0f MB input: %s; <= 2 x the "
                        "floor (check + a durable copy of the data file + reading the input, "
                        "%.3f s): %.2f x %s",
                        most, Verdict(time.median <= most), input,
                        Verdict(static_cast<double>(step.peakKb) / 1024 <= 1.5 * input), floor,
                        time.median / floor, Verdict(time.median <= 2 * floor));
            // check reads the file record by record and makes no record; an import makes
            // every record it checks, as a load does: the floor with the load instead,
            // for comparison.
            std::printf("; with LoadData in place of check: %.2f x",
                        time.median / (floor - check.median + load));
        }
        if (name.rfind("search", 0) == 0)
            std::printf("  target <= 1.5 x (check + walk): %s",
                        Verdict(time.median <= 1.5 * (check.median + walk)));
        std::printf("\n");
    }
    const long extraMb = (steps[1].peakKb - steps[0].peakKb) / 1024;
    std::printf("export memory beyond check's %ld MB (target < 10) %s\n", extraMb,
                Verdict(extraMb < 10));
    std::filesystem::remove_all(folder);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<InventoryShape> shapes(argc > 2 ? static_cast<size_t>(argc - 2) : 1);
    for (int i = 2; i < argc; ++i) {
        if (!ParseShape(argv[i], &shapes[static_cast<size_t>(i - 2)])) {
            argc = 0;
            break;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: cli_bench PATH-TO-hoardwell [ACCOUNTSxCHARACTERSxITEMS...]\n");
        return 1;
    }
    const std::string tool = std::filesystem::absolute(argv[1]).string();
    std::vector<ShapeFigures> figures(shapes.size());
    for (size_t s = 0; s < shapes.size(); ++s) {
        if (!MeasureShape(tool, shapes[s], &figures[s]))
            return 1;
    }
    // Each step's growth from the first shape: linear is the items' growth, and the target
    // leaves a fifth on top of it (ten times the items: at most twelve times the cost).
    for (size_t s = 1; s < shapes.size(); ++s) {
        const double items =
            static_cast<double>(figures[s].items) / static_cast<double>(figures[0].items);
        std::printf("\n%d x %d x %d against %d x %d x %d: %.2f x the items; target per step "
                    "<= %.1f x\n",
                    shapes[s].accounts, shapes[s].charsPerAccount, shapes[s].itemsPerChar,
                    shapes[0].accounts, shapes[0].charsPerAccount, shapes[0].itemsPerChar, items,
                    1.2 * items);
        for (size_t i = 0; i < figures[s].medians.size(); ++i) {
            const auto& [name, median] = figures[s].medians[i];
            const double first = figures[0].medians[i].second;
            // A character's list reads the whole file, then writes that character's items:
            // it grows with whichever of the two grows more.
            const bool oneCharacter = name == "list a character's items";
            const double listed = static_cast<double>(figures[s].listedItems) /
                                  static_cast<double>(figures[0].listedItems);
            const double grown = oneCharacter ? std::max(items, listed) : items;
            std::printf("  %-28s %.3f s -> %.3f s = %.1f x %s", name.c_str(), first, median,
                        median / first, Verdict(median <= 1.2 * grown * first));
            if (oneCharacter)
                std::printf(" (its items: %.0f x, target <= %.1f x)", listed, 1.2 * grown);
            std::printf("\n");
        }
    }
    return 0;
}
