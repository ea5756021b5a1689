#pragma once

#include "InventoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VantryArray;

// One filtering of the rows, done a few records at a time. The records are read in the
// order they lie in memory, whatever order the rows are shown in: read in the order of a
// sort by description, every record would be a jump to somewhere else. The rows that
// pass are then taken in the shown order.
class RowFilterRun
{
public:
    // A run is made anew when the inventory changes; records it no longer finds are
    // passed over.
    RowFilterRun(VantryArray& inventory, RowFilter filter);

    // Reads up to `records` more records; answers whether every record has been read.
    bool ReadSome(std::size_t records);
    // Records found to pass so far.
    std::size_t Passed() const { return m_passed; }
    // The rows of `ordered` that passed, in that order; once ReadSome answered true.
    RowList PassingRows(const RowList& ordered) const;

private:
    VantryArray& m_inventory;
    RowFilter m_filter;
    // Where each account's characters start in m_characterStart, and where each
    // character's rows start in inventory order.
    std::vector<std::size_t> m_accountStart;
    std::vector<std::size_t> m_characterStart;
    // A bit per row in inventory order: rows shown in another order reach them at random,
    // and a byte each would fall out of the cache at ten million rows.
    std::vector<std::uint64_t> m_passes;
    std::size_t m_passed = 0;
    int m_nextAccount = 0;
    int m_characterOfAccount = 0;
};
