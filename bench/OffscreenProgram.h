#pragma once

#include <functional>

class CDialog;

// For benchmarks of the program's windows: they run off screen, with the program's
// resources and message boxes, as the program itself sets them up.
void PrepareOffscreenProgram();

// Runs the dialog modally and, once it is on screen, runs work inside its loop and ends
// it; answers the seconds that work took.
double TimeInsideDialog(CDialog& dialog, const std::function<void()>& work);
