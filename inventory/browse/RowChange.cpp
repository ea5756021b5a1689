/*
 * Carries a sorted and filtered list of rows across an edit without sorting the whole list again.
 * ApplyRowChange renumbers the rows that stay, sorts the placed ones by themselves and merges the
 * two lists. Its binary searches use ComesBefore, which must order rows exactly as SortRows does,
 * or placed rows would land in the wrong spots.
 */
#include "RowChange.h"

#include "VantryArray.h"

#include <algorithm>
#include <tuple>

namespace
{

bool PositionBefore(RowRef a, RowRef b)
{
    return std::tie(a.account, a.character, a.item) < std::tie(b.account, b.character, b.item);
}

} // namespace

bool ComesBefore(VantryArray& inventory, RowRef a, RowRef b, const RowOrder& order)
{
    if (order.column) {
        const int sign = CompareFolded(ColumnView(inventory, a, *order.column),
                                       ColumnView(inventory, b, *order.column));
        // Descending turns round only the text comparison; rows with equal text stay in ascending
        // inventory order either way.
        if (sign != 0)
            return order.descending ? sign > 0 : sign < 0;
    }
    return PositionBefore(a, b);
}

RowList ApplyRowChange(VantryArray& inventory, const RowList& rows, const RowChange& change,
                       const RowOrder& order, const std::function<bool(RowRef)>& keep)
{
    RowList kept;
    kept.reserve(rows.size());
    if (change.renumber) {
        for (const RowRef row : rows) {
            if (const std::optional<RowRef> now = change.renumber(row))
                kept.push_back(*now);
        }
    } else {
        kept = rows;
    }
    RowList placed;
    for (const RowRef row : change.placed) {
        // Existence is tested first, so keep is not called with positions that lead nowhere.
        if (RowExists(inventory, row) && keep(row))
            placed.push_back(row);
    }
    if (placed.empty())
        return kept;
    // SortRows is stable, so sorting by position beforehand leaves equal texts in inventory order,
    // the tie rule of ComesBefore.
    std::sort(placed.begin(), placed.end(), PositionBefore);
    if (order.column)
        SortRows(inventory, placed, *order.column, order.descending);

    // Where each placed row goes among the kept ones; the placed rows are in order, so the
    // places ascend.
    std::vector<size_t> places;
    places.reserve(placed.size());
    size_t from = 0;
    for (const RowRef row : placed) {
        // The search resumes at the previous place. With kept texts a, c, e and placed b, d the
        // places are 1 and 2, and the merge yields a, b, c, d, e.
        from = static_cast<size_t>(
            std::upper_bound(
                kept.begin() + static_cast<std::ptrdiff_t>(from), kept.end(), row,
                [&](RowRef a, RowRef b) { return ComesBefore(inventory, a, b, order); }) -
            kept.begin());
        places.push_back(from);
    }
    RowList merged;
    merged.reserve(kept.size() + placed.size());
    size_t next = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        merged.insert(merged.end(), kept.begin() + static_cast<std::ptrdiff_t>(next),
                      kept.begin() + static_cast<std::ptrdiff_t>(places[i]));
        merged.push_back(placed[i]);
        next = places[i];
    }
    merged.insert(merged.end(), kept.begin() + static_cast<std::ptrdiff_t>(next), kept.end());
    return merged;
}

int AfterInsertion(int position, const std::vector<int>& inserted)
{
    // Each insertion is compared with the position as already shifted, hence the ascending order:
    // position 2 with insertions at 1 and 3 becomes 3, then 4.
    for (const int at : inserted) {
        if (at <= position)
            ++position;
    }
    return position;
}

std::optional<int> AfterRemoval(int position, const std::vector<int>& removed)
{
    int before = 0;
    for (const int at : removed) {
        if (at == position)
            return std::nullopt;
        before += at < position;
    }
    return position - before;
}

void AddRowsOf(VantryArray& inventory, int account, int character, RowList& rows)
{
    // RowAt narrows to 16 bits, so position 65,536 would come out as 0.
    if (account > kMaxRowPosition || character > kMaxRowPosition)
        return;
    const int items = RowPositions(inventory[account]->GetSingleChar(character)->GetCount());
    for (int i = 0; i < items; ++i)
        rows.push_back(RowAt(account, character, i));
}

void AddRowsOf(VantryArray& inventory, int account, RowList& rows)
{
    for (int c = 0; c < inventory[account]->GetCount(); ++c)
        AddRowsOf(inventory, account, c, rows);
}
