// What characters and accounts do beyond the shared slot scheme: their bytes, loading
// capacity, and the second level of copying and clearing.

#include "Acct.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

namespace
{

// Slots in use are the only ones written: after the length byte 3 and the letters of Bob comes a
// four-byte count of 0, and nothing follows for the empty slots.
TEST(Char, StoresNameCountAndUsedItemsOnly)
{
    Char bob("Bob");
    EXPECT_EQ(StoreRecord(bob), (Bytes{0x03, 0x42, 0x6F, 0x62, 0x00, 0x00, 0x00, 0x00}));
}

TEST(Char, LoadingSetsCapacityToCountPlusThree)
{
    // Ten items go in first, so the loading must replace a longer list: a capacity left over from
    // before would not be 8, which is the 5 loaded items plus 3.
    Char loaded("old");
    for (int i = 0; i < 10; ++i)
        loaded.AddItem(Item("x"));
    Bytes fiveItems = Concat({StoredString("Eve"), LittleEndian32(5)});
    // Each description is one space, the stored form of an empty one, so that saving the loaded
    // character gives back these same bytes.
    for (const char* name : {"a", "b", "c", "d", "e"})
        fiveItems = Concat({fiveItems, StoredString(name), StoredString(" ")});

    ASSERT_TRUE(LoadRecord(loaded, fiveItems));
    EXPECT_EQ(loaded.GetName(), CString("Eve"));
    EXPECT_EQ(loaded.GetCount(), 5);
    EXPECT_EQ(loaded.GetCapacity(), 8);
    EXPECT_EQ(loaded.GetSingleItem(4)->GetName(), CString("e"));
    EXPECT_EQ(StoreRecord(loaded), fiveItems);
}

TEST(Acct, StoresEveryLevelInOrder)
{
    Acct al = MakeAcct("Al", {});
    Char bob("Bob");
    bob.AddItem(Item("A", ""));
    al.AddChar(bob);
    // Read in order: length 2 and Al, a character count of 1 with its low byte first, length 3 and
    // Bob, an item count of 1, length 1 and A, then the empty description written as length 1 and
    // a space.
    EXPECT_EQ(StoreRecord(al), (Bytes{0x02, 0x41, 0x6C, 0x01, 0x00, 0x00, 0x00, 0x03, 0x42, 0x6F,
                                      0x62, 0x01, 0x00, 0x00, 0x00, 0x01, 0x41, 0x01, 0x20}));
}

TEST(Acct, NewAccountHoldsThreeNullCharactersOfThreeSlotsEach)
{
    Acct acct;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(acct.GetSingleChar(i)->IsNull(), 1);
        EXPECT_EQ(acct.GetSingleChar(i)->GetCapacity(), 3);
    }
}

TEST(Acct, SetNullKeepsTheCharactersSlotArrays)
{
    Acct acct = MakeAcct("Al", {{"Bob", {}}});
    // Loading five items brings the capacity to 8, which tells a kept slot array from a new one of
    // three slots.
    Bytes fiveItems =
        Concat({StoredString("Al"), LittleEndian32(1), StoredString("Bob"), LittleEndian32(5)});
    for (const char* name : {"a", "b", "c", "d", "e"})
        fiveItems = Concat({fiveItems, StoredString(name), StoredString(" ")});
    ASSERT_TRUE(LoadRecord(acct, fiveItems));
    ASSERT_EQ(acct.GetSingleChar(0)->GetCapacity(), 8);

    acct.SetNull();
    const Char* cleared = acct.GetSingleChar(0);
    EXPECT_EQ(cleared->IsNull(), 1);
    EXPECT_EQ(cleared->GetCount(), 0);
    EXPECT_EQ(cleared->GetCapacity(), 8);
    // All eight slots are checked, the three beyond the five loaded items included.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cleared->GetSingleItem(i)->IsNull(), 1);
}

TEST(Acct, CopiesGoDownToTheItems)
{
    Acct source = MakeAcct("Al", {{"Bob", {"Sword", "Shield"}}});
    Acct copied(source);
    Acct assigned;
    assigned = source;
    // The source changes only after both the copy constructor and the assignment have run. If
    // either shared its items with the source, its copy would show Axe or a count of 1.
    source.GetSingleChar(0)->GetSingleItem(0)->Edit("Axe", "changed");
    source.GetSingleChar(0)->DeleteItem(1);

    for (Acct* copy : {&copied, &assigned}) {
        const Char* bob = copy->GetSingleChar(0);
        ASSERT_EQ(bob->GetCount(), 2);
        EXPECT_EQ(bob->GetSingleItem(0)->GetName(), CString("Sword"));
        EXPECT_EQ(bob->GetSingleItem(1)->GetName(), CString("Shield"));
    }
}

} // namespace
