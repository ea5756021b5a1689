#include "RowChange.h"

#include "VantryArray.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Inventory order, as a lambda: passed to the standard algorithms, it is inlined where a
// function's address would be called for each pair.
const auto PositionBefore = [](RowRef a, RowRef b) {
    const auto position = [](RowRef row) {
        return std::uint64_t{row.account} << 40 | std::uint64_t{row.character} << 24 | row.item;
    };
    return position(a) < position(b);
};

// Whether each row still leads to an item, asking the records once for each run of rows of
// one character.
class RowsExisting
{
public:
    explicit RowsExisting(VantryArray& inventory) : m_inventory(inventory) {}
    bool operator()(RowRef row)
    {
        if (row.account != m_account || row.character != m_character) {
            m_account = static_cast<int>(row.account);
            m_character = static_cast<int>(row.character);
            m_items = RowExists(m_inventory, RowAt(m_account, m_character, 0))
                          ? m_inventory[m_account]->GetSingleChar(m_character)->GetCount()
                          : 0;
        }
        return static_cast<int>(row.item) < m_items;
    }

private:
    VantryArray& m_inventory;
    int m_account = -1, m_character = -1, m_items = 0;
};

// Renumbers the rows `touched` accepts where they lie, dropping those that go; answers how
// many rows are left. Rows move only from the first one that goes.
template <typename Touched>
size_t RenumberInPlace(RowList& list, const RowChange& change, Touched touched)
{
    // Through a plain pointer and count: writing rows through the vector would have its
    // size and the holders read again for every row.
    RowRef* const rows = list.data();
    const size_t count = list.size();
    size_t at = 0;
    // Until a row goes, each stays where it is, and only those renumbered are written.
    for (; at < count; ++at) {
        if (!touched(rows[at]))
            continue;
        const std::optional<RowRef> now = change.renumber(rows[at]);
        if (!now)
            break;
        if (!(*now == rows[at]))
            rows[at] = *now;
    }
    size_t kept = at;
    for (++at; at < count; ++at) {
        const RowRef row = rows[at];
        if (!touched(row))
            rows[kept++] = row;
        else if (const std::optional<RowRef> now = change.renumber(row))
            rows[kept++] = *now;
    }
    return kept;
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

void ApplyRowChange(VantryArray& inventory, RowList& rows, const RowChange& change,
                    const RowOrder& order, const std::function<bool(RowRef)>& keep)
{
    RowList placed;
    placed.reserve(change.placed.size());
    RowsExisting exists(inventory);
    for (const RowRef row : change.placed) {
        if (exists(row) && keep(row))
            placed.push_back(row);
    }
    // Most changes place their rows in inventory order already (all of a renamed account's).
    if (!std::is_sorted(placed.begin(), placed.end(), PositionBefore))
        std::sort(placed.begin(), placed.end(), PositionBefore);
    if (order.column)
        SortRows(inventory, placed, *order.column, order.descending);
    std::vector<size_t> places;
    places.reserve(placed.size());
    const size_t most = rows.size() + placed.size();
    if (most > rows.capacity()) // beyond that, rows added one by one move the array seldom
        rows.reserve(RowList::allocator_type::RoomOf(most + most / 16));
    // Everything is taken by now: from here on nothing fails, so the rows are never left
    // half changed.

    if (change.renumber) {
        size_t kept = 0;
        if (change.touches.empty())
            kept = RenumberInPlace(rows, change, [](RowRef) { return true; });
        else if (change.touches.size() == 1)
            kept = RenumberInPlace(rows, change, [holder = change.touches.front()](RowRef row) {
                return holder.Holds(row);
            });
        else
            kept = RenumberInPlace(rows, change, [&change](RowRef row) {
                return std::any_of(change.touches.begin(), change.touches.end(),
                                   [row](const RowHolder& holder) { return holder.Holds(row); });
            });
        rows.resize(kept);
    }
    if (placed.empty())
        return;

    // Where each placed row goes among the kept ones; the placed rows are in order, so the
    // places ascend. Each is sought from the last one's by steps that double, then halve:
    // rows placed side by side (millions, for a renamed account) cost a comparison or two
    // each, not a search of every kept row.
    const auto before = [&](RowRef a, RowRef b) { return ComesBefore(inventory, a, b, order); };
    size_t from = 0;
    for (const RowRef row : placed) {
        size_t step = 1;
        while (from + step <= rows.size() && !before(row, rows[from + step - 1])) {
            from += step;
            step *= 2;
        }
        const size_t end = std::min(from + step, rows.size());
        from = static_cast<size_t>(
            std::upper_bound(rows.begin() + static_cast<std::ptrdiff_t>(from),
                             rows.begin() + static_cast<std::ptrdiff_t>(end), row, before) -
            rows.begin());
        places.push_back(from);
    }
    // From the end: the kept rows after the i-th place move on by i + 1.
    size_t end = rows.size();
    rows.resize(rows.size() + placed.size());
    for (size_t i = placed.size(); i-- > 0;) {
        const auto at = rows.begin() + static_cast<std::ptrdiff_t>(places[i]);
        std::move_backward(at, rows.begin() + static_cast<std::ptrdiff_t>(end),
                           rows.begin() + static_cast<std::ptrdiff_t>(end + i + 1));
        *(at + static_cast<std::ptrdiff_t>(i)) = placed[i];
        end = places[i];
    }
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
    if (account >= kRowAccounts || character >= kRowCharacters)
        return;
    const int items =
        RowPositions(inventory[account]->GetSingleChar(character)->GetCount(), kRowItems);
    // Room for them at once, still doubling: an account's characters come one by one.
    const std::size_t needed = rows.size() + static_cast<std::size_t>(items);
    if (needed > rows.capacity())
        rows.reserve(std::max(needed, 2 * rows.capacity()));
    for (int i = 0; i < items; ++i)
        rows.push_back(RowAt(account, character, i));
}

void AddRowsOf(VantryArray& inventory, int account, RowList& rows)
{
    for (int c = 0; c < inventory[account]->GetCount(); ++c)
        AddRowsOf(inventory, account, c, rows);
}
