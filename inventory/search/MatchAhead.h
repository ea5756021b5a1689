#pragma once

#include "InventoryWalk.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Acct;
class Char;
class Item;
class VantryArray;

struct SearchHit {
    Acct* pAcct = nullptr;
    Char* pChar = nullptr;
    Item* pItem = nullptr;
};

// A second thread for a search's walk: while the walk goes through the characters from the
// first, the helper matches them from the last, and where the two meet the walk takes the
// helper's hits instead of matching. The walk's order, hits and progress stay those of one
// walk from the first character to the last; two cores find them in about half the time.
//
// The helper writes a character's hits into the walk's hit room at the character's first
// item's place in walk order: no hit before it can lie that far on, so the walk moves them
// down to its own count with nothing in the way. The helper only reads the inventory,
// which must not change until this is destroyed (the destructor stops and joins the
// helper).
class MatchAhead
{
public:
    struct Character {
        Acct* acct;
        Char* character;
        std::size_t firstItem; // its first item's place in walk order
    };
    enum class Outcome { walkIt, matched };

    // `room` holds a hit for every item of the inventory.
    MatchAhead(VantryArray& inventory, const SearchKeyword& keyword, int inDesc, int matchCase,
               SearchHit* room);
    ~MatchAhead();
    MatchAhead(const MatchAhead&) = delete;
    MatchAhead& operator=(const MatchAhead&) = delete;

    // The characters in walk order (those of empty accounts are no part of the walk).
    const std::vector<Character>& Characters() const { return m_characters; }

    // Whether the walk should walk the character itself (the helper has not taken it), or
    // the helper matched it. For a matched one, the walk calls Matched after Done answers true.
    Outcome Claim(std::size_t character);
    bool Done(std::size_t character) const;
    // What the helper found in a character: its hits, at room + its first item, and the
    // length of the longest of their names where all are plain ASCII (read while the names
    // are at hand, so the walk need not fetch them again to size its rows).
    struct Found {
        std::size_t hits = 0;
        bool asciiNames = true;
        std::size_t longestName = 0;
    };
    const Found& Matched(std::size_t character) const { return m_found[character]; }
    // A character with an item without a name is left to the walk, which tells the user.
    bool LeftToTheWalk(std::size_t character) const;

private:
    enum : int { kPending, kMatched, kLeft };

    void Run();
    void MatchCharacter(std::size_t character);

    const SearchKeyword& m_keyword;
    const int m_inDesc;
    const int m_matchCase;
    SearchHit* const m_room;
    std::vector<Character> m_characters;
    std::unique_ptr<std::atomic<int>[]> m_state;
    std::vector<Found> m_found;
    std::mutex m_claim;
    std::size_t m_front = 0; // the walk has taken the characters before
    std::size_t m_back = 0;  // the helper has taken the characters from
    std::atomic<bool> m_stop{false};
    std::thread m_helper;
};
