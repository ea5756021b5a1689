#pragma once

#include "RowOutput.h"
#include "VantryArray.h"

#include <iosfwd>
#include <string>

// The tool's commands that only read the data file; they take no lock. Each answers the
// exit status. Results go to out, problems to err.
namespace cli
{

// As grep has it, a search that finds nothing says so with 1: a script can tell "none" from
// a failure without reading the output.
enum ExitStatus { kDone = 0, kUsage = 1, kNothingFound = 1, kBadInput = 2, kLocked = 3 };

// Loads the data file for reading. A missing file is reported, never created; a damaged or
// unreadable one is reported (with how much was read) and answers false.
bool LoadForReading(const std::string& dataFile, VantryArray& table, std::ostream& err);
// Says why a load of the data file (LoadData) into the table did not read it whole.
void SayWhyNotRead(const std::string& dataFile, const VantryArray& table, std::ostream& err);
// Says why a read of the data file did not read it whole: the load's problem, the system's
// reason and the accounts read whole.
void SayWhyNotRead(const std::string& dataFile, VantryArray::LoadProblem problem,
                   const CString& reason, int accountsRead, std::ostream& err);

// The accounts; with an account, its characters; with both, the character's items.
int List(const std::string& dataFile, const std::string& account, const std::string& character,
         RowFormat format, std::ostream& out, std::ostream& err);
// The search dialog's whole-word search: one hit per row, account, character and item;
// kNothingFound when there is none.
int Search(const std::string& dataFile, const std::string& keyword, bool inDescriptions,
           bool matchCase, RowFormat format, std::ostream& out, std::ostream& err);
// Reads the whole file and prints its counts; kBadInput when it is damaged.
int Check(const std::string& dataFile, std::ostream& out, std::ostream& err);

} // namespace cli
