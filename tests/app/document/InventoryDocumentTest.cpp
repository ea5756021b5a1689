// The document's contract: pushing a change makes it, undo reverses it, redo makes it again,
// each step is announced to the views with what changed, and a change that could not be
// made leaves no trace.

#include "InventoryDocument.h"
#include "FailingAllocations.h"
#include "UndoCommands.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using doc::ChangeKind;
using doc::ChangeNotice;

// Builds a document in which account Al holds Bob, who holds a Sword, and has it report to a
// follower that stores the notices in m_told. The tests then hand undo commands to Perform, step
// through History(), and compare the table, the modified flag and the stored notices. Failing
// paths are reached by arming an allocation failure just before Perform and disarming it before
// anything else is checked.
class Document : public ::testing::Test
{
protected:
    Document()
    {
        Acct al("Al");
        Char bob("Bob");
        bob.AddItem(Item("Sword", "sharp"));
        al.AddChar(bob);
        m_document.Accounts().Add(&al);
        m_document.Follow(&m_view,
                          [this](const ChangeNotice& notice) { m_told.push_back(notice); });
    }

    // Looked up by position at each call, so it still finds him after a rename or after the table
    // has changed.
    Char& Bob() { return *m_document.Accounts()[0]->GetSingleChar(0); }

    InventoryDocument m_document;
    QObject m_view;
    std::vector<ChangeNotice> m_told;
};

TEST_F(Document, PushingMakesTheChangeUndoReversesItRedoMakesItAgain)
{
    // {0, 0} is account 0, character 0. Bob has one item, so the Axe lands at position 1, which is
    // what the notice must carry.
    ASSERT_TRUE(m_document.Perform(new undo::ItemAdded(m_document, {0, 0}, Item("Axe", "heavy"))));
    EXPECT_EQ(Bob().GetCount(), 2) << "made once, by the push";
    EXPECT_TRUE(m_document.IsModified());
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0].kind, ChangeKind::ItemsAdded);
    EXPECT_EQ(m_told[0].positions, std::vector<int>{1});
    EXPECT_FALSE(m_told[0].show) << "made the first time, the choice stays the command's";

    m_document.History().undo();
    EXPECT_EQ(Bob().GetCount(), 1);
    // Nothing was saved here: the state the document starts with counts as the saved one.
    EXPECT_FALSE(m_document.IsModified()) << "back at the saved inventory";
    ASSERT_EQ(m_told.size(), 2u);
    EXPECT_EQ(m_told[1].kind, ChangeKind::ItemsRemoved);
    ASSERT_TRUE(m_told[1].show);
    // With the Axe gone there is no item to show, so the notice points at its owner, character 0.
    EXPECT_EQ(m_told[1].show->characters, std::vector<int>{0});

    m_document.History().redo();
    ASSERT_EQ(Bob().GetCount(), 2) << "the first redo makes the change again";
    EXPECT_EQ(Bob().GetSingleItem(1)->GetName(), CString("Axe"));
    ASSERT_EQ(m_told.size(), 3u);
    ASSERT_TRUE(m_told[2].show);
    EXPECT_EQ(m_told[2].show->items, std::vector<int>{1}) << "the item that came back is shown";
}

TEST_F(Document, SavedStateAndChangesTheHistoryCannotHold)
{
    // A character index of -1 addresses the account itself; {0, 0} would rename Bob.
    m_document.Perform(new undo::NameChanged(m_document, {0, -1}, "Al", "Ann"));
    m_document.MarkSaved();
    EXPECT_FALSE(m_document.IsModified());
    m_document.History().undo();
    EXPECT_TRUE(m_document.IsModified()) << "undone past the save";

    // Drops the undo steps, so the modified state can no longer come from the history's position
    // and has to hold with a count of 0.
    m_document.MarkChangedWithoutHistory();
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_document.History().count(), 0);
    m_document.MarkSaved();
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(Document, AChangeThatCouldNotBeMadeLeavesNoTrace)
{
    VantryArray& table = m_document.Accounts();
    // Fills the table up to its capacity, so that the next account has to allocate. These direct
    // additions bypass the history: they neither set the modified flag nor send notices, as the
    // checks at the end rely on.
    for (int n = 0; table.GetCount() < table.GetCapacity(); ++n) {
        Acct filler(CString(("F" + std::to_string(n)).c_str()));
        ASSERT_TRUE(table.Add(&filler));
    }
    const int count = table.GetCount();
    // Created before the failure is armed, so its own allocations don't use it up. It isn't
    // deleted here, although Perform returns false.
    auto* change = new undo::AccountAdded(m_document, Acct("Zed"), {});
    failing_allocations::FailNth(1); // the table's growth
    const bool made = m_document.Perform(change);
    // True means that the planned failure was really hit; without this the test could pass without
    // having tried it.
    ASSERT_TRUE(failing_allocations::Disarm());
    EXPECT_FALSE(made);
    EXPECT_EQ(table.GetCount(), count);
    EXPECT_EQ(m_document.History().count(), 0) << "nothing to undo";
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_TRUE(m_told.empty());
}

TEST_F(Document, AMoveToACharacterThatCannotGrowIsDroppedWithNothingMoved)
{
    Char cy("Cy"); // three items fill its slots: one more makes them grow
    for (const char* name : {"a", "b", "c"})
        cy.AddItem(Item(name));
    m_document.Accounts()[0]->AddChar(cy);
    // Leaves one known step in the history, so a refused move that removed or replaced it would be
    // noticed.
    m_document.Perform(new undo::NameChanged(m_document, {0, 0}, "Bob", "Bo"));
    const undo::PlacedItems sword{{0, Item("Sword", "sharp")}};
    // Each allocation of the move in turn fails; where it is Cy's growth, nothing moves.
    bool refusedOnce = false;
    // The limit of 20 only ends the search; the check after the loop fails if no refusal was met.
    for (long n = 1; n < 20 && !refusedOnce; ++n) {
        auto* move = new undo::ItemsMoved(m_document, {0, 0}, sword, {0, 1});
        m_told.clear();
        failing_allocations::FailNth(n);
        bool made = false;
        // Two outcomes are told apart: an exception means an allocation failed before the move
        // began, and false means the destination could not grow.
        try {
            made = m_document.Perform(move);
        } catch (const std::bad_alloc&) {
            failing_allocations::Disarm();
            delete move; // out of memory before the move began: the history never took it
            continue;
        }
        if (!failing_allocations::Disarm()) {
            ADD_FAILURE() << "the move was made before the destination's growth failed";
            break;
        }
        EXPECT_FALSE(made) << n;
        refusedOnce = !made;
        EXPECT_EQ(Bob().GetCount(), 1) << "the sword stays";
        EXPECT_EQ(m_document.Accounts()[0]->GetSingleChar(1)->GetCount(), 3);
        EXPECT_EQ(m_document.History().count(), 1) << "the history as it was";
        EXPECT_EQ(m_document.History().undoText(), QStringLiteral("Rename Character"));
        EXPECT_TRUE(m_document.IsModified());
        EXPECT_TRUE(m_told.empty());
    }
    EXPECT_TRUE(refusedOnce);
}

TEST_F(Document, AViewIsToldOnlyWhileItsOwnerLives)
{
    int told = 0;
    auto owner = std::make_unique<QObject>();
    m_document.Follow(owner.get(), [&told](const ChangeNotice&) { ++told; });
    m_document.Perform(new undo::NameChanged(m_document, {0, 0}, "Bob", "Bo"));
    owner.reset();
    m_document.Perform(new undo::NameChanged(m_document, {0, 0}, "Bo", "Bob"));
    EXPECT_EQ(told, 1);
    // The fixture's own follower is still alive and hears both renames, while the other heard just
    // the first.
    EXPECT_EQ(m_told.size(), 2u);
}

} // namespace
