#pragma once

#include "AccountsAhead.h"
#include "ImportedRecords.h"

namespace exchange
{

class ImportInput;
class ImportProblems;

// Reads the JSON format (docs/formats.md) as it streams by, into the inventory: no document
// is built, texts go straight to their records, and nothing else the input holds is kept
// (skipped values are passed over, nesting stops at the format's depth, accounts past the
// file's limit are counted and let go). Malformed JSON stops the reading at the first
// fault; a value of the wrong type, or a missing one, is noted and the reading goes on.
// Every problem names its line and column. Each account kept is told to accountRead as its
// object ends. Throws ImportInput::ReadFailed and std::bad_alloc.
void ReadJsonInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                       const AccountRead& accountRead = {});
// The same, reading a long input's accounts ahead on other threads as `how` says
// (AccountsAhead.h); the inventory, its places and the problems are the same.
void ReadJsonInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                       const AccountRead& accountRead, const ReadAhead& how);

} // namespace exchange
