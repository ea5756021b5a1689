#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// An empty name, stored as a length byte of 0, and a 32-bit character count of 0.
const Bytes kVacantAccount = {0x00, 0x00, 0x00, 0x00, 0x00};

// Al, with Bob, who holds item A with the blank description.
Bytes AlRecord()
{
    // Each name is followed by the count of what it holds, and an item is a name and a
    // description: 3 + 4 + 4 + 4 + 2 + 2 = 19 bytes.
    return Concat({StoredString("Al"), LittleEndian32(1), StoredString("Bob"), LittleEndian32(1),
                   StoredString("A"), StoredString(" ")});
}

Bytes EmptyTableFile()
{
    return Concat(
        {StoredHeader(), LittleEndian32(0), kVacantAccount, kVacantAccount, kVacantAccount});
}

Bytes ExampleFile()
{
    // Holds two vacant records, one fewer than the table writes after loading it: 250 + 4 + 19 + 2
    // * 5 = 283 bytes.
    return Concat({StoredHeader(), LittleEndian32(1), AlRecord(), kVacantAccount, kVacantAccount});
}

class DataFile : public ::testing::Test
{
protected:
    // Stops at GetCount, so vacant slots add no empty names to the list.
    std::vector<std::string> AccountNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_table.GetCount(); ++i)
            names.push_back(m_table[i]->GetName().Bytes());
        return names;
    }

    // Must stay above m_path, whose initializer calls it: members are built in the order they are
    // declared. The test framework makes a new fixture for each test, so no test sees another's
    // folder or table.
    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
    MessageLog m_messages;
    VantryArray m_table;
};

TEST_F(DataFile, NewTableIsSavedAs269Bytes)
{
    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    const Bytes saved = ReadFileBytes(m_path);
    EXPECT_EQ(saved.size(), 269u);
    EXPECT_EQ(saved, EmptyTableFile());
    // 0xF9 is 249, the one-byte length of the header text. The header therefore takes 250 bytes,
    // and with the count and three vacant records 250 + 4 + 15 = 269.
    EXPECT_EQ(saved[0], 0xF9);

    VantryArray reloaded;
    EXPECT_EQ(reloaded.LoadData(m_path.c_str()), 1);
    EXPECT_EQ(reloaded.GetCount(), 0);
    // A load leaves three free slots behind the accounts: 0 + 3 here, 1 + 3 in the example below.
    EXPECT_EQ(reloaded.GetCapacity(), 3);
}

TEST_F(DataFile, ExampleLoadsAndSavesAgainWithThreeVacantRecords)
{
    ASSERT_EQ(ExampleFile().size(), 283u);
    WriteFileBytes(m_path, ExampleFile());

    ASSERT_EQ(m_table.LoadData(m_path.c_str()), 1);
    EXPECT_EQ(m_table.GetCount(), 1);
    EXPECT_EQ(m_table.GetCapacity(), 4);
    Acct* al = m_table[0];
    EXPECT_EQ(al->GetName(), CString("Al"));
    ASSERT_EQ(al->GetCount(), 1);
    Char* bob = al->GetSingleChar(0);
    EXPECT_EQ(bob->GetName(), CString("Bob"));
    ASSERT_EQ(bob->GetCount(), 1);
    EXPECT_EQ(bob->GetSingleItem(0)->GetName(), CString("A"));
    EXPECT_EQ(bob->GetSingleItem(0)->GetDesc(), CString(" "));

    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    const Bytes resaved = ReadFileBytes(m_path);
    // One more vacant record than was loaded, 283 + 5, because all three free slots are written.
    EXPECT_EQ(resaved.size(), 288u);
    EXPECT_EQ(resaved, Concat({StoredHeader(), LittleEndian32(1), AlRecord(), kVacantAccount,
                               kVacantAccount, kVacantAccount}));
    EXPECT_TRUE(m_messages.Entries().empty());
}

TEST_F(DataFile, LongTextsAndForeignBytesComeBackUnchanged)
{
    Acct acct("\xC9quipe \xE9t\xE9"); // Windows-1252 bytes, not UTF-8
    Char hero("H\xC3\xA9ros");        // UTF-8
    // These lengths lie around the changes in the length prefix. 254 is the last that fits in one
    // byte, 255 needs 0xFF and 16 bits, and 65534 would read as the wide string marker 0xFFFE in
    // those 16 bits, so it needs the 32-bit form, as 70000 does.
    for (size_t length : {254u, 255u, 65533u, 65534u, 70000u})
        hero.AddItem(Item("item", CString(std::string(length, 'd'))));
    acct.AddChar(hero);
    m_table.Add(&acct);
    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    const Bytes first = ReadFileBytes(m_path);

    VantryArray reloaded;
    ASSERT_EQ(reloaded.LoadData(m_path.c_str()), 1);
    const Char* back = reloaded[0]->GetSingleChar(0);
    EXPECT_EQ(reloaded[0]->GetName(), CString("\xC9quipe \xE9t\xE9"));
    EXPECT_EQ(back->GetName(), CString("H\xC3\xA9ros"));
    EXPECT_EQ(back->GetSingleItem(3)->GetDesc().GetLength(), 65534);
    ASSERT_EQ(reloaded.SaveData(m_path.c_str()), 1);
    const Bytes second = ReadFileBytes(m_path);
    // The first table has one account in three slots and writes two vacant records; the reloaded
    // one has three free slots. Without the last five bytes the two files must be equal.
    EXPECT_EQ(Bytes(second.begin(), second.end() - 5), first) << "only one more vacant record";
}

// The result is what LoadData answers. A result of 0 can still come with accounts, those read
// before the damage.
struct LoadCase {
    const char* name;
    std::optional<Bytes> file; // none: no file at all
    int result;
    std::vector<std::string> accounts;
};

// Lets the test framework print a failing case by its name instead of dumping the bytes of the
// structure.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// The count in the file and the number of records written are separate, so that they can
// contradict each other. The accounts are a0, a1 and so on, each without characters.
Bytes AccountsFile(int storedCount, int written)
{
    Bytes file = Concat({StoredHeader(), LittleEndian32(storedCount)});
    file.reserve(file.size() + 10 * static_cast<size_t>(written));
    for (int i = 0; i < written; ++i)
        file = Concat({file, StoredString("a" + std::to_string(i)), LittleEndian32(0)});
    return file;
}

std::vector<std::string> AccountNamesUpTo(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("a" + std::to_string(i));
    return names;
}

class LoadingTable : public DataFile, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadingTable, ReadsWhatTheFileHoldsAndSaysWhetherItWasComplete)
{
    const LoadCase& c = GetParam();
    if (c.file)
        WriteFileBytes(m_path, *c.file);
    const VantryArray::StoredCounts counted = VantryArray::CountStored(m_path.c_str());

    EXPECT_EQ(m_table.LoadData(m_path.c_str()), c.result);
    EXPECT_EQ(AccountNames(), c.accounts);
    // Counted one account at a time, the file holds what the load found; a missing file is
    // not made for a count.
    EXPECT_EQ(counted.unreadable, !c.file);
    if (c.file) {
        long long characters = 0;
        for (int i = 0; i < m_table.GetCount(); ++i)
            characters += m_table[i]->GetCount();
        EXPECT_EQ(counted.complete, c.result == 1);
        EXPECT_EQ(counted.problem, m_table.GetLoadProblem());
        EXPECT_EQ(counted.accounts, m_table.GetCount());
        EXPECT_EQ(counted.characters, characters);
        EXPECT_EQ(counted.items, m_table.CountItems());
    }
    for (int i = m_table.GetCount(); i < m_table.GetCapacity(); ++i)
        EXPECT_EQ(m_table[i]->IsNull(), 1) << "slot " << i << " should be vacant";
    EXPECT_TRUE(m_messages.Entries().empty()) << m_messages.Texts();

    // Whatever was read saves to a file that reads back completely and the same.
    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    VantryArray reloaded;
    EXPECT_EQ(reloaded.LoadData(m_path.c_str()), 1);
    EXPECT_EQ(reloaded.GetCount(), m_table.GetCount());
}

const Bytes kHeaderOnly = StoredHeader();
// Al is whole, while Bo breaks off at his character's only item, where the 0xFF bytes fill the
// length prefix and no text follows. Bo is dropped with all he holds, so only Al is expected.
const Bytes kSecondAccountDamagedItemName = Concat({StoredHeader(),
                                                    LittleEndian32(2),
                                                    AlRecord(),
                                                    StoredString("Bo"),
                                                    LittleEndian32(1),
                                                    StoredString("Cy"),
                                                    LittleEndian32(1),
                                                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});

// The count is accepted up to 255; 256 and -1 give an empty table although records follow. With
// CountMadeSmaller five accounts are read and the 15 left over are not vacant records, so the
// answer is 0. Seven trailing zeros are one vacant record of five bytes and two bytes too many.
// The huge counts stand before only 64 bytes, so a load must fail on the data and not rely on the
// number.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadingTable,
    ::testing::Values(
        LoadCase{"Missing", std::nullopt, 1, {}}, LoadCase{"Empty", Bytes{}, 1, {}},
        // Damage that the accounts read so far do not show: the table holds what was read,
        // and the read is not complete, so that the file is kept aside before a save.
        LoadCase{"EndsInsideHeader", Bytes(kHeaderOnly.begin(), kHeaderOnly.begin() + 100), 0, {}},
        LoadCase{"EndsInsideCount", Concat({kHeaderOnly, {0x01, 0x00}}), 0, {}},
        LoadCase{"Count256", AccountsFile(256, 256), 0, {}},
        LoadCase{"CountMinusOne", AccountsFile(-1, 1), 0, {}},
        LoadCase{"Count255", AccountsFile(255, 255), 1, AccountNamesUpTo(255)},
        LoadCase{"CountMadeSmaller", AccountsFile(5, 20), 0, AccountNamesUpTo(5)},
        LoadCase{
            "OtherHeader", Concat({StoredString("x"), LittleEndian32(1), AlRecord()}), 0, {"Al"}},
        LoadCase{"HeaderWithOneFlippedByte",
                 [] {
                     Bytes file = ExampleFile();
                     // Byte 60 lies inside the header text, behind its length byte, so the header
                     // keeps its length and Al is still found at the right place.
                     file[60] ^= 0x20;
                     return file;
                 }(),
                 0,
                 {"Al"}},
        LoadCase{"VacantRecordsAfterTheAccounts", ExampleFile(), 1, {"Al"}},
        LoadCase{"TrailingBytesNotVacantRecords",
                 Concat({kHeaderOnly, LittleEndian32(1), AlRecord(), {0xFF, 0x01, 0x02}}),
                 0,
                 {"Al"}},
        LoadCase{"TrailingZerosNotWholeRecords",
                 Concat({kHeaderOnly, LittleEndian32(1), AlRecord(), Bytes(7, 0)}),
                 0,
                 {"Al"}},
        LoadCase{"FewerAccountsThanCounted", AccountsFile(3, 2), 0, AccountNamesUpTo(2)},
        LoadCase{"NegativeCharacterCount",
                 Concat({kHeaderOnly, LittleEndian32(1), StoredString("Al"), LittleEndian32(-1)}),
                 0,
                 {}},
        LoadCase{"HugeCharacterCount",
                 Concat({kHeaderOnly, LittleEndian32(1), StoredString("Al"),
                         LittleEndian32(0x7FFFFFFF), Bytes(64, 0)}),
                 0,
                 {}},
        LoadCase{"HugeItemCount",
                 Concat({kHeaderOnly, LittleEndian32(2), AlRecord(), StoredString("Bo"),
                         LittleEndian32(1), StoredString("Cy"), LittleEndian32(1000000000),
                         Bytes(64, 0)}),
                 0,
                 {"Al"}},
        LoadCase{"StringLengthPastTheEnd", kSecondAccountDamagedItemName, 0, {"Al"}},
        LoadCase{"WideStringMarker",
                 Concat({kHeaderOnly,
                         LittleEndian32(1),
                         {0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00},
                         LittleEndian32(0)}),
                 0,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every event a walk hands over, in order, with its texts.
class WalkTranscript : public StoredVisitor
{
public:
    explicit WalkTranscript(Texts wanted, std::function<void()> afterFirstAccount = {})
        : m_wanted(wanted), m_afterFirstAccount(std::move(afterFirstAccount))
    {
    }
    Texts Wanted() const override { return m_wanted; }
    void Restarted() override
    {
        ++restarts;
        events.clear();
    }
    void Account(std::string_view name, int characters) override
    {
        events.push_back("A " + std::string(name) + " " + std::to_string(characters));
    }
    void Character(std::string_view name, int items) override
    {
        events.push_back("C " + std::string(name) + " " + std::to_string(items));
    }
    void Item(std::string_view name, std::string_view desc) override
    {
        events.push_back("I " + std::string(name) + "|" + std::string(desc));
    }
    void AccountRead() override
    {
        events.push_back("end");
        if (m_afterFirstAccount)
            std::exchange(m_afterFirstAccount, {})();
    }

    std::vector<std::string> events;
    int restarts = 0;

private:
    Texts m_wanted;
    std::function<void()> m_afterFirstAccount;
};

// The same events from a loaded table.
std::vector<std::string> TranscriptOf(VantryArray& table, bool items)
{
    std::vector<std::string> events;
    for (int a = 0; a < table.GetCount(); ++a) {
        Acct& acct = *table[a];
        events.push_back("A " + std::string(acct.NameView()) + " " +
                         std::to_string(acct.GetCount()));
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            events.push_back("C " + std::string(holder.NameView()) + " " +
                             std::to_string(holder.GetCount()));
            for (int i = 0; items && i < holder.GetCount(); ++i) {
                const ::Item& item = *holder.GetSingleItem(i);
                events.push_back("I " + std::string(item.NameView()) + "|" +
                                 std::string(item.DescView()));
            }
        }
        events.push_back("end");
    }
    return events;
}

void SaveTableOf(const std::string& path, const std::string& prefix, int accounts)
{
    VantryArray table;
    for (int a = 0; a < accounts; ++a) {
        Acct acct(CString(prefix + std::to_string(a)));
        Char holder("Bob");
        // Texts that outgrow the walk's buffer, and many that its refills fall between.
        holder.AddItem(Item("long", CString(std::string(300 * 1024 + a, 'x'))));
        for (int i = 0; i < 5000; ++i)
            holder.AddItem(Item(CString(prefix + "gem " + std::to_string(i)), "shiny"));
        acct.AddChar(holder);
        acct.AddChar(Char("Cy"));
        table.Add(&acct);
    }
    Acct empty("Empty");
    table.Add(&empty);
    ASSERT_EQ(table.SaveData(CString(path)), 1);
}

TEST_F(DataFile, AWalkHandsOverWhatALoadReadsInItsOrder)
{
    SaveTableOf(m_path, "a", 3);
    ASSERT_EQ(m_table.LoadData(m_path.c_str()), 1);
    for (const auto wanted : {StoredVisitor::Texts::names, StoredVisitor::Texts::items}) {
        WalkTranscript walk(wanted);
        const VantryArray::StoredCounts read = VantryArray::WalkStored(m_path.c_str(), walk);
        EXPECT_TRUE(read.complete);
        EXPECT_EQ(read.items, m_table.CountItems());
        EXPECT_EQ(walk.events, TranscriptOf(m_table, wanted == StoredVisitor::Texts::items));
    }

    // A file put in its place while it is read is read again, from its first account.
    VantryArray later;
    SaveTableOf(m_dir.File("later.dat"), "b", 2);
    ASSERT_EQ(later.LoadData(m_dir.File("later.dat").c_str()), 1);
    WalkTranscript walk(StoredVisitor::Texts::items,
                        [&] { ASSERT_EQ(later.SaveData(m_path.c_str()), 1); });
    EXPECT_TRUE(VantryArray::WalkStored(m_path.c_str(), walk).complete);
    EXPECT_EQ(walk.restarts, 1);
    EXPECT_EQ(walk.events, TranscriptOf(later, true));
}

// A name that ends its buffer has its count read from the next refill: the name handed
// over must still be the file's.
TEST_F(DataFile, AWalkHandsOverNamesThatEndItsBuffer)
{
    // An item of about a buffer's bytes has the walk refill at it (at its description, or
    // at its name where the walk keeps both texts), so that the next account's name and its
    // character's end, byte by byte, before, at and after where that buffer ends.
    for (std::size_t padding = StoredVisitor::kBufferBytes - 40;
         padding <= StoredVisitor::kBufferBytes + 8; ++padding) {
        VantryArray table;
        Acct first("First");
        Char pad("Pad");
        pad.AddItem(Item("p", CString(std::string(padding, 'x'))));
        first.AddChar(pad);
        table.Add(&first);
        Acct second("Second");
        Char third("Third");
        third.AddItem(Item("i", "d"));
        second.AddChar(third);
        table.Add(&second);
        // Bytes enough after them for the refill to fill the buffer again.
        Acct last("Last");
        Char filler("Filler");
        filler.AddItem(Item("f", CString(std::string(StoredVisitor::kBufferBytes, 'y'))));
        last.AddChar(filler);
        table.Add(&last);
        ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
        for (const auto wanted : {StoredVisitor::Texts::names, StoredVisitor::Texts::items}) {
            WalkTranscript walk(wanted);
            EXPECT_TRUE(VantryArray::WalkStored(m_path.c_str(), walk).complete);
            EXPECT_EQ(walk.events, TranscriptOf(table, wanted == StoredVisitor::Texts::items))
                << "after a text of " << padding << " bytes";
        }
    }
}

TEST_F(DataFile, MissingFileIsCreatedEmpty)
{
    ASSERT_EQ(m_table.LoadData(m_path.c_str()), 1);
    // The new file has not even a header. The next load meets the Empty case above, which also
    // answers 1.
    EXPECT_TRUE(ReadFileBytes(m_path).empty());
}

TEST_F(DataFile, ExistingFileThatCannotBeReadIsLeftAlone)
{
    // A link to itself exists but can never be opened; a folder opens but cannot be read.
    ASSERT_EQ(::symlink("vantry.dat", m_path.c_str()), 0);
    // Unlike a missing file this must answer 0, since something exists under the name.
    EXPECT_EQ(m_table.LoadData(m_path.c_str()), 0);
    struct stat info {
    };
    // lstat looks at the link itself; stat would follow it round and fail.
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link must not be replaced by a new file";
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");

    const std::string folder = m_dir.File("folder.dat");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    VantryArray other;
    EXPECT_EQ(other.LoadData(folder.c_str()), 0);
    EXPECT_EQ(other.GetCount(), 0);
}

TEST_F(DataFile, SaveReplacesTheFileKeepingItsModeAndLeavesNothingElse)
{
    WriteFileBytes(m_path, ExampleFile());
    // chmod is not cut down by the umask, so the mode before the save is exactly 0640.
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(m_path), EmptyTableFile());
    struct stat info {
    };
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

TEST_F(DataFile, SaveWritesThroughALinkToItsFile)
{
    const std::string real = m_dir.File("real.dat");
    WriteFileBytes(real, ExampleFile());
    ASSERT_EQ(::symlink("real.dat", m_path.c_str()), 0);
    ASSERT_EQ(m_table.SaveData(m_path.c_str()), 1);
    // A save that put a new file in the link's place would leave the old example bytes here.
    EXPECT_EQ(ReadFileBytes(real), EmptyTableFile());
    struct stat info {
    };
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(DataFile, SaveThatCannotCreateTheFileSaysSoAndChangesNothing)
{
    const struct {
        std::string path;
        bool makeFolder;
        std::string reason;
    } cases[] = {
        {m_dir.File("missing/vantry.dat"), false, "No such file or directory"},
        {m_dir.File("taken.dat"), true, "not a regular file"},
    };
    for (const auto& c : cases) {
        if (c.makeFolder) {
            ASSERT_EQ(::mkdir(c.path.c_str(), 0755), 0);
        }
        // A fresh log for each case, so that the single entry expected belongs to this save.
        MessageLog log;
        EXPECT_EQ(m_table.SaveData(c.path.c_str()), 0) << c.path;
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].text, "Cannot open file " + c.path + ": " + c.reason);
        EXPECT_EQ(log.Entries()[0].type, static_cast<UINT>(MB_ICONERROR));
    }
    // Neither the folder named missing nor any temporary file may have been created.
    EXPECT_EQ(m_dir.ListNames(), "taken.dat");
}

} // namespace
