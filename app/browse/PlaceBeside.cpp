#include "PlaceBeside.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kGap = 8;

} // namespace

SideBySide FrameBeside(const QRect& mainFrame, const QSize& frame, const QRect& available)
{
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int firstX = available.x(), endX = available.x() + available.width();
    const int lastX = endX - width;
    const int y =
        std::clamp(mainFrame.y(), available.y(), available.y() + available.height() - height);
    const int right = mainFrame.x() + mainFrame.width() + kGap;
    const int left = mainFrame.x() - kGap - width;
    if (right <= lastX)
        return {{right, y, width, height}, mainFrame};
    if (left >= firstX)
        return {{left, y, width, height}, mainFrame};

    // Both fit side by side once the main window moves: the shorter way, right first.
    if (mainFrame.width() + kGap + width <= available.width()) {
        const int mainLeftward = lastX - kGap - mainFrame.width(); // the window on the right
        const int mainRightward = firstX + width + kGap;           // the window on the left
        QRect main = mainFrame;
        if (mainFrame.x() - mainLeftward <= mainRightward - mainFrame.x()) {
            main.moveLeft(mainLeftward);
            return {{lastX, y, width, height}, main};
        }
        main.moveLeft(mainRightward);
        return {{firstX, y, width, height}, main};
    }

    // Narrower, on the side with more room, while it keeps half its width.
    const int roomRight = endX - right, roomLeft = mainFrame.x() - kGap - firstX;
    const int room = std::max(roomRight, roomLeft);
    if (room >= width / 2) {
        if (roomRight >= roomLeft)
            return {{right, y, room, height}, mainFrame};
        return {{firstX, y, room, height}, mainFrame};
    }
    // No room on either side: as far right of the main window's left edge as fits.
    return {{std::clamp(right, firstX, lastX), y, width, height}, mainFrame};
}

void PlaceBeside(QWidget* window, QWidget* mainWindow)
{
    const QScreen* screen = mainWindow->screen();
    if (!screen)
        return;
    const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
    const QSize frameExtra(outer.width() - inner.width(), outer.height() - inner.height());
    const SideBySide placed =
        FrameBeside(outer, window->size() + frameExtra, screen->availableGeometry());
    if (placed.main != outer)
        mainWindow->move(placed.main.topLeft()); // a window's position is its frame's
    window->resize(placed.window.size() - frameExtra);
    window->move(placed.window.topLeft());
}
