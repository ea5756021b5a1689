#pragma once

// The data file, in the folder the program works in.
inline constexpr char kDataFileName[] = "vantry.dat";
// Beside it: the program's unsaved work, kept against a crash (see UnsavedWork).
inline constexpr char kRecoveryFileName[] = "vantry.dat.recovery";
