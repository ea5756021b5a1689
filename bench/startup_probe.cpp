// The program itself, started as it is (its own process, its libraries loaded, off screen),
// that reports the moment its main window is on screen and then leaves through Exit:
//
//   startup_probe FOLDER    prints "window T1" and "exit T2" (CLOCK_MONOTONIC seconds)
//
// T1 is when the window is first visible; T2 is when Exit was chosen (with no unsaved
// changes there is no question). The caller takes the process's end as the end of quitting.

#include "InventoryApp.h"
#include "MainDlg.h"

#include <QTimer>

#include <cstdio>
#include <ctime>

namespace
{

double Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class TimedApp : public CInventoryApp
{
public:
    BOOL InitInstance() override
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dlg = static_cast<CMainDlg*>(m_pMainWnd);
            if (!dlg || !dlg->Window() || !dlg->Window()->isVisible())
                return;
            watch.stop();
            std::printf("window %.6f\n", Now());
            std::printf("exit %.6f\n", Now());
            std::fflush(stdout);
            dlg->OnExit();
        });
        watch.start(1);
        return CInventoryApp::InitInstance();
    }
};

} // namespace

int main(int argc, char** argv)
{
    TimedApp app;
    return app.Run(argc, argv);
}
