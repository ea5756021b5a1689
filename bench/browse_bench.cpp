// The browse window ("All Items") on the full-scale inventory (2,088,960 items), against
// anchors measured in the same run:
//   opening the window with every row     target: at most 1 x the search's walk (names)
//   one filter keystroke (names)          target: at most 1.5 x the search's walk (names)
//   a sort by any column                  target: at most 1.5 x a plain std::stable_sort
//                                                  of the same keys (and under 1 s)
//   memory for the window                 target: at most 40 MB
//
//   browse_bench     (runs off screen)

#include "BestOf.h"
#include "BrowseWindow.h"
#include "InventoryGenerator.h"
#include "InventoryWalk.h"
#include "OffscreenProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

double HeapMb()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A memory figure of /proc/self/status ("VmHWM:", the peak resident memory since the last
// reset; "VmRSS:", the resident memory now), in MB.
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::char_traits<char>::length(field);
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(length)) / 1024.0;
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string Folded(const CString& text)
{
    std::string key = text.Bytes();
    for (char& ch : key) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return key;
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
    const CString word("coin");
    const SearchKeyword keyword(word);
    int walkHits = 0;
    const double walk = BestSeconds([&] {
        walkHits = 0;
        WalkInventory(
            table, [](Acct*, Char*) {},
            [&](Acct*, Char*, Item* item) { walkHits += IsSearchHit(*item, keyword, 0, 0); });
    });
    std::printf("%lld items; the search's walk over names for \"coin\": %.3f s (%d hits)\n", items,
                walk, walkHits);

    // Opening: the window built, shown and painted with every row.
    std::unique_ptr<BrowseWindow> window;
    const double heapBefore = HeapMb();
    const double open = BestSeconds([&] {
        window.reset();
        window = std::make_unique<BrowseWindow>(
            table, [](RowRef) {}, nullptr);
        window->show();
        QApplication::processEvents();
    });
    const double windowMb = HeapMb() - heapBefore;
    std::printf("open with every row  %.3f s = %.2f x the walk (target <= 1) %s\n", open,
                open / walk, Verdict(open <= walk));

    // One keystroke in the filter, to the last row filtered.
    const auto keystroke = [&] {
        return BestSeconds([&] {
            window->FilterField()->clear();
            window->FilterField()->setText(QString::fromLatin1(word.GetString()));
            while (window->IsFiltering())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        });
    };
    const double filter = keystroke();
    std::printf("filter keystroke     %.3f s = %.2f x the walk (target <= 1.5) %s\n", filter,
                filter / walk, Verdict(filter <= 1.5 * walk));
    // With "Search descriptions" every description is read for every keystroke; sorted by
    // description, the rows are read in an order far from the one they lie in.
    auto* descriptions = window->findChild<QCheckBox*>(QStringLiteral("searchDescriptions"));
    descriptions->setChecked(true);
    const double inOrder = keystroke();
    window->findChild<QTableView*>()->sortByColumn(3, Qt::AscendingOrder);
    const double sorted = keystroke();
    std::printf("filter keystroke, descriptions too: %.3f s in inventory order, %.3f s sorted by "
                "description (target <= 0.3 s) %s\n",
                inOrder, sorted, Verdict(std::max(inOrder, sorted) <= 0.3));
    descriptions->setChecked(false);
    window->FilterField()->clear();
    QApplication::processEvents();
    std::printf("memory for the window %.1f MB (heap in use, every row shown; target <= 40) %s\n",
                windowMb, Verdict(windowMb <= 40));

    const char* const names[] = {"account", "character", "item", "description"};
    for (int column = 0; column < 4; ++column) {
        const auto which = static_cast<BrowseColumn>(column);
        const std::vector<RowRef> index = IndexInventory(table);
        // The anchor: the same keys, made beforehand, sorted by std::stable_sort.
        std::vector<std::pair<std::string, std::uint32_t>> keys;
        keys.reserve(index.size());
        for (size_t i = 0; i < index.size(); ++i)
            keys.emplace_back(Folded(ColumnText(table, index[i], which)),
                              static_cast<std::uint32_t>(i));
        const double plain = BestSeconds([&] {
            auto copy = keys;
            std::stable_sort(copy.begin(), copy.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        });
        std::vector<std::pair<std::string, std::uint32_t>>().swap(keys);
        const double resident = StatusMb("VmRSS:");
        ResetPeak();
        const double sort = BestSeconds([&] {
            std::vector<RowRef> rows = index;
            SortRows(table, rows, which, false);
        });
        const double sortPeak = StatusMb("VmHWM:") - resident;
        std::printf("sort by %-11s %.3f s = %.2f x std::stable_sort of the keys (%.3f s; target "
                    "<= 1.5, under 1 s) %s; memory while sorting %.0f MB\n",
                    names[column], sort, sort / plain, plain,
                    Verdict(sort <= 1.5 * plain && sort < 1.0), sortPeak);
    }
    window.reset();
    return 0;
}
