#pragma once

#include "Writing.h"

#include <iosfwd>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace CLI
{
class App;
}

// The tool's commands that change the inventory: each finds its records by name, asks the
// inventory's rules exactly as the window's command of the same meaning does (refusing
// with the window's reason, exit status 2, nothing written), changes the records through
// the edit layer, and writes the file through the open inventory (lock, backup); one line
// says what changed.
namespace cli
{

struct EditRequest {
    std::vector<std::string> names; // account, character, item, as far as the command takes
    std::optional<std::string> newName, description;
    std::vector<std::string> to; // move: account and character; rename: the new name
    WriteOptions options;
};

// Adds the commands to the tool's command line, and runs the one chosen.
class EditCommands
{
public:
    explicit EditCommands(CLI::App& app);
    // The exit status of the edit chosen, or nothing when no edit was chosen.
    std::optional<int> Run(const std::string& dataFile, std::istream& in, std::ostream& out,
                           std::ostream& err);

    enum class Kind { newAccount, newCharacter, add, edit, remove, move, rename, erase, duplicate };

private:
    std::vector<std::pair<CLI::App*, Kind>> m_commands;
    EditRequest m_request;
};

} // namespace cli
