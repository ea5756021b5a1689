#pragma once

#include "ChangeNotice.h"
#include "RowChange.h"

// What a change the document announced does to the rows of an index kept in that order.
// Renames move rows only when the index is sorted by the renamed column.
RowChange RowChangeFor(VantryArray& inventory, const doc::ChangeNotice& change,
                       const RowOrder& order);
