#pragma once

#include <QRect>

class QWidget;

// Where a window that opens from the main window goes: wholly on the available part of the
// main window's screen, and never over the main window where the screen has room for both:
// beside it (right, then left); else beside it once the main window has moved aside as
// little as it takes; else beside it made narrower, down to half its width; else over it
// as far aside as the screen allows. A window larger than the screen is made to fit.
// Rectangles are frames, title bar included.
struct SideBySide {
    QRect window;
    QRect main; // where the main window goes: where it is, unless it moves aside
};
SideBySide FrameBeside(const QRect& mainFrame, const QSize& frame, const QRect& available);

// Puts a window that is not yet shown there, its frame taken as thick as the main window's,
// and moves the main window aside where that is the place.
void PlaceBeside(QWidget* window, QWidget* mainWindow);
