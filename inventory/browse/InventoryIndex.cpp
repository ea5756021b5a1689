#include "InventoryIndex.h"

#include "VantryArray.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr int kMaxPosition = std::numeric_limits<std::uint16_t>::max();

constexpr size_t kChunk = 16; // bytes of text compared per pass

// Eight bytes of the text from offset, A-Z folded to a-z, as a number that orders as the
// bytes do; bytes beyond the end count as zero.
std::uint64_t EightBytes(const std::string& text, size_t offset)
{
    std::uint64_t key = 0;
    for (size_t i = offset; i < offset + 8; ++i) {
        unsigned char byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        key = key << 8 | byte;
    }
    return key;
}

struct Keyed {
    std::uint64_t high, low; // sixteen bytes of the text
    RowRef row;
    bool operator<(const Keyed& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
    bool SameKey(const Keyed& other) const { return high == other.high && low == other.low; }
};

struct Range {
    size_t begin, end; // positions in the rows
    size_t offset;     // the rows agree on their texts' first offset bytes
};

// Sorts a range of rows that agree on their first offset bytes by the next sixteen, and
// answers the runs that agree on those too, to be sorted by the sixteen after: texts are
// fetched again only for rows still tied, so a sort costs a few passes over the texts
// instead of a copy of two texts per comparison.
void SortRange(VantryArray& inventory, std::vector<RowRef>& rows, const Range& range,
               BrowseColumn column, bool descending, std::vector<Keyed>& scratch,
               std::vector<Range>& tied)
{
    scratch.resize(range.end - range.begin);
    size_t longest = 0;
    for (size_t i = range.begin; i < range.end; ++i) {
        const CString text = ColumnText(inventory, rows[i], column);
        longest = std::max(longest, text.Bytes().size());
        scratch[i - range.begin] = {EightBytes(text.Bytes(), range.offset),
                                    EightBytes(text.Bytes(), range.offset + 8), rows[i]};
    }
    if (descending)
        std::stable_sort(scratch.begin(), scratch.end(),
                         [](const Keyed& a, const Keyed& b) { return b < a; });
    else
        std::stable_sort(scratch.begin(), scratch.end());
    for (size_t i = 0; i < scratch.size();) {
        size_t j = i + 1;
        while (j < scratch.size() && scratch[j].SameKey(scratch[i]))
            ++j;
        if (j - i > 1 && longest > range.offset + kChunk)
            tied.push_back({range.begin + i, range.begin + j, range.offset + kChunk});
        i = j;
    }
    for (size_t i = 0; i < scratch.size(); ++i)
        rows[range.begin + i] = scratch[i].row;
}

} // namespace

std::vector<RowRef> IndexInventory(VantryArray& inventory)
{
    std::vector<RowRef> rows;
    const int accounts = std::min(inventory.GetCount(), kMaxPosition + 1);
    size_t total = 0;
    for (int a = 0; a < accounts; ++a) {
        const Acct& acct = *inventory[a];
        for (int c = 0; c < std::min(acct.GetCount(), kMaxPosition + 1); ++c)
            total +=
                static_cast<size_t>(std::min(acct.GetSingleChar(c)->GetCount(), kMaxPosition + 1));
    }
    rows.reserve(total);
    for (int a = 0; a < accounts; ++a) {
        const Acct& acct = *inventory[a];
        for (int c = 0; c < std::min(acct.GetCount(), kMaxPosition + 1); ++c) {
            const int items = std::min(acct.GetSingleChar(c)->GetCount(), kMaxPosition + 1);
            for (int i = 0; i < items; ++i)
                rows.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(c),
                                static_cast<std::uint16_t>(i)});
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
    Acct& acct = *inventory[row.account];
    switch (column) {
    case BrowseColumn::account:
        return acct.GetName();
    case BrowseColumn::character:
        return acct.GetSingleChar(row.character)->GetName();
    case BrowseColumn::item:
        return ItemAt(inventory, row).GetName();
    case BrowseColumn::description:
        return ItemAt(inventory, row).GetDesc();
    }
    return CString();
}

void SortRows(VantryArray& inventory, std::vector<RowRef>& rows, BrowseColumn column,
              bool descending)
{
    std::vector<Keyed> scratch;
    std::vector<Range> tied{{0, rows.size(), 0}};
    while (!tied.empty()) {
        const Range range = tied.back();
        tied.pop_back();
        SortRange(inventory, rows, range, column, descending, scratch, tied);
    }
    std::vector<Keyed>().swap(scratch);
}

RowFilter::RowFilter(const CString& typed, bool inDescriptions, bool matchCase)
    : m_inDesc(inDescriptions ? 1 : 0), m_matchCase(matchCase ? 1 : 0)
{
    const std::string& text = typed.Bytes();
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const size_t stop = std::min(text.find_first_of(" \t", start), text.size());
        m_words.emplace_back(CString(text.substr(start, stop - start)));
        at = stop;
    }
}

bool RowFilter::Matches(const Item& item) const
{
    return std::all_of(m_words.begin(), m_words.end(), [&](const SearchKeyword& word) {
        return IsSearchHit(item, word, m_inDesc, m_matchCase);
    });
}
