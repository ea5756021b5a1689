// recovery_probe FOLDER changes|nochanges|sorting
// Runs the main window off screen in FOLDER, makes an unsaved change (or none), prints
// "ready" and waits to be ended by a signal; exits 3 if the window ends otherwise.
// sorting: with the change made, All Items sorts its rows by item, one way and then the
// other, again and again; "ready" comes once the first long sort is under way.

#include "BrowseWindow.h"
#include "MainDlg.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

void SayReady()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// Sorts All Items by item name, each time the other way, for as long as the program runs.
void KeepSorting(BrowseWindow& browse)
{
    QHeaderView* header = browse.Table()->horizontalHeader();
    auto* said = new bool(false);
    auto* watch = new QTimer(&browse);
    watch->setInterval(1);
    QObject::connect(watch, &QTimer::timeout, [&browse, said] {
        if (!*said && browse.CountLine()->text().startsWith("Sorting")) {
            *said = true;
            SayReady();
        }
    });
    watch->start();
    auto* again = new QTimer(&browse);
    again->setInterval(0);
    QObject::connect(again, &QTimer::timeout, [header] {
        const Qt::SortOrder next = header->sortIndicatorOrder() == Qt::AscendingOrder
                                       ? Qt::DescendingOrder
                                       : Qt::AscendingOrder;
        header->setSortIndicator(2, next); // returns once the long sort has ended
    });
    again->start();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || ::chdir(argv[1]) != 0)
        return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    RegisterProgramResources();
    CMainDlg dlg;
    const bool sorting = std::strcmp(argv[2], "sorting") == 0;
    const bool changes = sorting || std::strcmp(argv[2], "changes") == 0;
    QTimer::singleShot(0, [&] {
        if (changes) {
            Acct acct("Recovered");
            dlg.Document().Accounts().Add(&acct);
            dlg.SetModified(TRUE);
        }
        if (!sorting) {
            SayReady();
            return;
        }
        dlg.OnAllItems();
        if (BrowseWindow* browse = dlg.GetBrowseWindow())
            KeepSorting(*browse);
    });
    dlg.DoModal();
    return 3;
}
