#pragma once

#include <QSize>

class QWidget;

// The main window's place on the screen and the sizes the user gave the windows that can
// grow, kept between runs in the desktop's settings (per user, never in the data folder).
namespace windowplace
{

// The names the windows' sizes are kept by.
inline constexpr char kMainWindow[] = "MainWindow";
inline constexpr char kSearchDialog[] = "SearchDialog";
inline constexpr char kRestoreDialog[] = "RestoreDialog";
inline constexpr char kTransferDialog[] = "TransferDialog";

// Keeps the size of the window of that name for the next run.
void KeepSize(const char* name, QSize size);
// A window not yet shown takes the size it was last left at, never less than its least.
void RestoreSize(QWidget* window, const char* name);

// Puts a window that is not yet shown where it was last left, unless that place lies off
// every screen now.
void Restore(QWidget* window);
// Keeps the window's place for the next run.
void Keep(const QWidget* window);

} // namespace windowplace
