// The texts of loaded items stay where the load read the file, in large blocks shared by
// many items: every item that leaves the table by copy or by exchange keeps its texts
// after the table is gone, a text too large for a block gets one of its own, and a load
// that stops half-way keeps the texts of what it read.

#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "TextBlocks.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

class LoadedTexts : public ::testing::Test
{
protected:
    // Saves the character's items as the first account's only character and loads them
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

// Items with every form of stored text (an empty name, descriptions needing each length
// of prefix, one kept empty), then enough small items to fill several blocks, so that
// items straddle the ends of the buffers the file is read into, then a text larger than a
// block followed by more small ones.
class EveryFormOfText : public LoadedTexts
{
protected:
    void SetUp() override
    {
        Acct acct("Al");
        Char hero("Bob");
        hero.AddItem(Item("Sword", "sharp"));
        hero.AddItem(Item::AsStored("", "no name"));
        hero.AddItem(Item("Scroll", CString(std::string(300, 's'))));
        hero.AddItem(Item("Tome", CString(std::string(70000, 't'))));
        hero.AddItem(Item::AsStored("Bare", ""));
        acct.AddChar(hero);
        for (int c = 0; c < 1200; ++c) {
            Char filler(CString(("Filler " + std::to_string(c)).c_str()));
            for (int i = 0; i < 125; ++i)
                filler.AddItem(Item(CString(("Shield " + std::to_string(i)).c_str()),
                                    CString(std::string(static_cast<size_t>((c + i) % 40), 'x'))));
            acct.AddChar(filler);
        }
        Char big("Big");
        big.AddItem(Item("Chest", CString(std::string(3 * textblocks::kBlockBytes, 'c'))));
        for (int i = 0; i < 100; ++i)
            big.AddItem(Item(CString(("Ring " + std::to_string(i)).c_str()), "gold"));
        acct.AddChar(big);
        m_source.Add(&acct);
        ASSERT_EQ(m_source.SaveData(m_path.c_str()), 1);
    }

    // Every item of the table reads as the source's does.
    void ExpectAsStored(VantryArray& table)
    {
        const Acct& acct = *table[0];
        const Acct& source = *m_source[0];
        ASSERT_EQ(acct.GetCount(), source.GetCount());
        int differing = 0;
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& hero = *acct.GetSingleChar(c);
            const Char& stored = *source.GetSingleChar(c);
            ASSERT_EQ(hero.GetCount(), stored.GetCount());
            for (int i = 0; i < hero.GetCount(); ++i) {
                const Item& item = *hero.GetSingleItem(i);
                const Item& original = *stored.GetSingleItem(i);
                differing += item.NameView() != original.NameView() ||
                             item.DescView() != original.DescView();
            }
        }
        EXPECT_EQ(differing, 0);
    }

    VantryArray m_source;
};

// The texts read back, a save writes what was read, and the shared blocks live as long as
// the last text in them, past the table.
TEST_F(EveryFormOfText, TextsReadBackAndSaveAsRead)
{
    auto table = std::make_unique<VantryArray>();
    ASSERT_EQ(table->LoadData(m_path.c_str()), 1);
    ExpectAsStored(*table);
    const std::string saved = m_dir.File("saved.dat");
    ASSERT_EQ(table->SaveData(saved.c_str()), 1);
    VantryArray again;
    ASSERT_EQ(again.LoadData(saved.c_str()), 1);
    ExpectAsStored(again);
    const std::string savedAgain = m_dir.File("again.dat");
    ASSERT_EQ(again.SaveData(savedAgain.c_str()), 1);
    EXPECT_TRUE(ReadFileBytes(savedAgain) == ReadFileBytes(saved));

    const Acct& acct = *(*table)[0];
    const Item tome = *acct.GetSingleChar(0)->GetSingleItem(3);
    const Item deepInside = *acct.GetSingleChar(800)->GetSingleItem(7);
    const Char& big = *acct.GetSingleChar(acct.GetCount() - 1);
    const Item chest = *big.GetSingleItem(0);
    const Item afterLarge = *big.GetSingleItem(big.GetCount() - 1);
    table.reset();
    EXPECT_TRUE(chest.DescView() == std::string(3 * textblocks::kBlockBytes, 'c'));
    EXPECT_EQ(tome.GetDesc(), CString(std::string(70000, 't')));
    EXPECT_EQ(deepInside.GetName(), CString("Shield 7"));
    EXPECT_EQ(afterLarge.GetName(), CString("Ring 99"));
}

// A description whose length prefix is longer than it need be (never written here) is read
// as what it says, and saved in the shortest form.
TEST_F(EveryFormOfText, ALongerPrefixThanNeeded)
{
    const Bytes shortest = Concat({StoredString("Sword"), StoredString("sharp")});
    const Bytes longer = Concat({StoredString("Sword"), {0xFF, 0x05, 0x00}, TextBytes("sharp")});
    Bytes bytes = ReadFileBytes(m_path);
    const auto at = std::search(bytes.begin(), bytes.end(), shortest.begin(), shortest.end());
    ASSERT_NE(at, bytes.end());
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(shortest.size()));
    bytes.insert(bytes.begin() + (at - bytes.begin()), longer.begin(), longer.end());
    WriteFileBytes(m_path, bytes);

    VantryArray table;
    ASSERT_EQ(table.LoadData(m_path.c_str()), 1);
    ExpectAsStored(table);
    const std::string saved = m_dir.File("saved.dat");
    ASSERT_EQ(table.SaveData(saved.c_str()), 1);
    const Bytes savedBytes = ReadFileBytes(saved);
    EXPECT_NE(std::search(savedBytes.begin(), savedBytes.end(), shortest.begin(), shortest.end()),
              savedBytes.end());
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
