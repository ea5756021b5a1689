#pragma once

#include "AlignedPages.h"
#include "CString.h"
#include "WordStartMatch.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

class Item;
class VantryArray;

// The browse window's rows: every item of the inventory as three positions (account,
// character, item) in six bytes, read from the records in place when shown. Sorting and
// filtering work on arrays of these; no name or description is copied into the index. An
// account takes a byte (the file holds 255), a character of it two, an item of that three:
// a character of millions of items shows every one.
struct __attribute__((packed, aligned(2))) RowRef {
    std::uint32_t account : 8;
    std::uint16_t character;
    std::uint32_t item : 24;
    bool operator==(const RowRef& other) const
    {
        return account == other.account && character == other.character && item == other.item;
    }
};
static_assert(sizeof(RowRef) == 6, "a row takes six bytes");

// Lists of rows run to two million: their blocks come in huge pages, so that the lists an
// edit or a filter makes cost a few page faults instead of thousands.
using RowList = std::vector<RowRef, PageAllocator<RowRef>>;

enum class BrowseColumn { account, character, item, description };

// Every item in inventory order. Positions beyond what a row holds (past 256 accounts, 65,536
// characters of an account or 16,777,216 items of a character) are left out.
RowList IndexInventory(VantryArray& inventory);

// A row by its positions.
RowRef RowAt(int account, int character, int item);
// How many records of each kind rows can reach, and how many of a count of them.
constexpr int kRowAccounts = 1 << 8, kRowCharacters = 1 << 16, kRowItems = 1 << 24;
constexpr int RowPositions(int count, int most)
{
    return count < most ? count : most;
}

// Whether the row's positions still lead to an item.
bool RowExists(VantryArray& inventory, RowRef row);
// The row's item; the caller makes sure the row exists.
Item& ItemAt(VantryArray& inventory, RowRef row);
// A column's whole text for the row (the description with all its lines).
CString ColumnText(VantryArray& inventory, RowRef row, BrowseColumn column);
// The same where it lies: valid until the record changes.
std::string_view ColumnView(VantryArray& inventory, RowRef row, BrowseColumn column);

// Compares as the sort orders: A-Z folded to a-z, bytes as unsigned, missing bytes as zero.
int CompareFolded(std::string_view a, std::string_view b);

// Thrown by a sort asked to stop.
struct SortStopped {
};

// Sorts by the column without regard to the case of A-Z, stably (rows that compare equal
// keep their order), ascending or descending. Once stop is set (from another thread) the
// sort ends within a pass over the rows by throwing SortStopped, the rows then in no
// particular order.
void SortRows(VantryArray& inventory, RowList& rows, BrowseColumn column, bool descending,
              const std::atomic<bool>* stop = nullptr);

// The words of a filter as the user types them: an item passes when each word is found at
// the start of a word of its name (or of its description, when asked), so that the rows
// narrow down letter by letter.
class RowFilter
{
public:
    RowFilter(const CString& typed, bool inDescriptions, bool matchCase);
    bool IsEmpty() const { return m_words.empty(); }
    bool Matches(const Item& item) const;

private:
    std::vector<WordStartFinder> m_words;
    bool m_inDesc;
};
