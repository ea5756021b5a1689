/*
 * Pins down when an item's empty description becomes one blank and when it stays empty.
 * Constructors and Edit replace it, while loading, copying and AsStored keep it as it is.
 * ExpectItem checks every state through the getters.
 */
#include "Item.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

namespace
{

void ExpectItem(const Item& item, const char* name, const char* desc, int isNull)
{
    EXPECT_EQ(item.GetName(), CString(name));
    EXPECT_EQ(item.GetDesc(), CString(desc));
    // The length is checked as well, so that "" and " " cannot be confused.
    EXPECT_EQ(item.GetDesc().GetLength(), static_cast<int>(std::string(desc).size()));
    EXPECT_EQ(item.IsNull(), isNull);
}

TEST(Item, ConstructionAndEditReplaceAnEmptyDescriptionByOneBlank)
{
    ExpectItem(Item(), "", " ", 1);
    ExpectItem(Item("Sword"), "Sword", " ", 0);
    ExpectItem(Item("Sword", ""), "Sword", " ", 0);
    ExpectItem(Item("Sword", "sharp"), "Sword", "sharp", 0);
    // IsNull depends on the name alone; a description does not make an item non-null.
    ExpectItem(Item("", "a note"), "", "a note", 1);

    Item edited("Sword", "sharp");
    edited.Edit("Axe", "");
    ExpectItem(edited, "Axe", " ", 0);
    edited.Edit("", "kept");
    ExpectItem(edited, "", "kept", 1);
}

TEST(Item, SetNullClearsANamedItemOnlyOnce)
{
    Item named("Sword", "sharp");
    named.SetNull();
    ExpectItem(named, "", " ", 1);
    named.SetNull();
    ExpectItem(named, "", " ", 1);

    Item unnamed("", "a note");
    unnamed.SetNull();
    // Without a name the item already counts as null, so SetNull leaves its note alone.
    ExpectItem(unnamed, "", "a note", 1);
}

TEST(Item, StoresNameThenDescription)
{
    Item item("A", "");
    // Each text is a length byte and its characters: 1, 'A', then 1 and the blank.
    EXPECT_EQ(StoreRecord(item), (Bytes{0x01, 0x41, 0x01, 0x20}));
}

TEST(Item, LoadingAndCopyingKeepAnEmptyDescriptionEmpty)
{
    Item loaded("old", "old");
    ASSERT_TRUE(LoadRecord(loaded, {0x01, 0x41, 0x00}));
    ExpectItem(loaded, "A", "", 0);

    const Item copied(loaded);
    ExpectItem(copied, "A", "", 0);
    Item assigned("x", "y");
    assigned = loaded;
    ExpectItem(assigned, "A", "", 0);

    ExpectItem(Item::AsStored("A", ""), "A", "", 0);

    Item blank("B");
    Item blankCopy(blank);
    ExpectItem(blankCopy, "B", " ", 0);
}

} // namespace
