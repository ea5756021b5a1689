// All Items follows the document's changes row by row: after any change, its undo or its
// redo, the rows it shows are exactly those a fresh index would show, in any sort order,
// filtered or not; and a hidden window does no work until it shows again.

#include "BrowseModel.h"
#include "BrowseWindow.h"
#include "GuiTest.h"
#include "InventoryDocument.h"
#include "TextCodec.h"
#include "UndoCommands.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Names as the windows let them be made: never empty (an empty name marks a vacant slot).
const char* const kWords[] = {"Sword", "sword", "Axe", "axe of old", "Gem", "SWORD", "bow", "a"};

// Several entries differ only in case, so sort keys that compare equal turn up often and the order
// among ties is tested too.
CString Word(std::mt19937& random)
{
    return kWords[random() % std::size(kWords)];
}

// A prefix and a number from 0 to 999, such as A17; two records may draw the same name.
CString Name(std::mt19937& random, const char* prefix)
{
    return CString((prefix + std::to_string(random() % 1000)).c_str());
}

// Works out the expected rows from scratch, to be compared with the rows the model kept up change
// by change. It indexes everything, sorts if a column is set, then filters. Filtering only leaves
// rows out, so the sorted order survives it.
RowList FreshRows(VantryArray& inventory, const RowOrder& order, const CString& typed)
{
    RowList rows = IndexInventory(inventory);
    if (order.column)
        SortRows(inventory, rows, *order.column, order.descending);
    const RowFilter filter(typed, false, false);
    if (filter.IsEmpty())
        return rows;
    RowList passed;
    for (const RowRef row : rows) {
        if (filter.Matches(ItemAt(inventory, row)))
            passed.push_back(row);
    }
    return passed;
}

// One change of a random kind that the inventory allows now; false when none was made.
bool RandomChange(InventoryDocument& document, std::mt19937& random)
{
    VantryArray& table = document.Accounts();
    // The count must be above zero, since a remainder by zero is undefined; the checks for empty
    // lists further down keep to this.
    const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
    // Takes each position with a chance of one in three and falls back to a single random one, so
    // the result is never empty. Positions come out ascending and without duplicates.
    const auto somePositions = [&](int count) {
        std::vector<int> positions;
        for (int at = 0; at < count; ++at) {
            if (random() % 3 == 0)
                positions.push_back(at);
        }
        if (positions.empty())
            positions.push_back(pick(count));
        return positions;
    };
    QUndoStack& history = document.History();
    // Draws 0 to 3 undo, redo, add an account or remove some. Draws 4 to 10 match no case and go
    // on to a change inside one account, so seven draws in eleven reach the code below.
    switch (random() % 11) {
    case 0:
        if (!history.canUndo())
            return false;
        history.undo();
        return true;
    case 1:
        if (!history.canRedo())
            return false;
        history.redo();
        return true;
    case 2:
        return document.Perform(new undo::AccountAdded(document, Acct(Name(random, "A")), {}));
    case 3: {
        // A lone account is never removed, but with two or more somePositions may still pick them
        // all, so the table can become empty and the check after this switch is needed.
        if (table.GetCount() < 2)
            return false;
        undo::PlacedAccounts removed;
        for (const int at : somePositions(table.GetCount()))
            removed.emplace_back(at, *table[at]);
        return document.Perform(new undo::AccountsRemoved(document, std::move(removed), {}));
    }
    }
    if (table.GetCount() == 0)
        return false;
    const int a = pick(table.GetCount());
    Acct& acct = *table[a];
    // Draws 3 and 4 match no case and go on to a change inside one of this account's characters.
    switch (random() % 5) {
    case 0:
        // A character position of -1 addresses the account itself; the rename of a character
        // further down passes {a, c}.
        return document.Perform(
            new undo::NameChanged(document, {a, -1}, acct.GetName(), Name(random, "A")));
    case 1:
        return document.Perform(new undo::CharacterAdded(document, a, Char(Name(random, "C"))));
    case 2: {
        if (acct.GetCount() == 0)
            return false;
        undo::PlacedCharacters removed;
        for (const int at : somePositions(acct.GetCount()))
            removed.emplace_back(at, *acct.GetSingleChar(at));
        return document.Perform(new undo::CharactersRemoved(document, a, std::move(removed), {}));
    }
    }
    if (acct.GetCount() == 0)
        return false;
    const int c = pick(acct.GetCount());
    Char& holder = *acct.GetSingleChar(c);
    // Draws 2 to 4 fall through to the changes that need an existing item.
    switch (random() % 5) {
    case 0:
        return document.Perform(
            new undo::NameChanged(document, {a, c}, holder.GetName(), Name(random, "C")));
    case 1:
        return document.Perform(
            new undo::ItemAdded(document, {a, c}, Item(Word(random), Word(random))));
    }
    if (holder.GetCount() == 0)
        return false;
    const int i = pick(holder.GetCount());
    switch (random() % 3) {
    case 0:
        return document.Perform(new undo::ItemEdited(document, {a, c}, i, *holder.GetSingleItem(i),
                                                     Item(Word(random), Word(random))));
    case 1: {
        undo::PlacedItems removed;
        for (const int at : somePositions(holder.GetCount()))
            removed.emplace_back(at, *holder.GetSingleItem(at));
        return document.Perform(new undo::ItemsRemoved(document, {a, c}, std::move(removed)));
    }
    default: {
        // The target is drawn from the whole table, so it may be an account without characters, or
        // the very character the items come from. Neither gives a move to perform, and both count
        // as no change.
        const int toAccount = pick(table.GetCount());
        if (table[toAccount]->GetCount() == 0)
            return false;
        const int toCharacter = pick(table[toAccount]->GetCount());
        if (toAccount == a && toCharacter == c)
            return false;
        undo::PlacedItems moved;
        for (const int at : somePositions(holder.GetCount()))
            moved.emplace_back(at, *holder.GetSingleItem(at));
        return document.Perform(
            new undo::ItemsMoved(document, {a, c}, std::move(moved), {toAccount, toCharacter}));
    }
    }
}

// Makes 4 accounts of 3 characters with 5 items each, 60 rows in all. Each record is filled before
// it is added to its parent.
void Fill(VantryArray& table, std::mt19937& random)
{
    for (int a = 0; a < 4; ++a) {
        Acct acct(Name(random, "A"));
        for (int c = 0; c < 3; ++c) {
            Char holder(Name(random, "C"));
            for (int i = 0; i < 5; ++i)
                holder.AddItem(Item(Word(random), Word(random)));
            acct.AddChar(holder);
        }
        table.Add(&acct);
    }
}

// One way of showing the rows: the sort and the filter text, where an empty text lets every row
// through.
struct Shown {
    int column; // -1: inventory order
    Qt::SortOrder order;
    const char* filter;
};

TEST(BrowseFollows, AfterEveryChangeTheRowsAreThoseAFreshIndexShows)
{
    const Shown cases[] = {{-1, Qt::AscendingOrder, ""},      {2, Qt::AscendingOrder, ""},
                           {3, Qt::DescendingOrder, ""},      {0, Qt::AscendingOrder, "sword"},
                           {1, Qt::DescendingOrder, "sword"}, {2, Qt::DescendingOrder, "axe"}};
    for (const Shown& shown : cases) {
        std::mt19937 random(static_cast<unsigned>(shown.column + 7));
        InventoryDocument document;
        Fill(document.Accounts(), random);
        BrowseWindow browse(
            document.Accounts(), [](RowRef) {}, nullptr);
        document.Follow(&browse,
                        [&browse](const doc::ChangeNotice& change) { browse.Follow(change); });
        int lastKind = -1; // told for a failure
        document.Follow(&browse, [&lastKind](const doc::ChangeNotice& change) {
            lastKind = static_cast<int>(change.kind);
        });
        browse.show();
        browse.Table()->horizontalHeader()->setSortIndicator(shown.column, shown.order);
        browse.FilterField()->setText(QString::fromLatin1(shown.filter));
        RowOrder order;
        if (shown.column >= 0)
            order.column = static_cast<BrowseColumn>(shown.column);
        order.descending = shown.order == Qt::DescendingOrder;
        const auto* model = static_cast<const BrowseModel*>(browse.Table()->model());
        ASSERT_EQ(model->Rows(), FreshRows(document.Accounts(), order, shown.filter)) << "at first";
        // A transfer, its undo and its redo move the rows of both characters; the random walk
        // below seldom undoes one.
        Char& from = *document.Accounts()[1]->GetSingleChar(0);
        undo::PlacedItems moved = {{1, *from.GetSingleItem(1)}, {3, *from.GetSingleItem(3)}};
        ASSERT_TRUE(
            document.Perform(new undo::ItemsMoved(document, {1, 0}, std::move(moved), {2, 1})));
        for (const char* step : {"moved", "undone", "redone"}) {
            if (std::string(step) == "undone")
                document.History().undo();
            if (std::string(step) == "redone")
                document.History().redo();
            ASSERT_TRUE(Eventually([&] { return !browse.IsFiltering(); }));
            ASSERT_EQ(model->Rows(), FreshRows(document.Accounts(), order, shown.filter))
                << "a transfer " << step << ", sorted by column " << shown.column;
        }
        for (int step = 0; step < 300; ++step) {
            if (!RandomChange(document, random))
                continue;
            ASSERT_TRUE(Eventually([&] { return !browse.IsFiltering(); }));
            ASSERT_EQ(model->Rows(), FreshRows(document.Accounts(), order, shown.filter))
                << "sorted by column " << shown.column << ", filter \"" << shown.filter
                << "\", step " << step << ", change of kind " << lastKind;
        }
    }
}

// A filter over a million rows runs for several turns of the event loop; an edit that
// arrives meanwhile changes the rows still shown, unfiltered, and the filter starts again
// over them.
TEST(BrowseFollows, AnEditWhileTheFilterRunsEndsInTheRowsAFreshIndexShows)
{
    std::mt19937 random(11);
    InventoryDocument document;
    VantryArray& table = document.Accounts();
    for (int a = 0; a < 20; ++a) {
        Acct acct(Name(random, "A"));
        for (int c = 0; c < 50; ++c) {
            Char holder(Name(random, "C"));
            for (int i = 0; i < 1000; ++i)
                holder.AddItem(Item(Word(random), "d"));
            acct.AddChar(holder);
        }
        table.Add(&acct);
    }
    BrowseWindow browse(
        table, [](RowRef) {}, nullptr);
    document.Follow(&browse, [&browse](const doc::ChangeNotice& change) { browse.Follow(change); });
    browse.show();
    const auto* model = static_cast<const BrowseModel*>(browse.Table()->model());
    browse.FilterField()->setText(QStringLiteral("sword"));
    ASSERT_TRUE(Eventually([&] { return browse.IsFiltering(); }));
    Char& holder = *table[3]->GetSingleChar(7);
    ASSERT_TRUE(document.Perform(new undo::ItemEdited(document, {3, 7}, 0, *holder.GetSingleItem(0),
                                                      Item("Sword of edits", "new"))));
    ASSERT_TRUE(document.Perform(new undo::ItemAdded(document, {5, 1}, Item("SWORD", "added"))));
    ASSERT_TRUE(Eventually([&] { return !browse.IsFiltering(); }));
    EXPECT_EQ(model->Rows(), FreshRows(table, {}, "sword"));
}

// Changes the inventory while the window is hidden and checks that its rows stay as they were,
// then that showing it brings them up to date.
TEST(BrowseFollows, AHiddenWindowDoesNothingUntilItShowsAgain)
{
    std::mt19937 random(3);
    InventoryDocument document;
    Fill(document.Accounts(), random);
    BrowseWindow browse(
        document.Accounts(), [](RowRef) {}, nullptr);
    document.Follow(&browse, [&browse](const doc::ChangeNotice& change) { browse.Follow(change); });
    browse.show();
    const auto* model = static_cast<const BrowseModel*>(browse.Table()->model());
    // Kept as a separate copy, so that the comparison below is with the rows as they stood before
    // hiding.
    const RowList before = model->Rows();
    browse.hide();
    // Adds 1 for a change made and 0 for a refused attempt, so the loop ends after exactly 20 real
    // changes, however many attempts that takes.
    for (int made = 0; made < 20;)
        made += RandomChange(document, random);
    EXPECT_EQ(model->Rows(), before) << "closed, the window follows nothing";
    browse.show();
    ASSERT_TRUE(Eventually([&] { return !browse.IsFiltering(); }));
    // The default order and the empty filter match a window whose sort and filter were never
    // touched.
    EXPECT_EQ(model->Rows(), FreshRows(document.Accounts(), {}, ""));
}

} // namespace
