/*
 * Answers the help and version options, the first one found winning, and refuses to start without
 * a display; otherwise the application object runs and its result is the exit status.
 */
#include "DataFolder.h"
#include "HoardwellVersion.h"
#include "InventoryApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before anything needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(UsageText("Hoardwin").c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Hoardwin (Hoardwell) " HOARDWELL_VERSION);
            return 0;
        }
    }
    // Checked first because Qt aborts the process when it finds no usable platform.
    // QT_QPA_PLATFORM counts too, as it can name one without a display.
    const bool hasDisplay =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!hasDisplay) {
        std::fprintf(stderr, "Hoardwin needs a graphical desktop: no display was found "
                             "(start it from a desktop session, or set DISPLAY).\n");
        return 1;
    }
    CInventoryApp app;
    return app.Run(argc, argv);
}
