// The edit layer's changes: each happens whole or not at all, and undoing puts every record
// back in its slot.

#include "EditRules.h"
#include "FailingAllocations.h"
#include "RecordEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The item names in slot order, so that comparing them checks places as well as contents.
std::vector<std::string> Names(const Char& holder)
{
    std::vector<std::string> names;
    for (int i = 0; i < holder.GetCount(); ++i)
        names.push_back(holder.GetSingleItem(i)->GetName().Bytes());
    return names;
}

// Each test gets a fixture of its own, so edits in one test never reach another.
class RecordEdits : public ::testing::Test
{
protected:
    RecordEdits()
    {
        Acct acct("Al");
        Char bob("Bob");
        for (const char* name : {"a", "b", "c", "d"})
            bob.AddItem(Item(name, "x"));
        acct.AddChar(bob);
        Char zoe("Zoe");
        zoe.AddItem(Item("z", "x")); // a full slot array: the next item makes it grow
        zoe.AddItem(Item("y", "x"));
        zoe.AddItem(Item("w", "x"));
        acct.AddChar(zoe);
        m_accounts.Add(&acct);
    }
    // Looked up again at each call, so that no test holds a reference across an edit.
    Char& Bob() { return edit::CharacterAt(m_accounts, kBob); }
    Char& Zoe() { return edit::CharacterAt(m_accounts, kZoe); }

    // The account's place, then the character's: Bob was added first, Zoe second.
    static constexpr edit::Where kBob{0, 0}, kZoe{0, 1};
    VantryArray m_accounts;
};

TEST_F(RecordEdits, AMoveArrivesHighestFirstAndReturnsToItsPlaces)
{
    // Positions 1 and 3 are b and d. The higher goes first, so Zoe ends with d, then b.
    ASSERT_TRUE(edit::MoveItems(m_accounts, kBob, {1, 3}, kZoe));
    EXPECT_EQ(Names(Bob()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Names(Zoe()), (std::vector<std::string>{"z", "y", "w", "d", "b"}));
    // Each item is paired with the slot it had before the move. From a, c, putting b at 1 gives a,
    // b, c, and only then does slot 3 follow the last item, ready for d.
    edit::ReturnItems(m_accounts, kBob, {{1, Item("b", "x")}, {3, Item("d", "x")}}, kZoe);
    EXPECT_EQ(Names(Bob()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(Zoe()), (std::vector<std::string>{"z", "y", "w"}));
}

TEST_F(RecordEdits, AMoveToACharacterThatCannotGrowMovesNothing)
{
    // Each allocation in turn fails, from the destination's growth on: whatever fails,
    // the items are all in one character, never in neither.
    const std::vector<int> positions{0, 2};
    for (long n = 1; n <= 6; ++n) {
        failing_allocations::FailNth(n);
        const bool moved = edit::MoveItems(m_accounts, kBob, positions, kZoe);
        // Disarming comes before the checks, because Names allocates too. It also tells whether
        // the n-th allocation was reached: once it was not, the move ran unhindered and must have
        // succeeded.
        const bool failed = failing_allocations::Disarm();
        if (!failed) {
            ASSERT_TRUE(moved);
            break;
        }
        EXPECT_FALSE(moved) << "allocation " << n;
        EXPECT_EQ(Names(Bob()), (std::vector<std::string>{"a", "b", "c", "d"})) << n;
        EXPECT_EQ(Names(Zoe()), (std::vector<std::string>{"z", "y", "w"})) << n;
    }
}

TEST_F(RecordEdits, DuplicatesFollowTheLastItemInTheirOrderOrNoneDo)
{
    const std::vector<int> positions{0, 2, 3};
    // The positions are made before this, so their allocation is not counted. The third one falls
    // within the duplication, as Disarm confirms below.
    failing_allocations::FailNth(3);
    EXPECT_FALSE(edit::DuplicateItems(m_accounts, kBob, positions));
    EXPECT_TRUE(failing_allocations::Disarm());
    EXPECT_EQ(Names(Bob()), (std::vector<std::string>{"a", "b", "c", "d"}));

    ASSERT_TRUE(edit::DuplicateItems(m_accounts, kBob, positions));
    EXPECT_EQ(Names(Bob()), (std::vector<std::string>{"a", "b", "c", "d", "a", "c", "d"}));
}

TEST_F(RecordEdits, RefusalsSayWhatTheWindowSays)
{
    struct Case {
        edit::Verdict verdict;
        const char* text; // null: allowed
        const char* caption;
    };
    // Names that differ only in case clash, except with the record's own name. Zoe holds 3 items
    // and has room for 125 more, 128 in all, so 125 may move to her and 126 may not.
    const Case cases[] = {
        {edit::RefuseNewAccount(m_accounts, "AL"), "Account \"AL\" already exists.",
         "Cannot create account"},
        {edit::RefuseNewAccount(m_accounts, "Bo"), nullptr, nullptr},
        {edit::RefuseNewCharacter(m_accounts, 0, "ZOE"),
         "Character \"ZOE\" already exists in account \"Al\"", "Cannot create character"},
        {edit::RefuseAccountName(m_accounts, 0, "al"), nullptr, nullptr}, // its own name
        {edit::RefuseCharacterName(m_accounts, kBob, "zoe"),
         "Character \"zoe\" already exists in account \"Al\"", "Cannot rename character"},
        {edit::RefuseCharacterName(m_accounts, kBob, "BOB"), nullptr, nullptr},
        {edit::RefuseMove(m_accounts, 126, kZoe, "were dropped on it"),
         "\"Zoe\" has room for 125 more item(s); 126 were dropped on it.", "Transfer Items"},
        {edit::RefuseMove(m_accounts, 125, kZoe, "were dropped on it"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (!c.text) {
            // The text is read only if the check fails, when there is a verdict to read.
            EXPECT_FALSE(c.verdict) << c.verdict->text;
            continue;
        }
        // Stops the test here on an empty verdict, which the next lines would dereference.
        ASSERT_TRUE(c.verdict) << c.text;
        EXPECT_EQ(c.verdict->text, c.text);
        EXPECT_EQ(c.verdict->caption, c.caption);
    }
}

} // namespace
