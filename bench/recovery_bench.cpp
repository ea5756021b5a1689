// The recovery file written while the full-scale inventory (2,088,960 items, loaded from its
// file as the program loads it) has unsaved changes: the longest the event loop waits while
// a snapshot of the program writes it, against the anchor measured in the same run,
// alternating, 5 rounds: the save done at once on the interface thread, which is what each
// write cost the interface before.
//
//   the longest stall of the interface while it is written     target: at most 20 ms
//   editing every 50 ms without a pause (interval 200 ms): how long after an edit the file
//   on the disk holds it     target: at most the interval + one write (the longest alone)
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
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kEditingIntervalMs = 200, kEditEveryMs = 50, kEditingMs = 3000;
constexpr double kNever = 1e9; // an edit no write held
constexpr int kFirstIntervalMs = 10;

struct Behind {
    Spread lag, stall;
    double target; // the interval and the longest of the single writes
};

double Seconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Edits without a pause, as a user at work does: how long after each edit a recovery file
// holding it is on the disk.
Behind WhileEditing(QApplication& application, VantryArray& inventory, OpenInventory& file,
                    double longestSave)
{
    ::setenv(UnsavedWork::kIntervalVariable, std::to_string(kEditingIntervalMs).c_str(), 1);
    std::vector<double> lags, stalls;
    for (int round = 0; round < 5; ++round) {
        UnsavedWork work({[] { return true; }, file});
        std::vector<double> edits, held; // when the edit N + 1 was made, and was on the disk
        QElapsedTimer clock, sinceTick;
        clock.start();
        sinceTick.start();
        double stall = 0;
        QTimer tick, edit;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = Seconds(clock);
            stall = std::max(stall, Seconds(sinceTick));
            sinceTick.restart();
            while (held.size() < std::min<std::size_t>(work.ChangesWritten(), edits.size()))
                held.push_back(now);
            if (now * 1e3 > kEditingMs && held.size() == edits.size())
                application.quit();
            if (now * 1e3 > kEditingMs + 50 * kEditingIntervalMs)
                application.quit(); // given up: the last edits were never written
        });
        QObject::connect(&edit, &QTimer::timeout, [&] {
            if (Seconds(clock) * 1e3 > kEditingMs)
                return;
            Char& holder = *inventory[0]->GetSingleChar(0);
            if (edits.size() % 2 == 0)
                holder.AddItem(Item("Pebble", "grey"));
            else
                holder.DeleteItem(holder.GetCount() - 1);
            work.Changed();
            edits.push_back(Seconds(clock));
        });
        tick.start(1);
        edit.start(kEditEveryMs);
        application.exec();
        double lag = 0;
        for (std::size_t i = 0; i < edits.size(); ++i)
            lag = std::max(lag, i < held.size() ? held[i] - edits[i] : kNever);
        lags.push_back(lag);
        stalls.push_back(stall);
        work.Discard();
    }
    return {SpreadOf(lags), SpreadOf(stalls), kEditingIntervalMs / 1e3 + longestSave};
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv(UnsavedWork::kIntervalVariable, std::to_string(kFirstIntervalMs).c_str(), 1);
    QApplication application(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / "hoard-recovery-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    // Made by a process of its own, so that this one holds the inventory as the program
    // does after loading it, and nothing of the making.
    if (const pid_t maker = ::fork(); maker == 0) {
        VantryArray made;
        GenerateInventory(made, BenchShape());
        ::_exit(made.SaveData("made.dat") == 1 ? 0 : 1);
    } else {
        ::waitpid(maker, nullptr, 0);
    }
    VantryArray inventory;
    inventory.LoadData("made.dat");
    OpenInventory file(inventory, kDataFileName);
    // Each write replaces the one before, as while the program runs.
    file.SaveRecovery();
    std::vector<double> stalls, anchor, writes;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        inventory.SaveData("anchor.dat");
        anchor.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);

        UnsavedWork work({[] { return true; }, file});
        work.Changed();
        QElapsedTimer written;
        written.start();
        // A tick every millisecond; the longest gap between two is the longest stall.
        double longest = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e9);
            sinceTick.restart();
            if (work.ChangesWritten() == 1 && !work.Writing())
                application.quit();
        });
        tick.start(1);
        application.exec();
        stalls.push_back(longest);
        // One write as the program makes it, the snapshot's start and end included, from
        // the end of its interval to the file on the disk.
        writes.push_back(static_cast<double>(written.nsecsElapsed()) / 1e9 -
                         kFirstIntervalMs / 1e3);
    }
    const Spread s = SpreadOf(stalls), a = SpreadOf(anchor);
    std::printf("longest stall while written %.1f ms (%.1f-%.1f) = %.3f x the anchor  "
                "target <= 20 ms: %s\n",
                s.median * 1e3, s.low * 1e3, s.high * 1e3, s.median / a.median,
                Verdict(s.median <= 0.020));
    std::printf("anchor: the save on the interface thread %.1f ms (%.1f-%.1f)\n", a.median * 1e3,
                a.low * 1e3, a.high * 1e3);
    const Spread w = SpreadOf(writes);
    std::printf("one recovery write, its snapshot's start and end included: %.1f ms (%.1f-%.1f)\n",
                w.median * 1e3, w.low * 1e3, w.high * 1e3);
    const Behind behind = WhileEditing(application, inventory, file, w.high);
    if (behind.lag.high >= kNever)
        std::printf("editing: %s of the rounds wrote no file while the edits went on\n",
                    behind.lag.median >= kNever ? "most" : "some");
    std::printf("editing every %d ms, interval %d ms: the file at most %.0f ms behind an edit "
                "(%.0f-%.0f), the longest stall %.1f ms; target <= the interval + one write (the "
                "longest above), %.0f ms: %s\n",
                kEditEveryMs, kEditingIntervalMs, behind.lag.median * 1e3, behind.lag.low * 1e3,
                behind.lag.high * 1e3, behind.stall.median * 1e3, behind.target * 1e3,
                Verdict(behind.lag.median <= behind.target));
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return s.median <= 0.020 && behind.lag.median <= behind.target ? 0 : 1;
}
