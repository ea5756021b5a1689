/*
 * Turns the command line into the folder the program works in. ChooseDataFolder only decides, from
 * its parameters and without touching the disk. EnterDataFolder then creates the folder and makes
 * it the working folder of the whole process, so relative file names opened later lie there.
 */
#include "DataFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

DataFolderChoice ChooseDataFolder(const std::vector<std::string>& arguments,
                                  const char* xdgDataHome, const char* home)
{
    DataFolderChoice choice;
    for (const std::string& argument : arguments) {
        std::string folder = argument;
        if (argument == "--user-data") {
            // A relative XDG_DATA_HOME is passed over: with "data" there and HOME set to /home/u,
            // the folder is /home/u/.local/share/hoardwell.
            if (xdgDataHome && xdgDataHome[0] == '/')
                folder = std::string(xdgDataHome) + "/hoardwell";
            else if (home && home[0] != '\0')
                folder = std::string(home) + "/.local/share/hoardwell";
            else
                return {false, "", "--user-data: neither XDG_DATA_HOME nor HOME is set"};
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short to be an option and counts as a folder name.
            return {false, "", "unknown option " + argument};
        }
        // --user-data fills the same field, so it cannot be combined with a FOLDER either.
        if (!choice.folder.empty())
            return {false, "", "one data folder at most"};
        choice.folder = folder;
    }
    return choice;
}

bool EnterDataFolder(const std::string& folder, std::string* reason)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        *reason = error.message();
        return false;
    }
    if (::chdir(folder.c_str()) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

std::string UsageText(const std::string& programName)
{
    return "Usage: " + programName +
           " [FOLDER | --user-data]\n"
           "Keeps the inventory of game accounts, their characters and their items in\n"
           "\"vantry.dat\" in FOLDER (made when missing), or in the current folder.\n"
           "\n"
           "  --user-data  work in the user's data folder ($XDG_DATA_HOME/hoardwell,\n"
           "               ~/.local/share/hoardwell by default)\n"
           "  --help       show this and leave\n"
           "  --version    show the version and leave\n";
}
