// Edits with "All Items" open on the full-scale inventory (2,088,960 items): each edit is
// a command performed on the document, which the open window follows row by row. Against
// the anchor measured in the same run, alternating, 5 rounds: the window made afresh
// (every row indexed, sorted and shown again), which is what each edit cost before.
//
//   per edit, the window sorted by Account, Item or Description   target: at most 50 ms
//   an edit 12 s after the last, as a user edits               target: every round 50 ms
//   an edit with the window closed                             target: nothing (under 1 ms)
//
//   browse_edit_bench     (runs off screen)

#include "BestOf.h"
#include "BrowseWindow.h"
#include "HostMemory.h"
#include "InventoryDocument.h"
#include "InventoryGenerator.h"
#include "OffscreenProgram.h"
#include "UndoCommands.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// CPU seconds of the process: what a step costs, whatever else the machine runs.
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double CpuSecondsOf(const std::function<void()>& work)
{
    const double start = CpuSeconds();
    work();
    QApplication::processEvents();
    return CpuSeconds() - start;
}

struct Edit {
    const char* name;
    std::function<void(InventoryDocument&)> make;
};

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    PrepareOffscreenProgram();

    InventoryDocument document;
    const InventoryShape shape = BenchShape();
    std::printf("items: %lld\n", GenerateInventory(document.Accounts(), shape));
    // The records edited, within whatever shape was made.
    const auto within = [](int wanted, int count) { return std::min(wanted, count - 1); };
    const int renamed = within(100, shape.accounts);
    const doc::Where added{within(7, shape.accounts), within(3, shape.charsPerAccount)};
    const doc::Where edited{within(42, shape.accounts), within(5, shape.charsPerAccount)};
    const int editedItem = within(9, shape.itemsPerChar);
    BrowseWindow browse(
        document.Accounts(), [](RowRef) {}, nullptr);
    document.Follow(&browse, [&browse](const doc::ChangeNotice& change) { browse.Follow(change); });
    browse.show();

    int renames = 0;
    const Edit edits[] = {
        {"rename an account",
         [&renames, renamed](InventoryDocument& doc) {
             Acct& acct = *doc.Accounts()[renamed];
             doc.Perform(
                 new undo::NameChanged(doc, {renamed, -1}, acct.GetName(),
                                       CString(("Renamed" + std::to_string(++renames)).c_str())));
         }},
        {"add an item",
         [added](InventoryDocument& doc) {
             doc.Perform(new undo::ItemAdded(doc, added, Item("Mithril sword", "shiny")));
         }},
        {"edit an item",
         [edited, editedItem](InventoryDocument& doc) {
             Char& holder = *doc.Accounts()[edited.account]->GetSingleChar(edited.character);
             Item after(*holder.GetSingleItem(editedItem));
             after.Edit("Zweihander", "two hands");
             doc.Perform(new undo::ItemEdited(doc, edited, editedItem,
                                              *holder.GetSingleItem(editedItem), after));
         }},
        {"undo", [](InventoryDocument& doc) { doc.History().undo(); }},
        {"redo", [](InventoryDocument& doc) { doc.History().redo(); }},
    };

    bool met = true;
    for (const int column : {0, 2, 3}) {
        browse.Table()->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        std::printf("\nsorted by %s\n", column == 0   ? "Account"
                                        : column == 2 ? "Item"
                                                      : "Description");
        for (const Edit& edit : edits) {
            std::vector<double> followed, anchor;
            for (int round = 0; round < 5; ++round) {
                followed.push_back(CpuSecondsOf([&] { edit.make(document); }));
                anchor.push_back(CpuSecondsOf([&] { browse.Refresh(); }));
            }
            const Spread f = SpreadOf(followed), a = SpreadOf(anchor);
            const bool ok = f.median <= 0.050;
            met = met && ok;
            std::printf("  %-18s %7.1f ms (%.1f-%.1f)  anchor: window made afresh %7.1f ms "
                        "(%.1f-%.1f)  %.3f x  target <= 50 ms: %s\n",
                        edit.name, f.median * 1e3, f.low * 1e3, f.high * 1e3, a.median * 1e3,
                        a.low * 1e3, a.high * 1e3, f.median / a.median, Verdict(ok));
        }
    }

    // A user edits seconds apart, and by then the host has taken back the memory the
    // process gave up (HostMemory.h): an edit that takes fresh memory for its rows pays for
    // that memory anew each time.
    std::vector<double> idle;
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(std::chrono::seconds(kSecondsForTheHostToTakeMemoryBack));
        idle.push_back(CpuSecondsOf([&] { edits[2].make(document); }));
    }
    const Spread i = SpreadOf(idle);
    const bool idleOk = i.high <= 0.050;
    met = met && idleOk;
    std::printf("\nsorted by Description, %u s after the last edit: edit an item %.1f ms "
                "(%.1f-%.1f)  target every round <= 50 ms: %s\n",
                kSecondsForTheHostToTakeMemoryBack, i.median * 1e3, i.low * 1e3, i.high * 1e3,
                Verdict(idleOk));

    browse.hide();
    std::vector<double> closed;
    for (int round = 0; round < 5; ++round)
        closed.push_back(CpuSecondsOf([&] { edits[0].make(document); }));
    const Spread c = SpreadOf(closed);
    const bool ok = c.median < 0.001;
    std::printf("\nwindow closed: rename an account %.3f ms (%.3f-%.3f)  target nothing: %s\n",
                c.median * 1e3, c.low * 1e3, c.high * 1e3, Verdict(ok));
    return met && ok ? 0 : 1;
}
