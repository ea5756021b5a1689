#pragma once

#include "RecordEdits.h"

#include <optional>
#include <vector>

// What the inventory document tells its views after each change: which records changed,
// and, after an undo or redo, the rows to show chosen.
namespace doc
{

// A character by position: account, and character (-1 where only the account is meant).
using Where = edit::Where;

// The rows chosen in the account, character and item lists, each ascending.
struct Selection {
    std::vector<int> accounts;
    std::vector<int> characters;
    std::vector<int> items;
};

enum class ChangeKind {
    ItemsAdded,        // positions appended to the character `where`
    ItemEdited,        // positions.front() of the character `where`
    ItemsRemoved,      // positions (as they were) of the character `where`
    ItemsMoved,        // positions (as they were) of `where` went to the end of `to`
    ItemsReturned,     // as many of the last items of `to` went back to positions of `where`
    NameChanged,       // the account, or the character, at `where`
    CharactersAdded,   // positions appended to the account where.account
    CharactersRemoved, // positions (as they were) of the account where.account
    AccountsAdded,     // positions appended to the table
    AccountsRemoved,   // positions (as they were) of the table
    InventoryReplaced, // every record
};

struct ChangeNotice {
    ChangeKind kind;
    Where where{-1, -1};
    std::vector<int> positions; // ascending
    Where to{-1, -1};
    // Set when the change was undone or done again: the view shows these rows chosen, so
    // the user sees what came back or went. A change made the first time leaves the
    // choice as the command left it.
    std::optional<Selection> show;
};

} // namespace doc
