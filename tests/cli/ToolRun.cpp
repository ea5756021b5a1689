/*
 * Runs the command-line tool through the shell with both output streams sent to files in the
 * test's folder, then reads those files back whole.
 */
#include "ToolRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Result RunTool(const TempDir& dir, const std::string& arguments, const std::string& before)
{
    const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
    const std::string command = "cd '" + dir.Path() + "' && " + before + "'" HOARDWELL_TOOL "' " +
                                arguments + " > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    // Only a normal exit carries an exit code; any other ending gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}
