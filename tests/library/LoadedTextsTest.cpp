// The texts of loaded items live in large blocks shared by many items, or, for a large
// file, stay where the mapped file holds them: either way every item that leaves the
// table by copy or by exchange keeps its texts after the table is gone, a text too large
// for a block gets one of its own, and a load that stops half-way keeps the texts of what
// it read. A mapped file is copied in its place before any other program may change it.

#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "TextBlocks.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// Large files are mapped from 8 MiB on: an account holding one 9 MiB item after the
// tested ones makes any file large.
void AddPadding(VantryArray& table)
{
    Char holder("Holder");
    holder.AddItem(Item("padding", CString(std::string(std::size_t{9} << 20, 'p'))));
    Acct padding("Pad");
    padding.AddChar(holder);
    table.Add(&padding);
}

// Whether the process maps the file at path (listed in /proc/self/maps by its name).
bool FileIsMapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(path) != std::string::npos)
            return true;
    }
    return false;
}

class LoadedTexts : public ::testing::Test
{
protected:
    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
    MessageLog m_messages;
};

enum class Kept { inBlocks, inMappedFile };

class LoadedTextsKept : public LoadedTexts, public ::testing::WithParamInterface<Kept>
{
protected:
    // Saves the character's items as the first account's only character (in a large file
    // for a mapped load) and loads them into a new table.
    std::unique_ptr<VantryArray> Loaded(const Char& hero)
    {
        VantryArray table;
        Acct acct("Al");
        acct.AddChar(hero);
        table.Add(&acct);
        if (GetParam() == Kept::inMappedFile)
            AddPadding(table);
        EXPECT_EQ(table.SaveData(m_path.c_str()), 1);
        auto loaded = std::make_unique<VantryArray>();
        EXPECT_EQ(loaded->LoadData(m_path.c_str()), 1);
        EXPECT_EQ(FileIsMapped(m_path), GetParam() == Kept::inMappedFile);
        return loaded;
    }
};

INSTANTIATE_TEST_SUITE_P(Either, LoadedTextsKept,
                         ::testing::Values(Kept::inBlocks, Kept::inMappedFile),
                         [](const auto& info) {
                             return info.param == Kept::inBlocks ? "InBlocks" : "InMappedFile";
                         });

TEST_P(LoadedTextsKept, ItemsTakenOutOfTheTableOutliveIt)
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
TEST_P(LoadedTextsKept, TextsLargerThanABlockAndEditedItems)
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

// A large file whose first account holds items with every form of stored text: an empty
// name, descriptions needing each length of prefix, and one kept empty.
class MappedFile : public LoadedTexts
{
protected:
    void SetUp() override
    {
        VantryArray table;
        Char hero("Bob");
        hero.AddItem(Item("Sword", "sharp"));
        hero.AddItem(Item::AsStored("", "no name"));
        hero.AddItem(Item("Scroll", CString(std::string(300, 's'))));
        hero.AddItem(Item("Tome", CString(std::string(70000, 't'))));
        hero.AddItem(Item::AsStored("Bare", ""));
        Acct acct("Al");
        acct.AddChar(hero);
        table.Add(&acct);
        AddPadding(table);
        ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
        // What a load and save give, through copied texts (see AFileOpenForWritingIsCopied).
        const int writer = ::open(m_path.c_str(), O_WRONLY);
        VantryArray copied;
        ASSERT_EQ(copied.LoadData(m_path.c_str()), 1);
        ::close(writer);
        ASSERT_EQ(copied.SaveData(m_path.c_str()), 1);
        m_saved = ReadFileBytes(m_path);
    }

    // The first account's items read back as stored, and the table saves what a load
    // and save of copied texts give.
    void ExpectAsStored(VantryArray& table)
    {
        const Char& hero = *table[0]->GetSingleChar(0);
        ASSERT_EQ(hero.GetCount(), 5);
        EXPECT_EQ(hero.GetSingleItem(0)->GetName(), CString("Sword"));
        EXPECT_EQ(hero.GetSingleItem(0)->GetDesc(), CString("sharp"));
        EXPECT_EQ(hero.GetSingleItem(1)->GetName(), CString(""));
        EXPECT_EQ(hero.GetSingleItem(1)->GetDesc(), CString("no name"));
        EXPECT_EQ(hero.GetSingleItem(2)->GetDesc(), CString(std::string(300, 's')));
        EXPECT_EQ(hero.GetSingleItem(3)->GetDesc(), CString(std::string(70000, 't')));
        EXPECT_EQ(hero.GetSingleItem(4)->GetName(), CString("Bare"));
        EXPECT_EQ(hero.GetSingleItem(4)->GetDesc(), CString(""));
        const std::string copy = m_dir.File("copy.dat");
        ASSERT_EQ(table.SaveData(copy.c_str()), 1);
        EXPECT_TRUE(ReadFileBytes(copy) == m_saved);
    }

    Bytes m_saved;
};

// The mapping lives as long as the last text in it, past the table.
TEST_F(MappedFile, TextsReadBackAndTheMappingGoesWithTheLastOfThem)
{
    auto table = std::make_unique<VantryArray>();
    ASSERT_EQ(table->LoadData(m_path.c_str()), 1);
    ASSERT_TRUE(FileIsMapped(m_path));
    ExpectAsStored(*table);
    auto tome = std::make_unique<Item>(*(*table)[0]->GetSingleChar(0)->GetSingleItem(3));
    table.reset();
    EXPECT_TRUE(FileIsMapped(m_path));
    EXPECT_EQ(tome->GetDesc(), CString(std::string(70000, 't')));
    tome.reset();
    EXPECT_FALSE(FileIsMapped(m_path));
}

// Another program cuts the file short and writes over it while it is loaded: it waits
// until the loaded texts are a private copy, and they stay as they were loaded.
TEST_F(MappedFile, AnotherProgramChangingTheFileChangesNothingLoaded)
{
    VantryArray table;
    ASSERT_EQ(table.LoadData(m_path.c_str()), 1);
    ASSERT_TRUE(FileIsMapped(m_path));
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC);
        const char junk[] = "overwritten";
        const bool wrote = fd >= 0 && ::write(fd, junk, sizeof junk) == sizeof junk;
        ::_exit(wrote ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(m_path).size(), 12u);

    EXPECT_FALSE(FileIsMapped(m_path)); // a copy took its place
    ExpectAsStored(table);
}

// A file some program holds open for writing cannot be leased: its texts are copied.
TEST_F(MappedFile, AFileOpenForWritingIsCopied)
{
    const int writer = ::open(m_path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    VantryArray table;
    ASSERT_EQ(table.LoadData(m_path.c_str()), 1);
    EXPECT_FALSE(FileIsMapped(m_path));
    ::close(writer);
    ExpectAsStored(table);
}

// A file cut inside the padding's text: the first account is kept with its texts, read
// where the file holds them, until the table goes.
TEST_F(MappedFile, ALoadThatStopsKeepsWhatItRead)
{
    Bytes cut = m_saved;
    cut.resize(cut.size() - (1 << 20));
    WriteFileBytes(m_path, cut);
    auto table = std::make_unique<VantryArray>();
    EXPECT_EQ(table->LoadData(m_path.c_str()), 0);
    ASSERT_EQ(table->GetCount(), 1);
    EXPECT_TRUE(FileIsMapped(m_path));
    EXPECT_EQ((*table)[0]->GetSingleChar(0)->GetSingleItem(3)->GetDesc(),
              CString(std::string(70000, 't')));
    table.reset();
    EXPECT_FALSE(FileIsMapped(m_path));
}

// A description whose length prefix is longer than it need be (never written here) is read
// as what it says, and saved in the shortest form.
TEST_F(MappedFile, ALongerPrefixThanNeeded)
{
    const Bytes shortest = Concat({StoredString("Sword"), StoredString("sharp")});
    const Bytes longer = Concat({StoredString("Sword"), {0xFF, 0x05, 0x00}, TextBytes("sharp")});
    Bytes bytes = m_saved;
    const auto at = std::search(bytes.begin(), bytes.end(), shortest.begin(), shortest.end());
    ASSERT_NE(at, bytes.end());
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(shortest.size()));
    bytes.insert(bytes.begin() + (at - bytes.begin()), longer.begin(), longer.end());
    WriteFileBytes(m_path, bytes);

    VantryArray table;
    ASSERT_EQ(table.LoadData(m_path.c_str()), 1);
    ASSERT_TRUE(FileIsMapped(m_path));
    ExpectAsStored(table);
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
