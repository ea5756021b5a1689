#pragma once

#include "ImportInput.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// An inventory as an import reads it, before it is checked and built into a table.
namespace exchange
{

// The bytes of an account's imported item texts, in blocks that grow with what they hold,
// from 256 bytes to 64 KiB, and 2 MiB past a few mebibytes: two million items then take a
// few hundred allocations instead of millions, and an account of a few short texts takes
// no more than they need. A kept text stays where it is until the store goes. The mapped
// blocks come straight from the system and go back to it with the store, but for a few
// kept for the next store to fill: the accounts built from the stores, one by one,
// then take the memory the stores gave back, not memory of their own beside it, and an
// account built while the next is read passes its blocks on to that one.
class TextStore
{
public:
    std::string_view Keep(std::string_view text);
    // Takes the other store's texts after these, where they lie: what is kept next goes
    // after them, so that the texts stay in the order they were kept in.
    void Append(TextStore&& later);

    // The store's texts passed in turn, each in a block no earlier than the one before:
    // the order they were kept in, as a read of one account keeps them. A walk that only
    // checks finds whether a sequence of texts follows that order; one that gives back,
    // run over the same sequence after such a check, lets each block go as soon as the
    // walk has left it, so that what was read goes while what it becomes is written.
    class Walk
    {
    public:
        enum class Blocks { kept, givenBack };
        Walk(TextStore& store, Blocks blocks)
            : m_store(store), m_givesBack(blocks == Blocks::givenBack)
        {
        }
        // False, changing nothing, when the text lies in an earlier block than the one
        // before it, or two blocks or more further on.
        bool Pass(std::string_view text);

    private:
        TextStore& m_store;
        bool m_givesBack;
        std::size_t m_block = 0; // the block of the last text passed
    };

    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    static constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

private:
    static constexpr std::size_t kFirstBlockBytes = 256;
    // Blocks of these sizes, given back, are kept for the next store to fill.
    static bool Spared(std::size_t bytes)
    {
        return bytes == kBlockBytes || bytes == kLargeBlockBytes;
    }
    // A store past this many full-size blocks (an account of tens of thousands of items)
    // takes larger ones: two million items then map and give back a few dozen blocks, not
    // thousands, each of its pages taken in one call with the others.
    static constexpr std::size_t kLargeBlocksAfter = 64;
    // Gives a block back to where it came from: the heap, or the system for the full-size.
    struct GiveBack {
        std::size_t bytes = 0;
        bool mapped = false; // from the system, not the heap
        void operator()(char* block) const noexcept;
    };
    using Block = std::unique_ptr<char[], GiveBack>;
    static bool Holds(const Block& block, const char* text)
    {
        return text >= block.get() && text < block.get() + block.get_deleter().bytes;
    }
    std::size_t m_nextBlock = kFirstBlockBytes;
    std::vector<Block> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
};

// An item's texts lie in its account's store.
struct ItemIn {
    std::string_view name, description;
};
// Where an item that the checks speak of began in the input.
struct ItemPlace {
    std::size_t item; // its index in its character
    InputPlace place;
};
// Accounts and characters know where they began in the input (nowhere, for those of the
// data file); of the items, only those the checks speak of (IsSpokenOf) do, so that two
// million items cost nothing for it.
struct CharIn {
    std::string name;
    std::vector<ItemIn> items;
    InputPlace place = {};
    std::vector<ItemPlace> itemPlaces = {}; // in the order of the items, counted as itemsBefore
    // The character's items handed over in parts before these (TellPart).
    std::size_t itemsBefore = 0;
};
// An account can be handed over in parts as it is read, so that a character of millions of
// items is written while the rest of it is read (TellPart). A part holds the characters of
// its account after those of the parts before it, each with the items not handed over
// before, and their texts. In the list a reader fills, the account keeps what it reads next:
// the characters before firstCharacter were handed over whole, and are left empty.
struct AcctIn {
    std::string name;
    std::vector<CharIn> characters;
    TextStore texts;
    InputPlace place = {};
    // The account's characters before characters[0] (in the reader's list: before the one
    // that goes on).
    std::size_t firstCharacter = 0;
    // Parts of the account were handed over before: characters[0] (in the reader's list:
    // characters[firstCharacter]) goes on from the last of theirs.
    bool partsBefore = false;
    // A part that more of the account follows: its last character goes on in the next.
    bool goesOn = false;

    // An item with its texts kept in this account's store.
    ItemIn Keep(std::string_view name, std::string_view description)
    {
        return {texts.Keep(name), texts.Keep(description)};
    }
};
using AccountList = std::vector<AcctIn>;
// Told of each account of an inventory being read as soon as it is read whole (a reader
// whose accounts are whole only at its end tells nothing); it may move the account's
// records away, leaving it empty in the list. One that takes parts is told of an account in
// parts (TellPart) where a reader finds a long character, each part once, and the last
// (goesOn false) when the account is whole.
struct AccountRead {
    std::function<void(AcctIn& account)> told;
    bool takesParts = false;

    explicit operator bool() const { return static_cast<bool>(told); }
    void operator()(AcctIn& account) const { told(account); }
};
// A reader that may tell parts hands one over when a character has this many items read and
// not handed over.
constexpr std::size_t kPartItems = std::size_t{1} << 14;
// Hands over what was read of the account, the last of its characters being read, as a part
// that the rest goes on from: its characters from firstCharacter, the last with the items
// handed over (its own, then `reading`, which is left empty), and the account's texts. The
// account is left with the last character, its items gone, for the reading to go on with.
void TellPart(AcctIn& acct, std::vector<ItemIn>& reading, const AccountRead& told);
// Hands the account over whole, as it is, where no part of it was; else what is left of it,
// as its last part.
void TellAccount(AcctIn& acct, const AccountRead& told);
// Thrown by a reader that told an account it had taken for whole (an account of CSV is
// whole once the rows go on to the next, as an export writes them), and then met a row
// that adds to it: what was told is undone and the input read again from its start,
// telling nothing. Only for an input that can be read again (ImportInput::ReadableAgain).
struct ReadAgain {
};

// Adds the items read (a list kept from character to character) to a character's: a few
// are copied into a list of the right size, and a long list read into an empty one is
// handed over whole, so that a character of millions of items is never copied, nor stands
// twice. `read` is left empty.
void GiveItems(std::vector<ItemIn>& read, std::vector<ItemIn>& items);

// A list of items read this long may hold most of the input: GiveItems hands it over whole,
// and ReserveForTheRest makes
// room for as many as the rest of the input can hold (`bytesLeft`, at `shortestItem` bytes
// each), so that the list never moves as it grows. Room not filled is address space only;
// where none can be had, the list grows as ever.
constexpr std::size_t kLongItemList = std::size_t{1} << 16;
void ReserveForTheRest(std::vector<ItemIn>& items, std::uint64_t bytesLeft,
                       std::uint64_t shortestItem);

// Whether a text is longer than the data file can hold.
bool TooLongForTheFile(std::string_view text);
// Whether the checks of an import have a word on the item: its name is blank, or a text
// is too long for the file.
bool IsSpokenOf(const ItemIn& item);

// Moves the places of an account read by a reader that began at `start` (as line 1,
// column 1) to where they lie in the whole input.
void PlaceAfter(const InputPlace& start, AcctIn& acct);

// A name in quotes as messages show it: as the program shows it, in UTF-8.
std::string Quoted(const std::string& name);

// An inventory that finds its accounts, and their characters, by name as the program
// compares names (rules::NameKey), adding those it does not hold.
class NamedInventory
{
public:
    explicit NamedInventory(AccountList& inventory);

    // Records added take the place given.
    std::size_t Account(const std::string& name, InputPlace place = {});
    // Whether the inventory holds an account of that name.
    bool HasAccount(const std::string& name) const;
    // Adds an account read elsewhere, of a name the inventory does not hold and characters
    // of names not the same, as if its records had been added one by one.
    std::size_t Adopt(AcctIn account);
    CharIn& Character(std::size_t account, const std::string& name, InputPlace place = {});
    // Whether the record found is one of several of its name: several were there from the
    // start (the first is found), or it was added since and is found again.
    bool OneOfSeveral(std::size_t account) const;
    bool OneOfSeveral(std::size_t account, const CharIn& character) const;

private:
    AccountList& m_inventory;
    std::size_t m_accountsAtStart;
    std::vector<std::size_t> m_charactersAtStart;
    // The first records of names held more than once from the start (accounts, and
    // characters by account and index).
    std::unordered_set<std::size_t> m_sharedAccounts;
    std::set<std::pair<std::size_t, std::size_t>> m_sharedCharacters;
    std::unordered_map<std::string, std::size_t> m_accounts;
    std::vector<std::unordered_map<std::string, std::size_t>> m_characters;
};

} // namespace exchange
