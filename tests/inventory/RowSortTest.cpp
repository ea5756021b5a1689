// The All Items sort against a plain stable sort of whole texts, on inventories made to
// hold what the fast paths could get wrong: names equal but for case, names that agree
// beyond the bytes compared per pass, empty texts, and accounts and characters of the same
// name that are different records.

#include "AccountImage.h"
#include "AccountImageFile.h"
#include "CArchive.h"
#include "InventoryIndex.h"
#include "RowChange.h"
#include "RowFilterRun.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace
{

// Whole texts, A-Z folded, shorter texts padded with zero bytes.
bool Before(const std::string& a, const std::string& b)
{
    const auto byteAt = [](const std::string& text, size_t at) {
        const unsigned char byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
    };
    for (size_t at = 0; at < std::max(a.size(), b.size()); ++at) {
        if (byteAt(a, at) != byteAt(b, at))
            return byteAt(a, at) < byteAt(b, at);
    }
    return false;
}

std::string Text(VantryArray& table, RowRef row, BrowseColumn column)
{
    return ColumnText(table, row, column).Bytes();
}

// Accounts of `characters` characters, each of up to mostItems items.
void MakeInventory(VantryArray& table, std::mt19937& random, int accounts = 6, int characters = 4,
                   int mostItems = 5)
{
    const std::vector<std::string> words = {
        "", "sword", "Sword", "SWORD", "Swordfish", "axe",
        "a long name that agrees past sixteen bytes: one",
        "a long name that agrees past sixteen bytes: two",
        "A LONG NAME THAT AGREES PAST SIXTEEN BYTES: ONE", "caf\xC3\xA9", "~tilde", "Zed",
        // Eight bytes and more: each byte around A-Z and beyond ASCII, folded or left.
        "@ at sign, a long text", "[ bracket, a long text", "` backtick, a long text",
        "{ brace, a long text", "Zebra crossing, long", "zebra crossing, long",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
        "\xC1\xDA\xE1\xFA\x81\x9A, a long text", "\xE1\xFA\xC1\xDA\x81\x9A, a long text",
        // Agreeing on the first eight or ten bytes and differing in the two after: the last
        // bytes of a long range's pass and of a short range's.
        "01234567xy, long", "01234567XZ, long", "01234567x", "0123456789ab", "0123456789AC",
        "0123456789a", "0123456789b~"};
    // Now and then a text of random bytes, most of them alone in their run.
    const auto word = [&] {
        if (random() % 40 != 0)
            return words[random() % words.size()];
        std::string text(1 + random() % 20, ' ');
        for (char& byte : text)
            byte = static_cast<char>(random() % 256);
        return text;
    };
    const auto name = [&] {
        const std::string w = word();
        return w.empty() ? std::string("Al") : w; // a holder needs a name
    };
    for (int a = 0; a < accounts; ++a) {
        Acct acct{CString(name())};
        for (int c = 0; c < characters; ++c) {
            Char holder{CString(name())};
            for (int i = 0, items = static_cast<int>(random() % (mostItems + 1)); i < items; ++i)
                holder.AddItem(Item(CString(name()), CString(word())));
            acct.AddChar(holder);
        }
        ASSERT_TRUE(table.Add(&acct));
    }
}

// Sorts the rows of the table, in inventory order or shuffled, by every column given in
// both directions, and checks each against a plain stable sort of the whole texts.
void ExpectSortedAsAStableSort(VantryArray& table, std::mt19937& random, bool shuffled,
                               std::initializer_list<BrowseColumn> columns, int round)
{
    RowList start = IndexInventory(table);
    if (shuffled) // rows in any order stay in that order where texts compare equal
        std::shuffle(start.begin(), start.end(), random);
    for (const BrowseColumn column : columns) {
        std::vector<std::string> texts(start.size());
        for (size_t i = 0; i < start.size(); ++i)
            texts[i] = Text(table, start[i], column);
        for (const bool descending : {false, true}) {
            std::vector<size_t> order(start.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return descending ? Before(texts[b], texts[a]) : Before(texts[a], texts[b]);
            });
            RowList expected;
            for (const size_t i : order)
                expected.push_back(start[i]);
            RowList sorted = start;
            SortRows(table, sorted, column, descending);
            ASSERT_EQ(sorted.size(), expected.size());
            for (size_t i = 0; i < sorted.size(); ++i) {
                ASSERT_TRUE(sorted[i].account == expected[i].account &&
                            sorted[i].character == expected[i].character &&
                            sorted[i].item == expected[i].item)
                    << "round " << round << ", column " << static_cast<int>(column)
                    << (descending ? " descending" : " ascending") << ", row " << i;
            }
        }
    }
}

TEST(RowSort, EveryColumnAndDirectionSortsAsAStableSortOfTheWholeTexts)
{
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        VantryArray table;
        MakeInventory(table, random);
        ExpectSortedAsAStableSort(table, random, round % 2 == 1,
                                  {BrowseColumn::account, BrowseColumn::character,
                                   BrowseColumn::item, BrowseColumn::description},
                                  round);
    }
}

TEST(RowSort, NoRowsAndOneRowStayAsTheyAre)
{
    VantryArray table;
    RowList rows;
    for (const BrowseColumn column : {BrowseColumn::account, BrowseColumn::item}) {
        SortRows(table, rows, column, false);
        EXPECT_TRUE(rows.empty());
    }
    std::mt19937 random(1);
    MakeInventory(table, random, 1, 1, 0);
    Char& holder = *table[0]->GetSingleChar(0);
    holder.AddItem(Item(CString("one"), CString("")));
    rows = IndexInventory(table);
    for (const BrowseColumn column : {BrowseColumn::character, BrowseColumn::description}) {
        SortRows(table, rows, column, true);
        EXPECT_EQ(rows, RowList{RowAt(0, 0, 0)});
    }
}

// Ranges of tens and hundreds of thousands of rows are dealt by one byte and by two into
// runs sorted by radix, and their rows still tied dealt again, not compared.
TEST(RowSort, LongRangesSortAsAStableSortOfTheWholeTexts)
{
    std::mt19937 random(3);
    const struct {
        int mostItems;
        size_t rowsAtLeast;
    } cases[] = {{200, 20000}, {2400, size_t{1} << 18}};
    for (const auto& [mostItems, rowsAtLeast] : cases) {
        VantryArray table;
        MakeInventory(table, random, 4, 64, mostItems);
        ASSERT_GT(IndexInventory(table).size(), rowsAtLeast);
        for (const bool shuffled : {false, true})
            ExpectSortedAsAStableSort(table, random, shuffled,
                                      {BrowseColumn::item, BrowseColumn::description}, mostItems);
    }
}

// A character of more items than two bytes count, after a short one: every item has a row
// that leads to it, and a sort, a filter and the rows added for a changed character reach
// the last of them.
TEST(RowIndex, ACharacterOfMoreItemsThanTwoBytesCountHasARowForEach)
{
    constexpr int kItems = (1 << 16) + 300;
    // Made as a load makes it, from its record: item by item, a character grows by three.
    exchange::AccountImageFile image(std::size_t{16} * kItems + 64);
    {
        CArchive out(&image, CArchive::store);
        const auto text = [&](const char* bytes) {
            out.WriteString(bytes, static_cast<UINT>(std::strlen(bytes)));
        };
        text("Al");
        out << 2;
        text("Bob");
        out << 1;
        text("x");
        text("y");
        text("Cy");
        out << kItems;
        for (int i = 0; i < kItems; ++i) {
            text(i == kItems - 1 ? "aardvark" : "item");
            text("");
        }
        out.Close();
    }
    VantryArray table;
    Acct empty;
    ASSERT_TRUE(table.Add(&empty));
    LoadAccountImage(image, *table[0]);
    const RowRef last = RowAt(0, 1, kItems - 1);

    const RowList rows = IndexInventory(table);
    ASSERT_EQ(rows.size(), std::size_t{kItems + 1});
    for (int i = 0; i < kItems; i += 997)
        EXPECT_EQ(rows[static_cast<std::size_t>(i) + 1], RowAt(0, 1, i));
    EXPECT_EQ(rows.back(), last);
    EXPECT_EQ(ColumnText(table, last, BrowseColumn::item).Bytes(), "aardvark");

    RowList sorted = rows;
    SortRows(table, sorted, BrowseColumn::item, false);
    EXPECT_EQ(sorted.front(), last);

    RowFilterRun run(table, RowFilter("aardvark", false, false));
    while (!run.ReadSome(1 << 20)) {
    }
    EXPECT_EQ(run.PassingRows(rows), RowList{last});

    RowList added;
    AddRowsOf(table, 0, 1, added);
    ASSERT_EQ(added.size(), std::size_t{kItems});
    EXPECT_EQ(added.back(), last);
}

TEST(RowFilterRun, ReadInAnyStepsItKeepsThePassingRowsInTheShownOrder)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        VantryArray table;
        MakeInventory(table, random);
        RowList shown = IndexInventory(table);
        std::shuffle(shown.begin(), shown.end(), random);
        const RowFilter filter(round % 2 ? "sword" : "a one", round % 3 == 0, false);
        RowList expected;
        for (const RowRef row : shown) {
            if (filter.Matches(ItemAt(table, row)))
                expected.push_back(row);
        }
        RowFilterRun run(table, filter);
        const std::size_t step = 1 + random() % 7;
        while (!run.ReadSome(step)) {
        }
        EXPECT_EQ(run.Passed(), expected.size());
        EXPECT_EQ(run.PassingRows(shown), expected) << "round " << round;
    }
}

TEST(RowFilterRun, RecordsGoneSinceItStartedArePassedOver)
{
    std::mt19937 random(5);
    VantryArray table;
    MakeInventory(table, random);
    RowFilterRun run(table, RowFilter("sword", true, false));
    ASSERT_FALSE(run.ReadSome(1));
    // The last account loses its characters' items and a character; another account goes.
    Acct& last = *table[table.GetCount() - 1];
    for (int c = 0; c < last.GetCount(); ++c) {
        Char& holder = *last.GetSingleChar(c);
        while (holder.GetCount() > 0)
            holder.DeleteItem(0);
    }
    last.DeleteChar(last.GetCount() - 1);
    table.DeleteAcct(1);
    while (!run.ReadSome(3)) {
    }
    for (const RowRef row : run.PassingRows(IndexInventory(table)))
        EXPECT_TRUE(RowExists(table, row));
}

} // namespace
