// The search over the full-scale inventory (2,088,960 items), names and descriptions,
// against grep on the same names and descriptions, one per line, in the same run:
//   bare walk (matching only)        target: at most 1 x `LC_ALL=C grep -c -w -i` for the
//                                    rare word, 1.5 x for the others
//   the dialog's whole search         target: at most 3 x the bare walk in the same
//                                    process; 1.5 x for the word on every item
// for a keyword that hits rarely, one that hits about 1% of the items, and (after a word
// is added to every description) one that hits every item. The walk is the first search
// of a freshly started process that loaded the data file (as the program's first search
// is), alternating with grep, ROUNDS times; the dialog alternates with the walk in its own
// process; medians and spreads are shown.
//
//   search_bench [ROUNDS]     (runs off screen; 5 rounds by default)

#include "BestOf.h"
#include "InventoryGenerator.h"
#include "InventoryWalk.h"
#include "OffscreenProgram.h"
#include "ResourceIds.h"
#include "SearchDlg.h"

#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

int BareWalk(VantryArray& table, const CString& word)
{
    const SearchKeyword keyword(word);
    int hits = 0;
    WalkInventory(
        table, [](Acct*, Char*) {},
        [&](Acct*, Char*, Item* item) { hits += IsSearchHit(*item, keyword, 1, 0); });
    return hits;
}

// Lower-cased whole words of every item (name and description), counted once per item.
// How many of the first `sample` items hold each word: the keywords are chosen from the
// standard shape's number of items whatever the shape, so that a larger inventory does not
// make the bench's own counting the longest part of its run.
std::map<std::string, int> WordFrequencies(VantryArray& table, long long sample)
{
    std::map<std::string, int> counts;
    long long counted = 0;
    WalkInventory(
        table, [](Acct*, Char*) {},
        [&](Acct*, Char*, Item* item) {
            if (counted++ >= sample)
                return;
            std::set<std::string> words;
            for (const CString& text : {item->GetName(), item->GetDesc()}) {
                std::string word;
                for (char ch : text.Bytes() + " ") {
                    if (std::isalnum(static_cast<unsigned char>(ch))) {
                        word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    } else if (!word.empty()) {
                        words.insert(word);
                        word.clear();
                    }
                }
            }
            for (const auto& word : words)
                ++counts[word];
        });
    return counts;
}

// What one measuring process does: `search_bench --walk WORD PATH` loads the file, then
// prints the seconds of one walk and its hits.
int WalkInFreshProcess(const char* word, const char* path)
{
    VantryArray table;
    if (table.LoadData(path) != 1)
        return 1;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    hits = BareWalk(table, CString(word));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %d\n", took.count(), hits);
    std::fflush(stdout);
    std::_Exit(0); // the table's end is no part of the figure
}

double SecondsOfCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One walk in a freshly started process of this program; -1 when it failed.
double FreshWalk(const std::string& word, const std::string& path, int* hits)
{
    double seconds = -1;
    if (std::sscanf(OutputOfFreshSelf("--walk '" + word + "' '" + path + "'").c_str(), "%lf %d",
                    &seconds, hits) != 2)
        return -1;
    return seconds;
}

double DialogSearch(VantryArray& table, const CString& keyword, int* hits)
{
    int inDesc = 1, matchCase = 0;
    CString remembered = keyword;
    CSearchDlg dialog(&table, &inDesc, &matchCase, &remembered);
    return TimeInsideDialog(dialog, [&] {
        static_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_SEARCH_RUN))->click();
        *hits = dialog.GetHitCount();
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--walk")
        return WalkInFreshProcess(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    PrepareOffscreenProgram();

    std::printf("generating the full-scale inventory...\n");
    VantryArray table;
    const long long items = GenerateInventory(table, BenchShape());
    const auto folder = std::filesystem::temp_directory_path() / "hoard-search-bench";
    std::filesystem::create_directories(folder);
    const std::string textFile = (folder / "texts.txt").string();
    const std::string dataFile = (folder / "vantry.dat").string();
    if (table.SaveData(dataFile.c_str()) != 1)
        return 1;
    {
        std::ofstream out(textFile, std::ios::binary);
        WalkInventory(
            table, [](Acct*, Char*) {},
            [&](Acct*, Char*, Item* item) {
                out << item->GetName().Bytes() << '\n' << item->GetDesc().Bytes() << '\n';
            });
    }

    // The word nearest to 1% of the items, and one that hits only a handful.
    const long long sample = std::min<long long>(items, 2088960);
    const auto frequencies = WordFrequencies(table, sample);
    std::string common, rare;
    double commonGap = 1e30;
    for (const auto& [word, count] : frequencies) {
        const double gap = std::abs(count - sample * 0.01);
        if (gap < commonGap) {
            commonGap = gap;
            common = word;
        }
        if (rare.empty() && word.size() >= 5 && count >= 5 && count <= 50)
            rare = word;
    }

    std::printf("%lld items; keywords: \"%s\" (rare) and \"%s\" (about 1%%)\n", items, rare.c_str(),
                common.c_str());
    const auto measure = [&](const std::string& word, double target, double dialogTarget) {
        const CString keyword(word.c_str());
        // Not to /dev/null: GNU grep then stops at the first match.
        const std::string grep = "LC_ALL=C grep -c -w -i '" + word + "' '" + textFile + "' > '" +
                                 (folder / "count.txt").string() + "'";
        if (SecondsOfCommand(grep) < 0)
            return false; // warms the page cache too
        std::vector<double> grepRuns, walkRuns;
        int walkHits = -1;
        for (int round = 0; round < rounds; ++round) {
            grepRuns.push_back(SecondsOfCommand(grep));
            walkRuns.push_back(FreshWalk(word, dataFile, &walkHits));
            if (grepRuns.back() < 0 || walkRuns.back() < 0)
                return false;
        }
        const Spread grepSeconds = SpreadOf(grepRuns);
        const Spread walkSeconds = SpreadOf(walkRuns);
        // The dialog's own time from the click to the last hit shown, in turn with the walk.
        int dialogHits = 0;
        std::vector<double> dialogRuns, inProcessRuns;
        for (int round = 0; round < rounds; ++round) {
            dialogRuns.push_back(DialogSearch(table, keyword, &dialogHits));
            const auto walkOnce = [&] { BareWalk(table, keyword); };
            inProcessRuns.push_back(SecondsOf(walkOnce));
        }
        const Paired dialog{SpreadOf(dialogRuns), SpreadOf(inProcessRuns)};
        std::ifstream counted(folder / "count.txt");
        std::string grepLines;
        std::getline(counted, grepLines);
        std::printf("\"%s\": %d hits (%.2f%%); grep counts %s lines\n", word.c_str(), walkHits,
                    100.0 * walkHits / items, grepLines.c_str());
        const double ratio = walkSeconds.median / grepSeconds.median;
        std::printf("  LC_ALL=C grep -c -w -i median %.3f s (%.3f-%.3f) | first walk of a fresh "
                    "process median %.3f s (%.3f-%.3f) = %.2f x grep (target <= %.1f) %s\n",
                    grepSeconds.median, grepSeconds.low, grepSeconds.high, walkSeconds.median,
                    walkSeconds.low, walkSeconds.high, ratio, target, Verdict(ratio <= target));
        std::printf("  dialog search %s (%d hits) = %.2f x the walk in the same process %s, "
                    "in turn (target <= %.1f) %s\n",
                    InSeconds(dialog.step).c_str(), dialogHits, dialog.Ratio(),
                    InSeconds(dialog.anchor).c_str(), dialogTarget,
                    Verdict(dialog.Ratio() <= dialogTarget));
        return true;
    };
    if (!measure(rare, 1, 3) || !measure(common, 1.5, 3))
        return 1;

    // Every item a hit: a word that no generated text holds, added to every description.
    const std::string everywhere = "hoardall";
    {
        std::ofstream out(textFile, std::ios::binary);
        WalkInventory(
            table, [](Acct*, Char*) {},
            [&](Acct*, Char*, Item* item) {
                item->Edit(item->GetName(), item->GetDesc() + " " + everywhere.c_str());
                out << item->GetName().Bytes() << '\n' << item->GetDesc().Bytes() << '\n';
            });
    }
    if (table.SaveData(dataFile.c_str()) != 1 || !measure(everywhere, 1.5, 1.5))
        return 1;
    std::filesystem::remove_all(folder);
    return 0;
}
