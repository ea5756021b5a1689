// recovery_probe FOLDER changes|nochanges
// Runs the main window off screen in FOLDER, makes an unsaved change (or none), prints
// "ready" and waits to be ended by a signal; exits 3 if the window ends otherwise.

#include "MainDlg.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || ::chdir(argv[1]) != 0)
        return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    RegisterProgramResources();
    CMainDlg dlg;
    const bool changes = std::strcmp(argv[2], "changes") == 0;
    QTimer::singleShot(0, [&] {
        if (changes) {
            Acct acct("Recovered");
            dlg.Document().Accounts().Add(&acct);
            dlg.SetModified(TRUE);
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    dlg.DoModal();
    return 3;
}
