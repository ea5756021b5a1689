// The search over the full-scale inventory (2,088,960 items), names and descriptions,
// against grep on the same names and descriptions, one per line, in the same run:
//   bare walk (matching only)        target: at most 1.5 x `grep -c -w -i`
//   the dialog's whole search         target: at most 3 x the bare walk
// for a keyword that hits rarely, one that hits about 1% of the items, and (after a word
// is added to every description) one that hits every item.
//
//   search_bench     (runs off screen)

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
std::map<std::string, int> WordFrequencies(VantryArray& table)
{
    std::map<std::string, int> counts;
    WalkInventory(
        table, [](Acct*, Char*) {},
        [&](Acct*, Char*, Item* item) {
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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    PrepareOffscreenProgram();

    std::printf("generating the full-scale inventory...\n");
    VantryArray table;
    const long long items = GenerateInventory(table, InventoryShape{});
    const auto folder = std::filesystem::temp_directory_path() / "hoard-search-bench";
    std::filesystem::create_directories(folder);
    const std::string textFile = (folder / "texts.txt").string();
    {
        std::ofstream out(textFile, std::ios::binary);
        WalkInventory(
            table, [](Acct*, Char*) {},
            [&](Acct*, Char*, Item* item) {
                out << item->GetName().Bytes() << '\n' << item->GetDesc().Bytes() << '\n';
            });
    }

    // The word nearest to 1% of the items, and one that hits only a handful.
    const auto frequencies = WordFrequencies(table);
    std::string common, rare;
    double commonGap = 1e30;
    for (const auto& [word, count] : frequencies) {
        const double gap = std::abs(count - items * 0.01);
        if (gap < commonGap) {
            commonGap = gap;
            common = word;
        }
        if (rare.empty() && word.size() >= 5 && count >= 5 && count <= 50)
            rare = word;
    }

    std::printf("%lld items; keywords: \"%s\" (rare) and \"%s\" (about 1%%)\n", items, rare.c_str(),
                common.c_str());
    const auto measure = [&](const std::string& word) {
        const CString keyword(word.c_str());
        // Not to /dev/null: GNU grep then stops at the first match.
        const std::string grep = "grep -c -w -i '" + word + "' '" + textFile + "' > '" +
                                 (folder / "count.txt").string() + "'";
        if (std::system(grep.c_str()) < 0)
            return false; // warms the page cache too
        const double grepSeconds = BestSeconds([&] { (void)!std::system(grep.c_str()); });
        int walkHits = 0;
        const double walkSeconds = BestSeconds([&] { walkHits = BareWalk(table, keyword); });
        int dialogHits = 0;
        double dialogSeconds = 1e30;
        for (int round = 0; round < 2; ++round)
            dialogSeconds = std::min(dialogSeconds, DialogSearch(table, keyword, &dialogHits));
        std::ifstream counted(folder / "count.txt");
        std::string grepLines;
        std::getline(counted, grepLines);
        std::printf("\"%s\": %d hits (%.2f%%); grep counts %s lines\n", word.c_str(), walkHits,
                    100.0 * walkHits / items, grepLines.c_str());
        std::printf("  grep -c -w -i %.3f s | walk %.3f s = %.2f x grep (target <= 1.5) %s\n",
                    grepSeconds, walkSeconds, walkSeconds / grepSeconds,
                    walkSeconds / grepSeconds <= 1.5 ? "met" : "MISSED");
        std::printf("  dialog search %.3f s (%d hits) = %.2f x the walk (target <= 3) %s\n",
                    dialogSeconds, dialogHits, dialogSeconds / walkSeconds,
                    dialogSeconds / walkSeconds <= 3 ? "met" : "MISSED");
        return true;
    };
    for (const std::string& word : {rare, common}) {
        if (!measure(word))
            return 1;
    }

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
    if (!measure(everywhere))
        return 1;
    std::filesystem::remove_all(folder);
    return 0;
}
