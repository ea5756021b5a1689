#pragma once

#include "InventoryIndex.h"

#include <functional>
#include <optional>
#include <vector>

// How one change to the inventory moves the rows of an index of its items, so that a sorted
// and filtered index follows the change without being made again: rows that stay are
// renumbered (their order among themselves never changes), rows that go are dropped, and
// rows that arrived or whose sorted text changed are placed where the order puts them.
// An account's rows (character -1), or a character's.
struct RowHolder {
    int account;
    int character = -1;
    bool Holds(RowRef row) const
    {
        return row.account == account && (character < 0 || row.character == character);
    }
};

struct RowChange {
    // A row's positions after the change; nothing when the row goes or is placed again.
    std::function<std::optional<RowRef>(RowRef)> renumber;
    // The only rows renumber can change, where it is known: the others stay as they are
    // without asking it, so that a change to one character costs a copy of the other rows.
    // Empty: any row.
    std::vector<RowHolder> touches;
    RowList placed;          // by their positions after the change
    bool everything = false; // nothing of the old index can be kept
};

// The order of an index: by a column's text without regard to the case of A-Z, ties in
// inventory order (the order SortRows gives), or inventory order alone.
struct RowOrder {
    std::optional<BrowseColumn> column;
    bool descending = false;
};

// Whether row a comes before row b in that order.
bool ComesBefore(VantryArray& inventory, RowRef a, RowRef b, const RowOrder& order);

// Changes the rows of an index (in that order) where they lie, as the change says; of the
// placed rows only those that `keep` accepts are taken. Costs one pass over the rows and a
// binary search for each placed row, and no second array of every row: an edit takes no
// fresh memory for millions of rows. What it needs is taken before the first row moves, so
// that when memory runs out the rows stay as they were.
void ApplyRowChange(VantryArray& inventory, RowList& rows, const RowChange& change,
                    const RowOrder& order, const std::function<bool(RowRef)>& keep);

// Renumbering helpers for positions at one level: where a position ends up after records
// were inserted at `inserted` (ascending, positions after the insertion), and after the
// records at `removed` (ascending, positions before) were removed (nothing for those).
int AfterInsertion(int position, const std::vector<int>& inserted);
std::optional<int> AfterRemoval(int position, const std::vector<int>& removed);

// Every item of a character, or of an account, as rows.
void AddRowsOf(VantryArray& inventory, int account, int character, RowList& rows);
void AddRowsOf(VantryArray& inventory, int account, RowList& rows);
