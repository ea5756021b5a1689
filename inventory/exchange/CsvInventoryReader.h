#pragma once

#include "AccountsAhead.h"
#include "ImportedRecords.h"

namespace exchange
{

class ImportInput;
class ImportProblems;

// Reads the CSV format (docs/formats.md; RFC 4180, fields quoted or not) row by row into
// the inventory. Rows with the same account, names compared as the program compares them,
// go to one account in the order first seen, and the same for characters. Only a row's
// first four fields are ever kept, and only the texts that go into records grow with the
// input. A fault of syntax stops the reading; a row that breaks the format is noted and
// the reading goes on. Every problem names its row, and a fault of syntax its line and
// column. An account is told to accountRead once the rows go on to a new one, where the
// input can be read again; a row that then adds to a told account throws ReadAgain.
// Throws ImportInput::ReadFailed and std::bad_alloc.
void ReadCsvInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                      const AccountRead& accountRead = {});
// The same, reading a long input's accounts ahead on other threads as `how` says
// (AccountsAhead.h); the inventory, its places and the problems are the same.
void ReadCsvInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                      const AccountRead& accountRead, const ReadAhead& how);

} // namespace exchange
