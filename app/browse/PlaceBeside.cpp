#include "PlaceBeside.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kGap = 8;

} // namespace

QRect FrameBeside(const QRect& mainFrame, const QSize& frame, const QRect& available)
{
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int lastX = available.x() + available.width() - width;
    const int lastY = available.y() + available.height() - height;
    const int y = std::clamp(mainFrame.y(), available.y(), lastY);
    const int right = mainFrame.x() + mainFrame.width() + kGap;
    const int left = mainFrame.x() - kGap - width;
    int x;
    if (right <= lastX)
        x = right;
    else if (left >= available.x())
        x = left;
    else // no room on either side: as far right of the main window's left edge as fits
        x = std::clamp(right, available.x(), lastX);
    return {x, y, width, height};
}

void PlaceBeside(QWidget* window, const QWidget* mainWindow)
{
    const QScreen* screen = mainWindow->screen();
    if (!screen)
        return;
    const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
    const QSize frameExtra(outer.width() - inner.width(), outer.height() - inner.height());
    const QRect placed =
        FrameBeside(outer, window->size() + frameExtra, screen->availableGeometry());
    window->resize(placed.size() - frameExtra);
    window->move(placed.topLeft()); // a window's position is its frame's
}
