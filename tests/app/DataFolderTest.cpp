// Where Hoardwin keeps its data: the current folder, a folder named on the command line,
// or the user's data folder for the desktop's launcher.

#include "DataFolder.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(DataFolder, ChosenFromTheArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* xdgDataHome;
        const char* home;
        bool understood;
        std::string folder;
    };
    const Case cases[] = {
        {{}, "/x", "/home/u", true, ""},
        {{"games/inv"}, nullptr, "/home/u", true, "games/inv"},
        {{"--user-data"}, "/data", "/home/u", true, "/data/hoardwell"},
        {{"--user-data"}, nullptr, "/home/u", true, "/home/u/.local/share/hoardwell"},
        // A relative XDG_DATA_HOME is to be ignored.
        {{"--user-data"}, "rel", "/home/u", true, "/home/u/.local/share/hoardwell"},
        {{"--user-data"}, nullptr, nullptr, false, ""},
        {{"a", "b"}, nullptr, "/home/u", false, ""},
        {{"--user-data", "a"}, nullptr, "/home/u", false, ""},
        {{"--frobnicate"}, nullptr, "/home/u", false, ""},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = ChooseDataFolder(c.arguments, c.xdgDataHome, c.home);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(choice.understood, c.understood) << choice.problem;
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.problem.empty(), c.understood);
    }
}

TEST(DataFolder, IsMadeWhenMissingAndWorkedIn)
{
    WorkingFolder scratch;
    const std::string made = scratch.File("a/b/hoardwell");
    std::string reason;
    ASSERT_TRUE(EnterDataFolder(made, &reason)) << reason;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(made));

    // A file where a folder should be: refused, with the system's reason.
    std::filesystem::current_path(scratch.File(""));
    std::ofstream(scratch.File("taken")) << "x";
    EXPECT_FALSE(EnterDataFolder(scratch.File("taken/inside"), &reason));
    EXPECT_EQ(reason, "Not a directory");
}

} // namespace
