/*
 * Tests the account table through its public calls: growth by three slots, deletion that moves
 * contents down while the account objects stay where they are, lookup by name, release of vacant
 * slots and exchange of two tables. AddAccounts fills a table with accounts whose single character
 * is named after the account, so a test can tell whose contents ended up in which slot. SavedBytes
 * turns a table into the bytes of its data file, which lets the later tests compare whole states
 * before and after an operation.
 */
#include "VantryArray.h"
#include "RecordBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

namespace
{

// Account "B" gets the character "B-hero". A failed ASSERT_EQ returns from this helper only, so
// the calling test then goes on with a partly filled table.
void AddAccounts(VantryArray& table, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        Acct acct = MakeAcct(name, {{std::string(name) + "-hero", {"Sword"}}});
        ASSERT_EQ(table.Add(&acct), 1);
    }
}

TEST(VantryArray, StartsWithThreeDistinctEmptyAccounts)
{
    VantryArray table;
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetCapacity(), 3);
    Acct* slots[] = {table[0], table[1], table[2]};
    for (Acct* slot : slots) {
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->IsNull(), 1);
    }
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);
    EXPECT_EQ(table[3], nullptr);
    EXPECT_EQ(table[-1], nullptr);
}

TEST(VantryArray, GrowingKeepsEveryAccountObjectInPlace)
{
    VantryArray table;
    AddAccounts(table, {"A", "B", "C"});
    EXPECT_EQ(table.GetCapacity(), 3);
    // Taken while the table is exactly full. The fourth account raises the capacity to 6, and
    // these pointers must still be the table's first three slots afterwards.
    const std::vector<Acct*> before = {table[0], table[1], table[2]};
    AddAccounts(table, {"D"});
    EXPECT_EQ(table.GetCapacity(), 6);
    EXPECT_EQ(table.GetCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table[i], before[static_cast<size_t>(i)]);
    EXPECT_EQ(table[3]->GetName(), CString("D"));
    EXPECT_EQ(table[4]->IsNull(), 1);
}

TEST(VantryArray, AddStoresACopy)
{
    VantryArray table;
    Acct acct = MakeAcct("Al", {{"Bob", {}}});
    table.Add(&acct);
    // Changes the source after the Add; if the table shared its characters, Bob would be gone from
    // slot 0 too.
    acct.DeleteChar(0);
    EXPECT_EQ(table[0]->GetCount(), 1);
    EXPECT_EQ(table[0]->GetSingleChar(0)->GetName(), CString("Bob"));
}

TEST(VantryArray, DeleteMovesContentsNotObjects)
{
    VantryArray table;
    AddAccounts(table, {"A", "B"});
    // Held across the deletion to show that an Acct* stands for a slot, not for an account: the
    // same object holds A before and B after.
    Acct* first = table[0];
    EXPECT_EQ(table.DeleteAcct(0), 1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0], first);
    EXPECT_EQ(first->GetName(), CString("B"));
    EXPECT_EQ(first->GetSingleChar(0)->GetName(), CString("B-hero"));
    EXPECT_EQ(table[1]->IsNull(), 1);
    EXPECT_EQ(table[1]->GetCount(), 0);

    // The count is now 1, so index 1 lies within the capacity of 3 but is refused all the same.
    EXPECT_EQ(table.DeleteAcct(1), 0) << "index beyond the used accounts";
    EXPECT_EQ(table.DeleteAcct(-1), 0);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(VantryArray, DeletingFromTheLastDownKeepsTheOthersInOrder)
{
    VantryArray table;
    AddAccounts(table, {"A", "B", "C", "D", "E", "F", "G"});
    // Going from the highest index down keeps the lower ones valid: 6 removes G, 3 removes D and 0
    // removes A.
    EXPECT_EQ(table.DeleteAcct(6), 1);
    EXPECT_EQ(table.DeleteAcct(3), 1);
    EXPECT_EQ(table.DeleteAcct(0), 1);
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i)
        names.push_back(table[i]->GetName().Bytes());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "E", "F"}));
    for (int i = table.GetCount(); i < table.GetCapacity(); ++i)
        EXPECT_EQ(table[i]->IsNull(), 1);
}

TEST(VantryArray, LookupsIgnoreCase)
{
    VantryArray table;
    AddAccounts(table, {"Bob", "Bobby"});
    EXPECT_EQ(table.Search("BOB"), table[0]);
    EXPECT_EQ(table.Search("bobby"), table[1]);
    // A name must match as a whole; the beginning of one is not enough.
    EXPECT_EQ(table.Search("Bo"), nullptr);

    EXPECT_EQ(table.CharExists("bobby-HERO"), table[1]) << "the account, not the character";
    EXPECT_EQ(table.CharExists("nobody"), nullptr);
    table.DeleteAcct(1);
    EXPECT_EQ(table.CharExists("Bobby-hero"), nullptr) << "vacant slots hold no characters";
}

// [A, X, Y] with account 0 made null, then account 2 deleted, is [X, _, _].
TEST(VantryArray, NullAccountAmongTheUsedMovesBackOnTheNextDeletion)
{
    // Neither way goes through the table, so the null account still counts: deleting index 2
    // succeeds and leaves a count of 2, with X in slot 0 and the null slot behind it.
    const std::pair<const char*, std::function<void(VantryArray&)>> ways[] = {
        {"SetNull", [](VantryArray& t) { t[0]->SetNull(); }},
        {"assigning an empty account", [](VantryArray& t) { *t[0] = Acct(); }},
    };
    for (const auto& [way, makeNull] : ways) {
        SCOPED_TRACE(way);
        VantryArray table;
        AddAccounts(table, {"A", "X", "Y"});
        makeNull(table);
        ASSERT_EQ(table.DeleteAcct(2), 1);
        EXPECT_EQ(table.GetCount(), 2);
        EXPECT_EQ(table[0]->GetName(), CString("X"));
        EXPECT_EQ(table[1]->IsNull(), 1);
    }

    // A third way to the same state: adding an empty account is accepted and takes slot 0, so X
    // and Y start in slots 1 and 2.
    VantryArray added;
    Acct empty;
    ASSERT_EQ(added.Add(&empty), 1);
    AddAccounts(added, {"X", "Y"});
    ASSERT_EQ(added.DeleteAcct(2), 1);
    EXPECT_EQ(added[0]->GetName(), CString("X"));
    EXPECT_EQ(added[1]->IsNull(), 1);
}

// The bytes the table writes as a data file.
Bytes SavedBytes(VantryArray& table)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    // EXPECT, since ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(table.SaveData(path.c_str()), 1);
    return ReadFileBytes(path);
}

// A growth undone: the vacant slots it made go, and the file is the one from before it.
TEST(VantryArray, ReleasingSlotsUndoesAGrowth)
{
    VantryArray table;
    AddAccounts(table, {"A", "B", "C"});
    const Bytes before = SavedBytes(table);
    const std::vector<Acct*> kept = {table[0], table[1], table[2]};
    AddAccounts(table, {"D"});
    ASSERT_EQ(table.GetCapacity(), 6);

    EXPECT_EQ(table.ReleaseSlots(3), 0) << "slot 3 is used";
    EXPECT_EQ(table.GetCapacity(), 6);
    // With D gone slot 3 is vacant and the count is 3, so 3 is the lowest number of slots that can
    // be kept.
    ASSERT_EQ(table.DeleteAcct(3), 1);
    EXPECT_EQ(table.ReleaseSlots(2), 0) << "below the count";
    EXPECT_EQ(table.ReleaseSlots(7), 0) << "beyond the capacity";
    EXPECT_EQ(table.ReleaseSlots(3), 1);
    EXPECT_EQ(table.GetCapacity(), 3);
    EXPECT_EQ(SavedBytes(table), before);
    EXPECT_EQ((std::vector<Acct*>{table[0], table[1], table[2]}), kept);

    VantryArray empty;
    EXPECT_EQ(empty.ReleaseSlots(2), 0) << "the first three slots stay";
}

// Exchanging two tables of different capacities: each writes the other's file, keeps its
// own account objects, and exchanging again gives the first state back.
TEST(VantryArray, ExchangingTablesMovesWholeInventories)
{
    VantryArray large, small;
    AddAccounts(large, {"A", "B", "C", "D", "E", "F", "G"});
    // Leaves six accounts in nine slots, so the exchange has to carry over a capacity larger than
    // the accounts need.
    large.DeleteAcct(6);
    AddAccounts(small, {"X"});
    const Bytes largeFile = SavedBytes(large);
    const Bytes smallFile = SavedBytes(small);
    Acct* const largeFirst = large[0];
    Acct* const smallFirst = small[0];

    ASSERT_EQ(large.ExchangeWith(small), 1);
    EXPECT_EQ(SavedBytes(large), smallFile);
    EXPECT_EQ(SavedBytes(small), largeFile);
    EXPECT_EQ(large.GetCapacity(), 3);
    EXPECT_EQ(small.GetCapacity(), 9);
    EXPECT_EQ(large[0], largeFirst);
    EXPECT_EQ(small[0], smallFirst);
    EXPECT_EQ(largeFirst->GetName(), CString("X"));
    // Lookup works on the contents received: F was the sixth account of the other table.
    EXPECT_EQ(small.Search("f"), small[5]);

    ASSERT_EQ(small.ExchangeWith(large), 1);
    EXPECT_EQ(SavedBytes(large), largeFile);
    EXPECT_EQ(SavedBytes(small), smallFile);
    // Exchanging a table with itself succeeds and changes nothing.
    EXPECT_EQ(large.ExchangeWith(large), 1);
    EXPECT_EQ(SavedBytes(large), largeFile);
}

} // namespace
