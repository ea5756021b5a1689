#pragma once

// The data file, in the folder the program works in.
inline constexpr char kDataFileName[] = "vantry.dat";
