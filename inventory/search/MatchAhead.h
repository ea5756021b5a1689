#pragma once

#include "InventoryWalk.h"
#include "WorkerThread.h"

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
// walk from the first character to the last; two cores find them in about half the time,
// however the items lie: a long character is gone through in runs of its items, each a
// character of the walk of its own.
//
// The helper writes a character's hits into the walk's hit room at the character's first
// item's place in walk order: no hit before it can lie that far on, so the walk moves them
// down to its own count with nothing in the way. The helper only reads the inventory,
// which must not change until this is destroyed (the destructor stops and joins the
// helper).
class MatchAhead
{
public:
    // A character, or a run of a long one's items.
    struct Character {
        Acct* acct;
        Char* character;
        std::size_t firstItem; // its first item's place in walk order
        int from;              // its first item's index in the character
        int count;             // how many items it holds
    };
    static constexpr int kRunItems = 1 << 14;
    // `room` holds a hit for every item of the inventory.
    MatchAhead(VantryArray& inventory, const SearchKeyword& keyword, int inDesc, int matchCase,
               SearchHit* room);
    ~MatchAhead();
    MatchAhead(const MatchAhead&) = delete;
    MatchAhead& operator=(const MatchAhead&) = delete;

    // The characters in walk order (those of empty accounts are no part of the walk).
    const std::vector<Character>& Characters() const { return m_characters; }

    // Goes through the characters in walk order: onChar(k) for each, then walkHere(k) for
    // one the walk matches itself, or takeMatched(k) once the helper has matched it
    // (Matched(k) says what it found); whileWaiting(k) is called over and over while the
    // helper finishes one. Any of the last three ends the walk by answering false. Answers
    // whether the walk reached the end.
    template <typename OnChar, typename WalkHere, typename TakeMatched, typename WhileWaiting>
    bool Walk(OnChar onChar, WalkHere walkHere, TakeMatched takeMatched, WhileWaiting whileWaiting)
    {
        for (std::size_t k = 0; k < m_characters.size(); ++k) {
            onChar(k);
            if (Claim(k) == Outcome::matched) {
                while (!Done(k)) {
                    if (!whileWaiting(k))
                        return false;
                    std::this_thread::yield();
                }
                if (!LeftToTheWalk(k)) {
                    if (!takeMatched(k))
                        return false;
                    continue;
                }
            }
            if (!walkHere(k))
                return false;
        }
        return true;
    }

    // What the helper found in a character: its hits, at room + its first item, and the
    // length of the longest of their names where all are plain ASCII (read while the names
    // are at hand, so the walk need not fetch them again to size its rows).
    struct Found {
        std::size_t hits = 0;
        bool asciiNames = true;
        std::size_t longestName = 0;
    };
    const Found& Matched(std::size_t character) const { return m_found[character]; }

private:
    enum : int { kPending, kMatched, kLeft };
    enum class Outcome { walkIt, matched };

    // Whether the walk matches the character itself (the helper has not taken it) or the
    // helper does.
    Outcome Claim(std::size_t character);
    bool Done(std::size_t character) const;
    // A character with an item without a name is left to the walk, which tells the user.
    bool LeftToTheWalk(std::size_t character) const;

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
    WorkerThread m_helper;   // the last member: stopped and joined before the others go
};
