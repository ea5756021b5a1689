#pragma once

class QWidget;

// The main window's place on the screen, kept between runs in the desktop's settings
// (per user, never in the data folder). Its size stays the layout's own.
namespace windowplace
{

// Puts a window that is not yet shown where it was last left, unless that place lies off
// every screen now.
void Restore(QWidget* window);
// Keeps the window's place for the next run.
void Keep(const QWidget* window);

} // namespace windowplace
