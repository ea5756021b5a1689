// "Restore from Backup…" with 24 full-scale backups (2,088,960 items each): the time until
// the dialog is up with every backup listed, and until what each holds is filled in,
// against the anchor measured in the same run, alternating, 5 rounds: reading every
// backup before the dialog can show, which is what opening it cost before.
//
//   the dialog up, every backup listed       target: at most 0.3 s
//
// Then the same with every backup read from the disk, out of the page cache before each
// round: what each holds is shown against reading every backup first, and a larger shape
// (HOARD_BENCH_SHAPE) is set against the standard one by these figures.
//
//   restore_bench     (runs off screen; needs about 3.5 GB of disk in the temporary folder,
//                  24 times the data file's size)

#include "BackupContents.h"
#include "Backups.h"
#include "BestOf.h"
#include "InventoryGenerator.h"
#include "OffscreenProgram.h"
#include "RestoreDlg.h"
#include "VantryArray.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Writes the folder's files to the disk and drops them from the page cache, so that the
// next read of each comes from the disk.
void DropFromPageCache(const std::filesystem::path& folder)
{
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const int fd = ::open(file.path().c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    PrepareOffscreenProgram();
    const auto folder = std::filesystem::temp_directory_path() / "hoard-restore-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "backups");
    std::filesystem::current_path(folder);
    {
        VantryArray table;
        GenerateInventory(table, BenchShape());
        if (table.SaveData("vantry.dat") != 1)
            return 1;
    }
    for (int n = 0; n < 24; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "backups/vantry-2026-12-%02d_10-00-00.dat", n + 1);
        std::filesystem::copy_file("vantry.dat", name);
    }

    // Each round: the anchor (every backup read before the dialog could show), then the
    // dialog, which lists the backups at once and reads what each holds while it answers.
    // With `fromDisk`, every backup is dropped from the page cache before each: 24 backups
    // at ten times the standard inventory (35 GB) cannot stay in memory as the standard
    // ones (3.5 GB) do, so only reads from the disk compare the two shapes alike.
    int stamp = 0; // seconds each round moves the backups' times on
    const auto measure = [&](bool fromDisk, std::vector<double>& listed,
                             std::vector<double>& filled, std::vector<double>& anchor) {
        const auto dropIfAsked = [&] {
            if (fromDisk)
                DropFromPageCache(folder / "backups");
        };
        for (int round = 0; round < 5; ++round) {
            dropIfAsked();
            QElapsedTimer clock;
            clock.start();
            for (const backups::Entry& entry : backups::List("vantry.dat"))
                BackupContents::Read(entry);
            anchor.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);

            // The program keeps what it read; a backup written since is read again.
            std::filesystem::path touched = folder / "backups";
            ++stamp;
            for (const auto& file : std::filesystem::directory_iterator(touched))
                std::filesystem::last_write_time(file.path(),
                                                 std::filesystem::last_write_time(file.path()) +
                                                     std::chrono::seconds(stamp));
            dropIfAsked();
            clock.restart();
            CRestoreDlg dialog(backups::List("vantry.dat"));
            double up = 0;
            double all = 0;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* window = dialog.Window();
                if (!window || !window->isVisible())
                    return;
                if (up == 0)
                    up = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                bool reading = false;
                for (const backups::Entry& entry : backups::List("vantry.dat"))
                    reading = reading || !BackupContents::Known(entry);
                if (!reading) {
                    all = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                    dialog.EndDialog(IDCANCEL);
                }
            });
            watch.start(1);
            dialog.DoModal();
            listed.push_back(up);
            filled.push_back(all);
        }
    };
    std::vector<double> listed, filled, anchor, diskListed, diskFilled, diskAnchor;
    measure(false, listed, filled, anchor);
    measure(true, diskListed, diskFilled, diskAnchor);
    const Spread l = SpreadOf(listed), f = SpreadOf(filled), a = SpreadOf(anchor);
    std::printf(
        "24 backups listed     %.3f s (%.3f-%.3f) = %.3f x the anchor  target <= 0.3 s: %s\n",
        l.median, l.low, l.high, l.median / a.median, Verdict(l.median <= 0.3));
    std::printf("what each holds shown %.3f s (%.3f-%.3f), filled in while the dialog answers\n",
                f.median, f.low, f.high);
    std::printf("anchor: every backup read first %.3f s (%.3f-%.3f)\n", a.median, a.low, a.high);
    const Spread dl = SpreadOf(diskListed), df = SpreadOf(diskFilled), da = SpreadOf(diskAnchor);
    std::printf("from the disk, every backup out of the page cache before each round:\n"
                "  listed %.3f s (%.3f-%.3f); what each holds shown %.3f s (%.3f-%.3f) = %.2f x "
                "the anchor %.3f s (%.3f-%.3f)\n",
                dl.median, dl.low, dl.high, df.median, df.low, df.high, df.median / da.median,
                da.median, da.low, da.high);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return l.median <= 0.3 ? 0 : 1;
}
