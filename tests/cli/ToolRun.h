#pragma once

#include "TempDir.h"

#include <string>

// hoardwell run as a user runs it, in a folder of the test's own.
struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path);

// Runs the tool in the folder with these arguments (already quoted for the shell), after
// the shell commands in `before`.
Result RunTool(const TempDir& dir, const std::string& arguments, const std::string& before = "");
