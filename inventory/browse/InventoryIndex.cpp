#include "InventoryIndex.h"

#include "AlignedPages.h"
#include "VantryArray.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

constexpr size_t kChunk = 12; // bytes of text compared per pass

// Bytes of the text from offset (at most eight), A-Z folded to a-z, as a number that orders
// as the bytes do; bytes beyond the end count as zero.
std::uint64_t KeyBytes(std::string_view text, size_t offset, size_t bytes)
{
    if (offset + 8 <= text.size()) {
        // Eight bytes at once, folded together: a byte is upper case when its low seven bits
        // lie in A-Z and its top bit is clear; 0x20 added to it makes it lower case.
        std::uint64_t word;
        std::memcpy(&word, text.data() + offset, 8);
        constexpr std::uint64_t kEach = 0x0101010101010101u;
        const std::uint64_t low7 = word & (0x7F * kEach);
        const std::uint64_t fromA = low7 + (0x80 - 'A') * kEach;
        const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kEach;
        const std::uint64_t upper = fromA & ~pastZ & ~word & (0x80 * kEach);
        word |= upper >> 2;
        return __builtin_bswap64(word) >> (64 - 8 * bytes); // the first bytes, in order
    }
    std::uint64_t key = 0;
    for (size_t i = offset; i < offset + bytes; ++i) {
        unsigned char byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        key = key << 8 | byte;
    }
    return key;
}

// Twelve bytes of a row's text, and where the row stood in its range, in sixteen bytes: the
// position breaks ties, so an unstable sort (in place, no buffer of the rows' size) keeps
// equal rows in their order.
struct Keyed {
    std::uint64_t high;
    std::uint32_t low;
    std::uint32_t at;
    bool SameKey(const Keyed& other) const { return high == other.high && low == other.low; }
};

struct Range {
    size_t begin, end; // positions in the rows
    size_t offset;     // the rows agree on their texts' first offset bytes
};

// The ranges still to sort. They never overlap and each holds two rows or more, so room for
// half the rows always holds them. The room lies out of the heap, as the keys do: a stack
// grown there would meet, at its first large growth, whatever sweep of freed memory glibc
// still owes (hundreds of milliseconds after millions of small frees).
class RangeStack
{
public:
    explicit RangeStack(size_t rows) { m_ranges.Reserve(rows / 2 + 1); }
    void Push(const Range& range) { m_ranges[m_count++] = range; }
    Range Pop() { return m_ranges[--m_count]; }
    bool Empty() const { return m_count == 0; }

private:
    PageArray<Range> m_ranges;
    size_t m_count = 0;
};

// Where a range is this long or longer, its rows are dealt by the next bytes of their texts
// into runs sorted on their own: a few passes over the range, each the same cost per row at
// any size, where a comparison sort's cost per row grows with the range and its keys fall
// out of the cache.
constexpr size_t kDealFrom = size_t{1} << 14;
// Ranges this long are dealt by two bytes, shorter ones by one: the counts of two bytes'
// runs take half a megabyte, too many to clear and fill for a range of a few thousand rows.
constexpr size_t kDealTwoBytesFrom = size_t{1} << 18;
// A dealt run this long is sorted by radix, a shorter one by comparisons; by eleven bits a
// pass from kWideDigitsFrom on, where the passes' counts cost little beside the keys, and by
// eight below.
constexpr size_t kRadixSortFrom = 64;
constexpr size_t kWideDigitsFrom = size_t{1} << 12;

// Ten bytes of a row's text and the row itself, in sixteen bytes, as a range is dealt: the
// runs are sorted on these keys where they lie, and the rows come out of the sorted keys
// in order. Reading the texts again for each run instead would read them in random order,
// which costs little while they fit the cache and five times as much per row once they do
// not (a wait on the item's record and another on its bytes).
struct RowKeyed {
    std::uint64_t high;
    std::uint16_t low;
    RowRef row;
    bool SameKey(const RowKeyed& other) const { return high == other.high && low == other.low; }
};
static_assert(sizeof(RowKeyed) == 16);
constexpr size_t kRadixChunk = 10; // bytes of text a dealt key holds

// Where a sort keeps its keys, the rows' old order and its digit counts, reused from range
// to range and out of the heap: its first allocation after a free of millions of small
// texts would wait for glibc to sweep them (a third of a second at two million items). The
// dealt keys, the one room of the rows' size, lie in ordinary pages: in a virtual machine
// huge pages the system took back seconds before cost two to six times as much to take
// again.
struct SortRoom {
    PageArray<Keyed> keys;
    PageArray<RowRef> before;
    PageArray<RowKeyed> dealt{PageArray<RowKeyed>::kOrdinaryPages}, spare;
    PageArray<size_t> runEnds;
    PageArray<std::uint32_t> digitCounts;
};

// The keys by their ten bytes, ascending or descending, equal keys in the order given
// (stable): kBits bits per pass from the lowest, the passes in which every key has the
// same digit left out. What moves between passes lies in the room's spare.
template <int kBits>
void RadixSortKeys(RowKeyed* keys, size_t count, SortRoom& room, bool descending)
{
    constexpr size_t kDigits = size_t{1} << kBits;
    constexpr int kLowPasses = (16 + kBits - 1) / kBits;           // the key's low 16 bits
    constexpr int kPasses = kLowPasses + (64 + kBits - 1) / kBits; // then its high 64
    const auto digit = [descending](const RowKeyed& key, int pass) {
        const std::uint64_t part = pass < kLowPasses
                                       ? std::uint16_t(descending ? ~key.low : key.low)
                                       : (descending ? ~key.high : key.high);
        const int shift = kBits * (pass < kLowPasses ? pass : pass - kLowPasses);
        return static_cast<size_t>(part >> shift & (kDigits - 1));
    };
    room.digitCounts.Reserve(kPasses * kDigits);
    std::uint32_t* const counts = room.digitCounts.Data();
    std::fill(counts, counts + kPasses * kDigits, 0);
    RowKeyed* from = keys;
    for (size_t i = 0; i < count; ++i) {
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[pass * kDigits + digit(from[i], pass)];
    }
    room.spare.Reserve(count);
    RowKeyed* to = room.spare.Data();
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* const start = &counts[pass * kDigits];
        if (start[digit(from[0], pass)] == count)
            continue; // every key has this digit: the order stays
        std::uint32_t next = 0;
        for (size_t d = 0; d < kDigits; ++d)
            next += std::exchange(start[d], next);
        for (size_t i = 0; i < count; ++i)
            to[start[digit(from[i], pass)]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys)
        std::memcpy(static_cast<void*>(keys), from, count * sizeof(RowKeyed));
}

void StopIfAsked(const std::atomic<bool>* stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw SortStopped{};
}

// The runs of sorted keys that agree on the bytes compared, to be sorted by the bytes after
// them (when a text of the range goes on past those).
template <typename Key>
void PushTiedRuns(const Key* keys, const Range& range, size_t compared, size_t longest,
                  RangeStack& tied)
{
    const size_t count = range.end - range.begin;
    if (longest <= range.offset + compared)
        return;
    for (size_t i = 0; i < count;) {
        size_t j = i + 1;
        while (j < count && keys[j].SameKey(keys[i]))
            ++j;
        if (j - i > 1)
            tied.Push({range.begin + i, range.begin + j, range.offset + compared});
        i = j;
    }
}

// An item column's texts, row by row. A row of the same character as the row before takes
// its item straight from the character found then: in inventory order, that is every row
// but the first of each character.
class ItemTexts
{
public:
    ItemTexts(VantryArray& inventory, BrowseColumn column)
        : m_inventory(inventory), m_descriptions(column == BrowseColumn::description)
    {
    }
    const Item& ItemOf(RowRef row)
    {
        if (!m_holder || row.account != m_account || row.character != m_character) {
            m_holder = m_inventory[row.account]->GetSingleChar(row.character);
            m_account = row.account;
            m_character = row.character;
        }
        return *m_holder->GetSingleItem(row.item);
    }
    std::string_view TextOf(RowRef row)
    {
        const Item& item = ItemOf(row);
        return m_descriptions ? item.DescView() : item.NameView();
    }

private:
    VantryArray& m_inventory;
    bool m_descriptions;
    const Char* m_holder = nullptr;
    std::uint16_t m_account = 0, m_character = 0;
};

// Whether the row comes right after the one before it in inventory order: its record and
// text then lie right after that one's, where the processor fetches them ahead unasked.
bool FollowsOn(RowRef row, RowRef before)
{
    return row.account == before.account && row.character == before.character &&
           row.item == before.item + 1;
}

// Each text of a range, from offset, to read(i, text). Rows in inventory order read their
// texts as they lie; rows scattered over the inventory (a run of tied rows, or rows in
// another column's order) cost a wait on memory for each item's record and then for its
// bytes, so for those both are asked for ahead, the record further ahead than the text,
// and a dozen such waits overlap instead of following one another.
template <typename Read>
void ReadTexts(VantryArray& inventory, const RowRef* rows, size_t count, BrowseColumn column,
               size_t offset, Read read)
{
    constexpr size_t kRecordsAhead = 16, kTextsAhead = 8;
    ItemTexts texts(inventory, column), ahead(inventory, column);
    for (size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count &&
            !FollowsOn(rows[i + kRecordsAhead], rows[i + kRecordsAhead - 1]))
            __builtin_prefetch(&ahead.ItemOf(rows[i + kRecordsAhead]));
        if (i + kTextsAhead < count &&
            !FollowsOn(rows[i + kTextsAhead], rows[i + kTextsAhead - 1])) {
            const std::string_view text = texts.TextOf(rows[i + kTextsAhead]);
            __builtin_prefetch(text.data() + std::min(offset, text.size()));
        }
        read(i, texts.TextOf(rows[i]));
    }
}

// Keys sorted by comparisons, ascending or descending; equal keys keep their positions'
// order.
void SortKeyed(Keyed* keys, size_t count, bool descending)
{
    if (descending)
        std::sort(keys, keys + count, [](const Keyed& a, const Keyed& b) {
            return std::tie(b.high, b.low, a.at) < std::tie(a.high, a.low, b.at);
        });
    else
        std::sort(keys, keys + count, [](const Keyed& a, const Keyed& b) {
            return std::tie(a.high, a.low, a.at) < std::tie(b.high, b.low, b.at);
        });
}

// A run of dealt keys sorted, its rows put back in order where the run lies, and its runs of
// rows that agree on the keys' bytes too pushed to be sorted by the bytes after them.
void SortDealtRun(RowKeyed* keys, size_t count, RowList& rows, const Range& run, size_t compared,
                  size_t longest, bool descending, SortRoom& room, RangeStack& tied)
{
    if (count >= kRadixSortFrom) {
        if (count >= kWideDigitsFrom)
            RadixSortKeys<11>(keys, count, room, descending);
        else
            RadixSortKeys<8>(keys, count, room, descending);
        PushTiedRuns(keys, run, compared, longest, tied);
        for (size_t i = 0; i < count; ++i)
            rows[run.begin + i] = keys[i].row;
        return;
    }
    room.keys.Reserve(count);
    Keyed* const order = room.keys.Data();
    for (size_t i = 0; i < count; ++i)
        order[i] = {keys[i].high, keys[i].low, static_cast<std::uint32_t>(i)};
    SortKeyed(order, count, descending);
    PushTiedRuns(order, run, compared, longest, tied);
    for (size_t i = 0; i < count; ++i)
        rows[run.begin + i] = keys[order[i].at].row;
}

// A long range: its rows dealt, stably, into runs by the next one or two bytes of their
// texts, with ten bytes more of each text as its key; each run then sorted by its keys.
// The texts are read twice, in the rows' order (in inventory order, as they lie), once to
// count the runs and once to deal.
void DealLongRange(VantryArray& inventory, RowList& rows, const Range& range, BrowseColumn column,
                   bool descending, SortRoom& room, RangeStack& tied, const std::atomic<bool>* stop)
{
    const size_t count = range.end - range.begin;
    const bool twoBytes = count >= kDealTwoBytesFrom;
    const size_t dealtBytes = twoBytes ? 2 : 1;
    const size_t runs = twoBytes ? size_t{1} << 16 : size_t{1} << 8;
    const unsigned flip = descending ? static_cast<unsigned>(runs - 1) : 0u;
    const auto digitOf = [&](std::string_view text) {
        return static_cast<unsigned>(KeyBytes(text, range.offset, dealtBytes)) ^ flip;
    };
    room.runEnds.Reserve(runs + 1);
    size_t* const ends = room.runEnds.Data();
    std::fill(ends, ends + runs + 1, size_t{0});
    size_t longest = 0;
    ReadTexts(inventory, rows.data() + range.begin, count, column, range.offset,
              [&](size_t i, std::string_view text) {
                  if ((i & 0xFFFF) == 0xFFFF)
                      StopIfAsked(stop);
                  longest = std::max(longest, text.size());
                  ++ends[digitOf(text) + 1];
              });
    if (longest <= range.offset)
        return; // every text ends before these bytes: the rows are equal and keep their order
    for (size_t d = 1; d <= runs; ++d)
        ends[d] += ends[d - 1]; // now where each run starts
    room.dealt.Reserve(count);
    RowKeyed* const keys = room.dealt.Data();
    const size_t keyOffset = range.offset + dealtBytes;
    ReadTexts(inventory, rows.data() + range.begin, count, column, range.offset,
              [&](size_t i, std::string_view text) {
                  if ((i & 0xFFFF) == 0xFFFF)
                      StopIfAsked(stop);
                  keys[ends[digitOf(text)]++] = {
                      KeyBytes(text, keyOffset, 8),
                      static_cast<std::uint16_t>(KeyBytes(text, keyOffset + 8, 2)),
                      rows[range.begin + i]};
              });
    // Each run's end is now where it was dealt to.
    for (size_t d = 0, start = 0; d < runs; start = ends[d++]) {
        if (ends[d] - start == 1)
            rows[range.begin + start] = keys[start].row;
        else if (ends[d] > start)
            SortDealtRun(keys + start, ends[d] - start, rows,
                         {range.begin + start, range.begin + ends[d], range.offset},
                         dealtBytes + kRadixChunk, longest, descending, room, tied);
        if ((d & 0xFF) == 0xFF)
            StopIfAsked(stop);
    }
}

// A short range: keyed by twelve bytes and its rows' positions, sorted by comparisons in
// place.
void SortShortRange(VantryArray& inventory, RowList& rows, const Range& range, BrowseColumn column,
                    bool descending, SortRoom& room, RangeStack& tied)
{
    const size_t count = range.end - range.begin;
    room.keys.Reserve(count);
    size_t longest = 0;
    ReadTexts(inventory, rows.data() + range.begin, count, column, range.offset,
              [&](size_t i, std::string_view text) {
                  longest = std::max(longest, text.size());
                  room.keys[i] = {KeyBytes(text, range.offset, 8),
                                  static_cast<std::uint32_t>(KeyBytes(text, range.offset + 8, 4)),
                                  static_cast<std::uint32_t>(i)};
              });
    Keyed* const keys = room.keys.Data();
    SortKeyed(keys, count, descending);
    PushTiedRuns(keys, range, kChunk, longest, tied);
    room.before.Reserve(count);
    std::copy(rows.begin() + static_cast<std::ptrdiff_t>(range.begin),
              rows.begin() + static_cast<std::ptrdiff_t>(range.end), room.before.Data());
    for (size_t i = 0; i < count; ++i)
        rows[range.begin + i] = room.before[keys[i].at];
}

// Sorts a range of rows that agree on their first offset bytes by the next few, and
// pushes the runs that agree on those too, to be sorted by the bytes after: texts are
// fetched again only for rows still tied, so a sort costs a few passes over the texts
// instead of a copy of two texts per comparison.
void SortRange(VantryArray& inventory, RowList& rows, const Range& range, BrowseColumn column,
               bool descending, SortRoom& room, RangeStack& tied, const std::atomic<bool>* stop)
{
    if (range.end - range.begin >= kDealFrom)
        DealLongRange(inventory, rows, range, column, descending, room, tied, stop);
    else
        SortShortRange(inventory, rows, range, column, descending, room, tied);
}

// The rows of an account or a character share its name, so the holders are sorted instead
// of the rows: each row takes its holder's rank, and one stable counting pass puts the rows
// in the order of the ranks. Holders of the same name share a rank, so their rows keep
// the order they had, as in any stable sort.
void SortByHolder(VantryArray& inventory, RowList& rows, BrowseColumn column, bool descending)
{
    // Every holder a row can name, and where an account's characters start among them.
    const bool byAccount = column == BrowseColumn::account;
    RowList holders;
    std::vector<std::uint32_t> firstOfAccount;
    for (int a = 0; a < RowPositions(inventory.GetCount(), kRowAccounts); ++a) {
        firstOfAccount.push_back(static_cast<std::uint32_t>(holders.size()));
        const int characters =
            byAccount ? 1 : RowPositions(inventory[a]->GetCount(), kRowCharacters);
        for (int c = 0; c < characters; ++c)
            holders.push_back(RowAt(a, c, 0));
    }
    const auto holderOf = [&](RowRef row) {
        return firstOfAccount[row.account] + (byAccount ? 0u : row.character);
    };
    const auto name = [&](std::uint32_t holder) {
        return ColumnView(inventory, holders[holder], column);
    };
    // Holders in name order, equal names by position; a rank for each distinct name.
    std::vector<std::uint32_t> byName(holders.size());
    for (size_t i = 0; i < byName.size(); ++i)
        byName[i] = static_cast<std::uint32_t>(i);
    std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int sign = CompareFolded(name(a), name(b));
        return sign != 0 ? sign < 0 : a < b;
    });
    std::vector<std::uint32_t> rank(holders.size());
    std::uint32_t ranks = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && CompareFolded(name(byName[i - 1]), name(byName[i])) != 0)
            ++ranks;
        rank[byName[i]] = ranks;
    }
    ++ranks;
    const auto rankOf = [&](RowRef row) {
        const std::uint32_t r = rank[holderOf(row)];
        return descending ? ranks - 1 - r : r;
    };
    // Rows in that order already (the rows of one renamed account, say) stay as they are.
    bool inOrder = true;
    for (size_t i = 1; inOrder && i < rows.size(); ++i)
        inOrder = rankOf(rows[i - 1]) <= rankOf(rows[i]);
    if (inOrder)
        return;
    // Counting sort: where each rank's rows start, then the rows in their order.
    std::vector<size_t> start(ranks + 1, 0);
    for (const RowRef row : rows)
        ++start[rankOf(row) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    // The rows are dealt into ordinary pages, as a long range's keys are, and copied back.
    PageArray<RowRef> sorted(PageArray<RowRef>::kOrdinaryPages);
    sorted.Reserve(rows.size());
    for (const RowRef row : rows)
        sorted[start[rankOf(row)]++] = row;
    std::copy(sorted.Data(), sorted.Data() + rows.size(), rows.begin());
}

} // namespace

RowRef RowAt(int account, int character, int item)
{
    return {static_cast<std::uint32_t>(account), static_cast<std::uint16_t>(character),
            static_cast<std::uint32_t>(item)};
}

int CompareFolded(std::string_view a, std::string_view b)
{
    const auto folded = [](std::string_view text, size_t at) {
        unsigned char byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
    };
    const size_t length = std::max(a.size(), b.size());
    for (size_t at = 0; at < length; ++at) {
        const unsigned char x = folded(a, at), y = folded(b, at);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

RowList IndexInventory(VantryArray& inventory)
{
    RowList rows;
    const int accounts = RowPositions(inventory.GetCount(), kRowAccounts);
    size_t total = 0;
    for (int a = 0; a < accounts; ++a) {
        const Acct& acct = *inventory[a];
        for (int c = 0; c < RowPositions(acct.GetCount(), kRowCharacters); ++c)
            total +=
                static_cast<size_t>(RowPositions(acct.GetSingleChar(c)->GetCount(), kRowItems));
    }
    rows.reserve(RowList::allocator_type::RoomOf(total)); // room for edits to add rows
    for (int a = 0; a < accounts; ++a) {
        const Acct& acct = *inventory[a];
        for (int c = 0; c < RowPositions(acct.GetCount(), kRowCharacters); ++c) {
            const int items = RowPositions(acct.GetSingleChar(c)->GetCount(), kRowItems);
            for (int i = 0; i < items; ++i)
                rows.push_back(RowAt(a, c, i));
        }
    }
    return rows;
}

bool RowExists(VantryArray& inventory, RowRef row)
{
    if (row.account >= inventory.GetCount())
        return false;
    Acct& acct = *inventory[row.account];
    return row.character < acct.GetCount() &&
           row.item < acct.GetSingleChar(row.character)->GetCount();
}

Item& ItemAt(VantryArray& inventory, RowRef row)
{
    return *inventory[row.account]->GetSingleChar(row.character)->GetSingleItem(row.item);
}

CString ColumnText(VantryArray& inventory, RowRef row, BrowseColumn column)
{
    return CString(std::string(ColumnView(inventory, row, column)));
}

std::string_view ColumnView(VantryArray& inventory, RowRef row, BrowseColumn column)
{
    Acct& acct = *inventory[row.account];
    switch (column) {
    case BrowseColumn::account:
        return acct.NameView();
    case BrowseColumn::character:
        return acct.GetSingleChar(row.character)->NameView();
    case BrowseColumn::item:
        return ItemAt(inventory, row).NameView();
    case BrowseColumn::description:
        return ItemAt(inventory, row).DescView();
    }
    return {};
}

void SortRows(VantryArray& inventory, RowList& rows, BrowseColumn column, bool descending,
              const std::atomic<bool>* stop)
{
    if (rows.size() < 2)
        return;
    if (column == BrowseColumn::account || column == BrowseColumn::character) {
        SortByHolder(inventory, rows, column, descending);
        return;
    }
    // The sort's keys and the rows' old order lie in pages of their own, given back as the
    // sort ends: tens of megabytes filled once each sort, in huge pages where possible, and
    // never at the mercy of the heap's state.
    SortRoom room;
    RangeStack tied(rows.size());
    tied.Push({0, rows.size(), 0});
    while (!tied.Empty()) {
        const Range range = tied.Pop();
        StopIfAsked(stop);
        SortRange(inventory, rows, range, column, descending, room, tied, stop);
    }
}

RowFilter::RowFilter(const CString& typed, bool inDescriptions, bool matchCase)
    : m_inDesc(inDescriptions)
{
    const std::string& text = typed.Bytes();
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const size_t stop = std::min(text.find_first_of(" \t", start), text.size());
        m_words.emplace_back(std::string_view(text).substr(start, stop - start), matchCase);
        at = stop;
    }
}

bool RowFilter::Matches(const Item& item) const
{
    return std::all_of(m_words.begin(), m_words.end(), [&](const WordStartFinder& word) {
        if (word.FoundIn(item.NameView()))
            return true;
        const std::string_view desc = item.DescView();
        return m_inDesc && !desc.empty() && word.FoundIn(desc);
    });
}
