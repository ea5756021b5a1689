// The recovery file written while the full-scale inventory (2,088,960 items) has unsaved
// changes: the longest the event loop waits while it is made and written, against the
// anchor measured in the same run, alternating, 5 rounds: the save done at once on the
// interface thread, which is what each write cost the interface before.
//
//   the longest stall of the interface while it is written     target: at most 20 ms
//
//   recovery_bench     (runs off screen)

#include "BestOf.h"
#include "InventoryGenerator.h"
#include "OpenInventory.h"
#include "UnsavedWork.h"
#include "VantryArray.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv(UnsavedWork::kIntervalVariable, "10", 1);
    QApplication application(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / "hoard-recovery-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    VantryArray inventory;
    GenerateInventory(inventory, InventoryShape{});
    OpenInventory file(inventory, kDataFileName);
    std::vector<double> stalls, anchor;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        inventory.SaveData("anchor.dat");
        anchor.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);

        std::filesystem::remove(UnsavedWork::kFileName);
        UnsavedWork work({[] { return true; }, file});
        work.Changed();
        // A tick every millisecond; the longest gap between two is the longest stall.
        double longest = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e9);
            sinceTick.restart();
            if (std::filesystem::exists(UnsavedWork::kFileName) && !work.Writing())
                application.quit();
        });
        tick.start(1);
        application.exec();
        stalls.push_back(longest);
    }
    const Spread s = SpreadOf(stalls), a = SpreadOf(anchor);
    std::printf("longest stall while written %.1f ms (%.1f-%.1f) = %.3f x the anchor  "
                "target <= 20 ms: %s\n",
                s.median * 1e3, s.low * 1e3, s.high * 1e3, s.median / a.median,
                Verdict(s.median <= 0.020));
    std::printf("anchor: the save on the interface thread %.1f ms (%.1f-%.1f)\n", a.median * 1e3,
                a.low * 1e3, a.high * 1e3);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return s.median <= 0.020 ? 0 : 1;
}
