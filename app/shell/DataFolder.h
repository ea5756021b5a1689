#pragma once

#include <string>
#include <vector>

// Where Hoardwin keeps its data file: the current folder unless its arguments name another.
struct DataFolderChoice {
    bool understood = true; // false: problem says what was wrong with the arguments
    std::string folder;     // empty: the current folder
    std::string problem;
};

// From the arguments after the program's name (the window system's own taken out):
// none, a folder, or --user-data for the user's data folder ($XDG_DATA_HOME/hoardwell,
// ~/.local/share/hoardwell where that is unset or not an absolute path).
DataFolderChoice ChooseDataFolder(const std::vector<std::string>& arguments,
                                  const char* xdgDataHome, const char* home);

// Makes the folder (and those above it) when missing and works there from now on; false
// with the system's reason otherwise.
bool EnterDataFolder(const std::string& folder, std::string* reason);

// What --help prints.
std::string UsageText(const std::string& programName);
