#include "ImportedRecords.h"

#include "AlignedPages.h"
#include "InventoryRules.h"
#include "NameRule.h"
#include "ShownText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace exchange
{

namespace
{

// Mapped blocks given back, kept for the next store to fill: an import that builds each
// account while the next is read then passes the same blocks round, instead of mapping
// fresh pages for every block (each a system call, a page fault per page and, with two
// threads, a flush of both processors' address caches when it goes). Of each size, as
// many as an account of some mebibytes fills; more go back to the system.
class SpareBlocks
{
public:
    static SpareBlocks& Shared()
    {
        static SpareBlocks spares; // never goes: the process's end takes its pages
        return spares;
    }
    // Null when none of that size is kept.
    char* Take(std::size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Kept& kept = Of(bytes);
        return kept.count == 0 ? nullptr : kept.blocks[--kept.count];
    }
    // False when enough of its size are kept: the block is the caller's still.
    bool Keep(char* block, std::size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Kept& kept = Of(bytes);
        if (kept.count == kept.most)
            return false;
        kept.blocks[kept.count++] = block;
        return true;
    }

private:
    static constexpr std::size_t kMostOfASize = 32;
    struct Kept {
        std::size_t most; // 2 MiB of blocks of 64 KiB, 8 MiB of blocks of 2 MiB
        char* blocks[kMostOfASize] = {};
        std::size_t count = 0;
    };
    Kept& Of(std::size_t bytes) { return bytes == TextStore::kBlockBytes ? m_full : m_large; }

    std::mutex m_mutex;
    Kept m_full{32}, m_large{4};
};

} // namespace

std::string_view TextStore::Keep(std::string_view text)
{
    if (text.empty())
        return std::string_view("", 0); // never a null pointer, which some readers refuse
    if (text.size() > m_left) {
        // Each block twice the one before, so the room left unused stays below what is held.
        const std::size_t size = std::max(m_nextBlock, text.size());
        m_nextBlock = m_blocks.size() + 1 >= kLargeBlocksAfter
                          ? kLargeBlockBytes
                          : std::min(2 * m_nextBlock, kBlockBytes);
        // Room first, so that the block made is always kept; doubling, since reserve() takes
        // exactly what it is asked for and one more each time would move every block kept.
        if (m_blocks.size() == m_blocks.capacity())
            m_blocks.reserve(2 * m_blocks.size() + 1);
        char* start;
        if (Spared(size) && (start = SpareBlocks::Shared().Take(size))) {
            m_blocks.emplace_back(start, GiveBack{size, true});
        } else if (size >= kBlockBytes) {
            start = static_cast<char*>(MapAlignedPages(size, alignedpages::kPage, false));
            m_blocks.emplace_back(start, GiveBack{size, true});
            TakePagesForWriting(start, size); // filled with texts as soon as it comes
        } else {
            start = new char[size]; // not cleared: each byte is written first
            m_blocks.emplace_back(start, GiveBack{size, false});
        }
        m_free = start;
        m_left = size;
    }
    char* kept = m_free;
    std::memcpy(kept, text.data(), text.size());
    m_free += text.size();
    m_left -= text.size();
    return {kept, text.size()};
}

void TextStore::Append(TextStore&& later)
{
    if (later.m_blocks.empty())
        return;
    m_blocks.reserve(m_blocks.size() + later.m_blocks.size());
    for (Block& block : later.m_blocks)
        m_blocks.push_back(std::move(block));
    later.m_blocks.clear();
    m_free = std::exchange(later.m_free, nullptr);
    m_left = std::exchange(later.m_left, 0);
    m_nextBlock = std::max(m_nextBlock, later.m_nextBlock);
}

void TextStore::GiveBack::operator()(char* block) const noexcept
{
    if (!mapped)
        delete[] block;
    else if (!Spared(bytes) || !SpareBlocks::Shared().Keep(block, bytes))
        UnmapAlignedPages(block, bytes, alignedpages::kPage);
}

bool TextStore::Walk::Pass(std::string_view text)
{
    if (text.empty())
        return true; // kept nowhere
    const std::vector<Block>& blocks = m_store.m_blocks;
    if (m_block < blocks.size() && Holds(blocks[m_block], text.data()))
        return true;
    if (m_block + 1 >= blocks.size() || !Holds(blocks[m_block + 1], text.data()))
        return false;
    if (m_givesBack)
        m_store.m_blocks[m_block].reset();
    ++m_block;
    return true;
}

void GiveItems(std::vector<ItemIn>& read, std::vector<ItemIn>& items)
{
    // For a long list, room unused costs address space more than memory: its pages are
    // never written.
    if (items.empty() && read.size() >= kLongItemList) {
        items.swap(read);
    } else {
        items.reserve(items.size() + read.size());
        items.insert(items.end(), read.begin(), read.end());
    }
    read.clear();
}

void TellPart(AcctIn& acct, std::vector<ItemIn>& reading, const AccountRead& told)
{
    AcctIn part;
    part.name = acct.name;
    part.place = acct.place;
    part.firstCharacter = acct.firstCharacter;
    part.partsBefore = acct.partsBefore;
    part.goesOn = true;
    const std::size_t last = acct.characters.size() - 1;
    part.characters.reserve(last + 1 - acct.firstCharacter);
    for (std::size_t c = acct.firstCharacter; c < last; ++c) {
        part.characters.push_back(std::move(acct.characters[c]));
        acct.characters[c] = CharIn();
    }
    CharIn& holder = acct.characters[last];
    if (holder.items.empty()) {
        // The list read goes as it is, and the reading goes on in one of the same room.
        holder.items.swap(reading);
        reading.reserve(holder.items.capacity());
    } else {
        GiveItems(reading, holder.items);
    }
    part.characters.push_back({holder.name, std::move(holder.items), holder.place,
                               std::move(holder.itemPlaces), holder.itemsBefore});
    holder.items = {};
    holder.itemPlaces = {};
    holder.itemsBefore += part.characters.back().items.size();
    std::swap(part.texts, acct.texts); // the account's store goes on empty
    acct.firstCharacter = last;
    acct.partsBefore = true;
    told(part);
}

void TellAccount(AcctIn& acct, const AccountRead& told)
{
    if (acct.partsBefore) // the characters handed over, left empty, go
        acct.characters.erase(acct.characters.begin(),
                              acct.characters.begin() +
                                  static_cast<std::ptrdiff_t>(acct.firstCharacter));
    told(acct);
}

void ReserveForTheRest(std::vector<ItemIn>& items, std::uint64_t bytesLeft,
                       std::uint64_t shortestItem)
{
    const std::uint64_t most = bytesLeft / shortestItem;
    if (most == 0 || most > items.max_size() - items.size())
        return;
    try {
        items.reserve(items.size() + static_cast<std::size_t>(most));
    } catch (const std::bad_alloc&) {
    }
}

bool TooLongForTheFile(std::string_view text)
{
    return text.size() > INT_MAX - 1u; // the length and a closing zero fit an int
}

bool IsSpokenOf(const ItemIn& item)
{
    return rules::IsBlankName(item.name) || TooLongForTheFile(item.name) ||
           TooLongForTheFile(item.description);
}

std::string Quoted(const std::string& name)
{
    return "\"" + ShownAsUtf8(CString(name)).Bytes() + "\"";
}

void PlaceAfter(const InputPlace& start, AcctIn& acct)
{
    acct.place = start.Then(acct.place);
    for (CharIn& holder : acct.characters) {
        holder.place = start.Then(holder.place);
        for (ItemPlace& item : holder.itemPlaces)
            item.place = start.Then(item.place);
    }
}

std::size_t NamedInventory::Adopt(AcctIn account)
{
    const std::size_t index = m_inventory.size();
    m_accounts.emplace(rules::NameKey(account.name), index);
    m_characters.emplace_back();
    m_charactersAtStart.push_back(0);
    for (std::size_t c = 0; c < account.characters.size(); ++c)
        m_characters.back().emplace(rules::NameKey(account.characters[c].name), c);
    m_inventory.push_back(std::move(account));
    return index;
}

NamedInventory::NamedInventory(AccountList& inventory)
    : m_inventory(inventory), m_accountsAtStart(inventory.size())
{
    for (std::size_t a = 0; a < inventory.size(); ++a) {
        // An existing entry is left alone: keys A, B, A give A position 0 and mark 0 as shared,
        // and the third account is not found by name.
        if (const auto [first, added] = m_accounts.emplace(rules::NameKey(inventory[a].name), a);
            !added)
            m_sharedAccounts.insert(first->second);
        m_characters.emplace_back();
        m_charactersAtStart.push_back(inventory[a].characters.size());
        for (std::size_t c = 0; c < inventory[a].characters.size(); ++c)
            if (const auto [first, added] =
                    m_characters.back().emplace(rules::NameKey(inventory[a].characters[c].name), c);
                !added)
                m_sharedCharacters.emplace(a, first->second);
    }
}

std::size_t NamedInventory::Account(const std::string& name, InputPlace place)
{
    const auto [at, added] = m_accounts.emplace(rules::NameKey(name), m_inventory.size());
    if (added) {
        m_inventory.push_back({name, {}, {}, place});
        m_characters.emplace_back();
        m_charactersAtStart.push_back(0);
    }
    return at->second;
}

bool NamedInventory::HasAccount(const std::string& name) const
{
    return m_accounts.count(rules::NameKey(name)) != 0;
}

CharIn& NamedInventory::Character(std::size_t account, const std::string& name, InputPlace place)
{
    std::vector<CharIn>& characters = m_inventory[account].characters;
    const auto [at, added] = m_characters[account].emplace(rules::NameKey(name), characters.size());
    if (added)
        characters.push_back({name, {}, place});
    return characters[at->second];
}

bool NamedInventory::OneOfSeveral(std::size_t account) const
{
    return account >= m_accountsAtStart || m_sharedAccounts.count(account) != 0;
}

bool NamedInventory::OneOfSeveral(std::size_t account, const CharIn& character) const
{
    // The position comes from the address, so the character must be an element of this account's
    // vector, not a copy.
    const auto index =
        static_cast<std::size_t>(&character - m_inventory[account].characters.data());
    return index >= m_charactersAtStart[account] || m_sharedCharacters.count({account, index}) != 0;
}

} // namespace exchange
