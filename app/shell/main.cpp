#include "InventoryApp.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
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
