#pragma once

#include <iosfwd>
#include <string>

class VantryArray;

// The tool's commands that only read the data file; they take no lock. Each answers the
// exit status: 0 done, 2 bad or damaged input. Results go to out, problems to err.
namespace cli
{

enum ExitStatus { kDone = 0, kUsage = 1, kBadInput = 2, kLocked = 3 };

// Loads the data file for reading. A missing file is reported, never created; a damaged or
// unreadable one is reported (with how much was read) and answers false.
bool LoadForReading(const std::string& dataFile, VantryArray& table, std::ostream& err);

// The accounts; with an account, its characters; with both, the character's items.
int List(const std::string& dataFile, const std::string& account, const std::string& character,
         std::ostream& out, std::ostream& err);
// The search dialog's whole-word search: one hit per line, account, character and item
// separated by tabs.
int Search(const std::string& dataFile, const std::string& keyword, bool inDescriptions,
           bool matchCase, std::ostream& out, std::ostream& err);
// Reads the whole file and prints its counts; kBadInput when it is damaged.
int Check(const std::string& dataFile, std::ostream& out, std::ostream& err);

} // namespace cli
