#include "MatchAhead.h"

#include "VantryArray.h"

#include <algorithm>

MatchAhead::MatchAhead(VantryArray& inventory, const SearchKeyword& keyword, int inDesc,
                       int matchCase, SearchHit* room)
    : m_keyword(keyword), m_inDesc(inDesc), m_matchCase(matchCase), m_room(room)
{
    // The characters the walk visits, as WalkInventory visits them.
    std::size_t items = 0;
    for (int n = 0; n < inventory.GetCount(); ++n) {
        Acct* acct = inventory[n];
        for (int c = 0; !acct->IsEmpty() && c < acct->GetCount(); ++c) {
            Char* character = acct->GetSingleChar(c);
            const int count = character->GetCount();
            int from = 0;
            do { // once for a character without items
                const int run = std::min(count - from, kRunItems);
                m_characters.push_back({acct, character, items, from, run});
                items += static_cast<std::size_t>(run);
                from += run;
            } while (from < count);
        }
    }
    m_state = std::make_unique<std::atomic<int>[]>(m_characters.size());
    for (std::size_t i = 0; i < m_characters.size(); ++i)
        m_state[i].store(kPending, std::memory_order_relaxed);
    m_found.assign(m_characters.size(), Found());
    m_back = m_characters.size();
    m_helper.Start([this] { Run(); });
}

MatchAhead::~MatchAhead()
{
    m_helper.Stop();
}

MatchAhead::Outcome MatchAhead::Claim(std::size_t character)
{
    // The mutex keeps m_front <= m_back, so no character is claimed by both sides: with both at 3,
    // the helper stops and the walk finds character 3 taken.
    const std::lock_guard<std::mutex> lock(m_claim);
    if (character < m_back) {
        m_front = character + 1;
        return Outcome::walkIt;
    }
    return Outcome::matched;
}

bool MatchAhead::Done(std::size_t character) const
{
    // Acquire pairs with the release store in MatchCharacter: seeing a finished state makes the
    // hits and the m_found entry visible too.
    return m_state[character].load(std::memory_order_acquire) != kPending;
}

bool MatchAhead::LeftToTheWalk(std::size_t character) const
{
    return m_state[character].load(std::memory_order_acquire) == kLeft;
}

void MatchAhead::Run()
{
    while (!m_helper.StopRequested()) {
        std::size_t character;
        {
            const std::lock_guard<std::mutex> lock(m_claim);
            if (m_back <= m_front)
                return;
            character = --m_back;
        }
        MatchCharacter(character);
    }
}

void MatchAhead::MatchCharacter(std::size_t index)
{
    const Character& at = m_characters[index];
    int state = kMatched;
    Found found;
    try {
        SearchHit* out = m_room + at.firstItem;
        for (int i = at.from; i < at.from + at.count; ++i) {
            Item* item = at.character->GetSingleItem(i);
            if (item->IsNull()) {
                state = kLeft;
                break;
            }
            if (!IsSearchHit(*item, m_keyword, m_inDesc, m_matchCase))
                continue;
            out[found.hits++] = {at.acct, at.character, item};
            const std::string_view name = item->NameView();
            found.asciiNames = found.asciiNames && HasOnlyAscii(name);
            found.longestName = std::max(found.longestName, name.size());
        }
    } catch (...) {
        state = kLeft; // the walk matches it again and meets the failure itself
    }
    m_found[index] = found;
    m_state[index].store(state, std::memory_order_release);
}
