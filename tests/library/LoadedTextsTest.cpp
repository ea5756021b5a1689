// The texts of loaded items live in large blocks shared by many items: every item that
// leaves the table by copy or by exchange keeps its texts after the table is gone, a
// text too large for a block gets one of its own, and a load that stops half-way keeps
// the texts of what it read.

#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "TextBlocks.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

class LoadedTexts : public ::testing::Test
{
protected:
    // Saves the character's items as the only account's only character and loads them
    // into a new table.
    std::unique_ptr<VantryArray> Loaded(const Char& hero)
    {
        VantryArray table;
        Acct acct("Al");
        acct.AddChar(hero);
        table.Add(&acct);
        EXPECT_EQ(table.SaveData(m_path.c_str()), 1);
        auto loaded = std::make_unique<VantryArray>();
        EXPECT_EQ(loaded->LoadData(m_path.c_str()), 1);
        return loaded;
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
    MessageLog m_messages;
};

TEST_F(LoadedTexts, ItemsTakenOutOfTheTableOutliveIt)
{
    Char hero("Bob");
    for (int i = 0; i < 300; ++i)
        hero.AddItem(Item(CString(("item " + std::to_string(i)).c_str()),
                          CString(std::string(static_cast<size_t>(i), 'd'))));
    auto table = Loaded(hero);
    Char& loaded = *(*table)[0]->GetSingleChar(0);
    const Item copied = *loaded.GetSingleItem(7);
    Item exchanged;
    swap(exchanged, *loaded.GetSingleItem(299));
    Char wholeCharacter(loaded);
    Item assigned;
    assigned = *loaded.GetSingleItem(0);
    Acct wholeAccount; // the loaded slot arrays themselves, taken out
    swap(wholeAccount, *(*table)[0]);
    table.reset();

    EXPECT_EQ(copied.GetName(), CString("item 7"));
    EXPECT_EQ(copied.GetDesc(), CString("ddddddd"));
    EXPECT_EQ(exchanged.GetName(), CString("item 299"));
    EXPECT_EQ(exchanged.GetDesc().GetLength(), 299);
    EXPECT_EQ(wholeCharacter.GetSingleItem(150)->GetDesc().GetLength(), 150);
    EXPECT_EQ(assigned.GetName(), CString("item 0"));
    EXPECT_EQ(assigned.GetDesc(), CString(" "));
    ASSERT_EQ(wholeAccount.GetCount(), 1);
    EXPECT_EQ(wholeAccount.GetSingleChar(0)->GetSingleItem(42)->GetName(), CString("item 42"));
    EXPECT_EQ(wholeAccount.GetSingleChar(0)->GetCount(), 300);
}

// Texts longer than a block, between ordinary ones, and edits of loaded items.
TEST_F(LoadedTexts, TextsLargerThanABlockAndEditedItems)
{
    const std::string large(textblocks::kBlockBytes + 100, 'x');
    Char hero("Bob");
    hero.AddItem(Item("before", "small"));
    hero.AddItem(Item("large", CString(large)));
    hero.AddItem(Item("after", "small too"));
    hero.AddItem(Item(CString(large), "large name"));
    auto table = Loaded(hero);
    Char& loaded = *(*table)[0]->GetSingleChar(0);
    loaded.GetSingleItem(0)->Edit("edited", "");
    const Item afterLarge = *loaded.GetSingleItem(2);
    const Item largeName = *loaded.GetSingleItem(3);
    EXPECT_EQ(loaded.GetSingleItem(1)->GetDesc(), CString(large));
    EXPECT_EQ(table->SaveData(m_path.c_str()), 1);
    table.reset();

    EXPECT_EQ(afterLarge.GetName(), CString("after"));
    EXPECT_EQ(afterLarge.GetDesc(), CString("small too"));
    EXPECT_EQ(largeName.GetName(), CString(large));
    VantryArray again;
    ASSERT_EQ(again.LoadData(m_path.c_str()), 1);
    const Char& back = *again[0]->GetSingleChar(0);
    EXPECT_EQ(back.GetSingleItem(0)->GetName(), CString("edited"));
    EXPECT_EQ(back.GetSingleItem(0)->GetDesc(), CString(" "));
    EXPECT_EQ(back.GetSingleItem(1)->GetDesc(), CString(large));
    EXPECT_EQ(back.GetSingleItem(3)->GetDesc(), CString("large name"));
}

// A file cut inside the second account: the first stays whole, the texts of the account
// that failed go, and the table's texts outlive the load.
TEST_F(LoadedTexts, ALoadThatStopsKeepsTheTextsOfWhatItRead)
{
    VantryArray table;
    for (const char* name : {"Al", "Bo"}) {
        Acct acct = MakeAcct(name, {{std::string(name) + "-hero", {"Sword", "Shield", "Axe"}}});
        table.Add(&acct);
    }
    ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
    Bytes bytes = ReadFileBytes(m_path);
    bytes.resize(bytes.size() - 15 - 5 * 2); // into Bo's last item
    WriteFileBytes(m_path, bytes);

    auto cut = std::make_unique<VantryArray>();
    EXPECT_EQ(cut->LoadData(m_path.c_str()), 0);
    ASSERT_EQ(cut->GetCount(), 1);
    const Item shield = *(*cut)[0]->GetSingleChar(0)->GetSingleItem(1);
    cut.reset();
    EXPECT_EQ(shield.GetName(), CString("Shield"));
    EXPECT_EQ(shield.GetDesc(), CString("d"));
}

// Loading tells its progress account by account, and stops telling where the file stops.
TEST_F(LoadedTexts, LoadingTellsTheAccountsReadSoFar)
{
    VantryArray table;
    for (const char* name : {"Al", "Bo", "Cy"}) {
        Acct acct = MakeAcct(name, {{std::string(name) + "-hero", {"Sword"}}});
        table.Add(&acct);
    }
    ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
    std::vector<std::pair<int, int>> told;
    VantryArray loaded;
    loaded.SetLoadProgress([&](int read, int stored) { told.emplace_back(read, stored); });
    ASSERT_EQ(loaded.LoadData(m_path.c_str()), 1);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    Bytes bytes = ReadFileBytes(m_path);
    bytes.resize(bytes.size() - 20); // into Cy
    WriteFileBytes(m_path, bytes);
    told.clear();
    VantryArray cut;
    cut.SetLoadProgress([&](int read, int stored) { told.emplace_back(read, stored); });
    EXPECT_EQ(cut.LoadData(m_path.c_str()), 0);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
}

} // namespace
