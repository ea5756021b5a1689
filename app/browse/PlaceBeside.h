#pragma once

#include <QRect>

class QWidget;

// Where a window that opens from the main window goes: wholly on the available part of the
// main window's screen, beside the main window where there is room (right, then left), else
// over it as far aside as the screen allows. A window larger than the screen is made to fit.
// Rectangles are frames, title bar included.
QRect FrameBeside(const QRect& mainFrame, const QSize& frame, const QRect& available);

// Puts a window that is not yet shown there, its frame taken as thick as the main window's.
void PlaceBeside(QWidget* window, const QWidget* mainWindow);
