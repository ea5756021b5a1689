#include "BrowseChanges.h"

#include "VantryArray.h"

namespace
{

using doc::ChangeKind;
using doc::ChangeNotice;

RowHolder HolderOf(doc::Where where)
{
    return {where.account, where.character};
}

// Renumbers a row through what happened at each level; a level's rule answers nothing when
// the row goes. Only the rows of `touches` can change (all, when empty).
template <typename Rule> RowChange Renumbering(Rule rule, std::vector<RowHolder> touches = {})
{
    RowChange change;
    change.renumber = rule;
    change.touches = std::move(touches);
    return change;
}

RowChange ItemsInserted(doc::Where where, std::vector<int> positions)
{
    RowChange change = Renumbering(
        [where, positions](RowRef row) -> std::optional<RowRef> {
            if (!HolderOf(where).Holds(row))
                return row;
            return RowAt(row.account, row.character, AfterInsertion(row.item, positions));
        },
        {HolderOf(where)});
    for (const int at : positions)
        change.placed.push_back(RowAt(where.account, where.character, at));
    return change;
}

RowChange ItemsTakenOut(doc::Where where, std::vector<int> positions)
{
    return Renumbering(
        [where, positions](RowRef row) -> std::optional<RowRef> {
            if (!HolderOf(where).Holds(row))
                return row;
            const std::optional<int> item = AfterRemoval(row.item, positions);
            return item ? std::optional<RowRef>(RowAt(row.account, row.character, *item))
                        : std::nullopt;
        },
        {HolderOf(where)});
}

RowChange Moved(VantryArray& inventory, const ChangeNotice& notice)
{
    // The destination's last items are the moved ones, wherever they went.
    const int count = inventory[notice.to.account]->GetSingleChar(notice.to.character)->GetCount();
    const int moved = static_cast<int>(notice.positions.size());
    if (notice.kind == ChangeKind::ItemsMoved) {
        RowChange change = ItemsTakenOut(notice.where, notice.positions);
        for (int at = count - moved; at < count; ++at)
            change.placed.push_back(RowAt(notice.to.account, notice.to.character, at));
        return change;
    }
    RowChange change = ItemsInserted(notice.where, notice.positions);
    const auto returned = change.renumber;
    change.renumber = [returned, to = notice.to, count](RowRef row) -> std::optional<RowRef> {
        if (HolderOf(to).Holds(row) && row.item >= count)
            return std::nullopt;
        return returned(row);
    };
    change.touches.push_back(HolderOf(notice.to));
    return change;
}

RowChange Renamed(VantryArray& inventory, doc::Where where, const RowOrder& order)
{
    const BrowseColumn renamed =
        where.character < 0 ? BrowseColumn::account : BrowseColumn::character;
    if (order.column != renamed)
        return {}; // no row moves; the view shows the new name as it paints
    RowChange change = Renumbering(
        [where](RowRef row) -> std::optional<RowRef> {
            if (row.account == where.account &&
                (where.character < 0 || row.character == where.character))
                return std::nullopt;
            return row;
        },
        {HolderOf(where)});
    if (where.character < 0)
        AddRowsOf(inventory, where.account, change.placed);
    else
        AddRowsOf(inventory, where.account, where.character, change.placed);
    return change;
}

} // namespace

RowChange RowChangeFor(VantryArray& inventory, const ChangeNotice& notice, const RowOrder& order)
{
    const doc::Where where = notice.where;
    const std::vector<int>& positions = notice.positions;
    switch (notice.kind) {
    case ChangeKind::ItemsAdded:
        return ItemsInserted(where, positions);
    case ChangeKind::ItemsRemoved:
        return ItemsTakenOut(where, positions);
    case ChangeKind::ItemEdited: {
        // The edited row is placed again at its own position; the others stay as they are.
        const RowRef edited = RowAt(where.account, where.character, positions.front());
        RowChange change = Renumbering(
            [edited](RowRef row) -> std::optional<RowRef> {
                return row == edited ? std::nullopt : std::optional<RowRef>(row);
            },
            {HolderOf(where)});
        change.placed.push_back(edited);
        return change;
    }
    case ChangeKind::ItemsMoved:
    case ChangeKind::ItemsReturned:
        return Moved(inventory, notice);
    case ChangeKind::NameChanged:
        return Renamed(inventory, where, order);
    case ChangeKind::CharactersAdded: {
        RowChange change = Renumbering(
            [where, positions](RowRef row) -> std::optional<RowRef> {
                if (row.account != where.account)
                    return row;
                return RowAt(row.account, AfterInsertion(row.character, positions), row.item);
            },
            {RowHolder{where.account}});
        for (const int at : positions)
            AddRowsOf(inventory, where.account, at, change.placed);
        return change;
    }
    case ChangeKind::CharactersRemoved:
        return Renumbering(
            [where, positions](RowRef row) -> std::optional<RowRef> {
                if (row.account != where.account)
                    return row;
                const std::optional<int> character = AfterRemoval(row.character, positions);
                return character ? std::optional<RowRef>(RowAt(row.account, *character, row.item))
                                 : std::nullopt;
            },
            {RowHolder{where.account}});
    case ChangeKind::AccountsAdded: {
        RowChange change = Renumbering([positions](RowRef row) -> std::optional<RowRef> {
            return RowAt(AfterInsertion(row.account, positions), row.character, row.item);
        });
        for (const int at : positions)
            AddRowsOf(inventory, at, change.placed);
        return change;
    }
    case ChangeKind::AccountsRemoved:
        return Renumbering([positions](RowRef row) -> std::optional<RowRef> {
            const std::optional<int> account = AfterRemoval(row.account, positions);
            return account ? std::optional<RowRef>(RowAt(*account, row.character, row.item))
                           : std::nullopt;
        });
    case ChangeKind::InventoryReplaced:
        break;
    }
    RowChange everything;
    everything.everything = true;
    return everything;
}
