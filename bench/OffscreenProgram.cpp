/*
 * Sets up the program's surroundings for benchmarks and times work from a 5 ms timer, which fires
 * inside the loop DoModal blocks in.
 */
#include "OffscreenProgram.h"

#include "Dialog.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"

#include <QTimer>

#include <chrono>
#include <cstdlib>

void PrepareOffscreenProgram()
{
    AfxSetAppName("Hoardwin");
    InstallMessageBoxHandler();
    RegisterProgramResources();
}

double TimeInsideDialog(CDialog& dialog, const std::function<void()>& work)
{
    double seconds = -1;
    QTimer start;
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (!dialog.Window() || !dialog.Window()->isVisible())
            return;
        // Stopped before the work, which may process events itself and would otherwise be started
        // again from within.
        start.stop();
        const auto began = std::chrono::steady_clock::now();
        work();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        dialog.EndDialog(IDCANCEL);
    });
    start.start(5);
    dialog.DoModal();
    return seconds;
}
