// Memory that runs out at any single allocation along loading, saving, copying and
// assigning: no exception leaves the library except from a constructor (which then makes
// nothing), and the table and records are left whole: either the operation's complete
// result or what was there before (after a failed load, the accounts read completely).

#include "FailingAllocations.h"
#include "MessageBox.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace
{

using failing_allocations::Disarm;
using failing_allocations::FailNth;

// Messages would allocate to be shown; they are dropped here.
class QuietMessages
{
public:
    QuietMessages()
        : m_previous(
              AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; }))
    {
    }
    // Restoring the handler on every way out of the scope keeps the silence from reaching later
    // tests.
    ~QuietMessages() { AfxSetMessageHandler(m_previous); }

private:
    MessageHandler m_previous;
};

// A readable account as text: "Al[Bob(A:d,B:d),Cy()]", vacant slots after the count
// included as "-" when they are not null.
std::string Describe(const Acct& acct)
{
    // The text covers names, descriptions and order down to the items, so comparing two strings
    // compares two whole accounts.
    std::string text = acct.GetName().Bytes() + "[";
    for (int c = 0; c < acct.GetCount(); ++c) {
        const Char* ch = acct.GetSingleChar(c);
        text += (c ? "," : "") + ch->GetName().Bytes() + "(";
        for (int i = 0; i < ch->GetCount(); ++i) {
            const Item* item = ch->GetSingleItem(i);
            text += (i ? "," : "") + item->GetName().Bytes() + ":" + item->GetDesc().Bytes();
        }
        // A vacant slot adds nothing, while a leftover record past the count adds a "-":
        // "Bob(A:d-)" would mean that one item was left behind the used slot.
        for (int i = ch->GetCount(); i < ch->GetCapacity(); ++i)
            text += ch->GetSingleItem(i)->IsNull() ? "" : "-";
        text += ")";
    }
    for (int c = acct.GetCount(); c < acct.GetCapacity(); ++c)
        text += acct.GetSingleChar(c)->IsNull() ? "" : "-";
    return text + "]";
}

std::vector<Acct> SampleAccounts()
{
    // Bob's four items go past the three slots a record starts with, so growing is exercised too,
    // while Cy and Hal cover records without children.
    return {MakeAcct("Al", {{"Bob", {"A", "B", "C", "D"}}, {"Cy", {}}}),
            MakeAcct("Di", {{"Ed", {"sword"}}, {"Fay", {"shield", "helm"}}, {"Gus", {"x"}}}),
            MakeAcct("Hal", {})};
}

std::vector<std::string> Described(const std::vector<Acct>& accounts)
{
    std::vector<std::string> texts;
    for (const Acct& acct : accounts)
        texts.push_back(Describe(acct));
    return texts;
}

std::vector<std::string> Described(VantryArray& table)
{
    // The used slots become texts for the caller to compare; each slot after the count must be
    // null and is reported here by its number if it is not.
    std::vector<std::string> texts;
    for (int i = 0; i < table.GetCount(); ++i)
        texts.push_back(Describe(*table[i]));
    for (int i = table.GetCount(); i < table.GetCapacity(); ++i)
        EXPECT_EQ(table[i]->IsNull(), 1) << "slot " << i;
    return texts;
}

// Runs operation with the n-th allocation failing, for n = 1, 2, ... until a run reaches
// no failure; check looks at each run's outcome. Answers how many runs failed one.
int EveryAllocationFailingOnce(const std::function<void()>& operation,
                               const std::function<void(long n)>& check)
{
    // The handler is set before the first failure is armed, so that nothing done here counts as
    // one of the operation's allocations.
    QuietMessages quiet;
    long n = 1;
    for (;; ++n) {
        // Arming anew for each run restarts the count, so run n fails at the operation's n-th
        // allocation.
        FailNth(n);
        try {
            operation();
        } catch (...) {
            // Building the failure message may allocate, so the pending failure is disarmed first.
            Disarm();
            ADD_FAILURE() << "an exception left the library at allocation " << n;
            return static_cast<int>(n);
        }
        // Disarm answers whether the armed failure was reached. It comes before check, which is
        // then free to allocate while it describes and resets things.
        const bool failed = Disarm();
        check(n);
        // The run that met no failure has been checked as well, but is not counted: with four
        // allocations, runs 1 to 4 fail, run 5 completes, and the answer is 4.
        if (!failed)
            return static_cast<int>(n - 1);
    }
}

TEST(OutOfMemory, LoadingLeavesTheAccountsReadCompletely)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    const std::vector<Acct> accounts = SampleAccounts();
    {
        // This table only produces the file and is gone before the loads begin.
        VantryArray table;
        for (const Acct& acct : accounts)
            table.Add(const_cast<Acct*>(&acct));
        ASSERT_EQ(table.SaveData(path.c_str()), 1);
    }
    const std::vector<std::string> expected = Described(accounts);

    // The table and the argument are made before the allocation that may fail.
    auto table = std::make_unique<VantryArray>();
    CString argument(path.c_str());
    int result = -1;
    const int runs = EveryAllocationFailingOnce(
        [&] { result = table->LoadData(std::move(argument)); },
        [&](long n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            const std::vector<std::string> read = Described(*table);
            // Allocations that fail need not make the load fail, so the check goes by the answer
            // and not by n.
            if (result == 1) {
                EXPECT_EQ(read, expected);
            } else {
                EXPECT_EQ(result, 0);
                // A failed load must lack at least one account, and what it holds must be the
                // beginning of the list: if Di could not be completed, only Al's text is expected.
                EXPECT_LT(read.size(), expected.size());
                EXPECT_EQ(read, std::vector<std::string>(expected.begin(),
                                                         expected.begin() + read.size()));
            }
            // Each run starts with an empty table and a refilled argument, since the operation
            // moved the string away. Both are made here, where no failure is armed.
            table = std::make_unique<VantryArray>();
            argument = path.c_str();
        });
    EXPECT_GT(runs, 10) << "loading allocates at many points";
}

TEST(OutOfMemory, SavingKeepsThePreviousFileOrWritesTheWholeTable)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    VantryArray previous;
    // The previous file holds an empty table, so its bytes differ from those of the full table and
    // the two outcomes can be told apart.
    ASSERT_EQ(previous.SaveData(path.c_str()), 1);
    const Bytes before = ReadFileBytes(path);

    VantryArray table;
    for (Acct acct : SampleAccounts())
        table.Add(&acct);
    // A save without any failure gives the bytes a complete file must have. The file is removed
    // again because the check expects vantry.dat alone in the directory.
    const std::string complete = dir.File("complete.dat");
    ASSERT_EQ(table.SaveData(complete.c_str()), 1);
    const Bytes after = ReadFileBytes(complete);
    ::unlink(complete.c_str());

    CString argument(path.c_str());
    int result = -1;
    const int runs =
        EveryAllocationFailingOnce([&] { result = table.SaveData(std::move(argument)); },
                                   [&](long n) {
                                       // The operation moved the string away, so it is refilled
                                       // for the next run.
                                       argument = path.c_str();
                                       SCOPED_TRACE("allocation " + std::to_string(n));
                                       EXPECT_EQ(ReadFileBytes(path), result == 1 ? after : before);
                                       // A partly written file under another name would show up in
                                       // this listing.
                                       EXPECT_EQ(dir.ListNames(), "vantry.dat");
                                       // After a successful save the old contents are put back, so
                                       // that the next run is again measured against before.
                                       if (result == 1)
                                           WriteFileBytes(path, before);
                                   });
    EXPECT_GT(runs, 3);
}

TEST(OutOfMemory, CopiesAreCompleteOrNotMade)
{
    const Acct source = SampleAccounts()[1];
    const std::string whole = Describe(source);
    std::unique_ptr<Acct> copy;
    bool made = false;
    EveryAllocationFailingOnce(
        [&] {
            // Here bad_alloc is an allowed outcome. It is caught inside the operation because
            // EveryAllocationFailingOnce reports whatever escapes as an error. The allocation of
            // the Acct object itself is among those that fail.
            try {
                copy = std::make_unique<Acct>(source);
                made = true;
            } catch (const std::bad_alloc&) {
                made = false; // a constructor has no other way to fail
            }
        },
        [&](long n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            // Without a finished copy there is nothing to describe, so only a made one is
            // compared.
            if (made) {
                EXPECT_EQ(Describe(*copy), whole);
            }
        });
}

TEST(OutOfMemory, AssignmentsAreCompleteOrChangeNothing)
{
    const std::vector<Acct> accounts = SampleAccounts();
    Acct target = accounts[0];
    const std::string before = Describe(target);
    const std::string whole = Describe(accounts[1]);
    EveryAllocationFailingOnce([&] { target = accounts[1]; },
                               [&](long n) {
                                   SCOPED_TRACE("allocation " + std::to_string(n));
                                   const std::string now = Describe(target);
                                   // Either text is accepted whatever the run, but a mixture, such
                                   // as the new name over old characters, matches neither.
                                   EXPECT_TRUE(now == before || now == whole) << now;
                                   // The target goes back to Al's account, so that the next run
                                   // again assigns over different contents.
                                   target = accounts[0];
                               });

    Item item("old", "old description");
    // Both texts are long, so that name and description each have to be allocated and a failure
    // can fall between the two.
    const Item other("a rather long item name", "and a description long enough to allocate");
    EveryAllocationFailingOnce([&] { item = other; },
                               [&](long) {
                                   const bool unchanged =
                                       item.GetName() == CString("old") &&
                                       item.GetDesc() == CString("old description");
                                   const bool assigned = item.GetName() == other.GetName() &&
                                                         item.GetDesc() == other.GetDesc();
                                   // A new name beside the old description would make both
                                   // conditions false.
                                   EXPECT_TRUE(unchanged || assigned);
                                   // The old values are put back with no failure armed, ready for
                                   // the next run.
                                   item.Edit("old", "old description");
                               });

    VantryArray table;
    int added = -1;
    EveryAllocationFailingOnce([&] { added = table.Add(const_cast<Acct*>(&accounts[1])); },
                               [&](long n) {
                                   SCOPED_TRACE("allocation " + std::to_string(n));
                                   const std::vector<std::string> now = Described(table);
                                   // An addition that did not answer 1 must leave no account at
                                   // all, and Described also checks that the slots behind the
                                   // count stayed vacant.
                                   EXPECT_EQ(now, added == 1 ? std::vector<std::string>{whole}
                                                             : std::vector<std::string>{});
                                   // The added account is removed so that each run starts from a
                                   // table without accounts.
                                   if (added == 1)
                                       table.DeleteAcct(0);
                               });
}

TEST(OutOfMemory, ExchangingTablesIsCompleteOrChangesNothing)
{
    const std::vector<Acct> accounts = SampleAccounts();
    VantryArray large, small;
    // Three rounds of three accounts make nine, against one in the small table, so the two differ
    // in both count and capacity.
    for (int round = 0; round < 3; ++round) {
        for (const Acct& acct : accounts)
            large.Add(const_cast<Acct*>(&acct));
    }
    small.Add(const_cast<Acct*>(&accounts[2]));
    const std::vector<std::string> largeBefore = Described(large);
    const std::vector<std::string> smallBefore = Described(small);
    int exchanged = -1;
    EveryAllocationFailingOnce([&] { exchanged = large.ExchangeWith(small); },
                               [&](long n) {
                                   SCOPED_TRACE("allocation " + std::to_string(n));
                                   // A completed exchange is undone by a second one from the other
                                   // side, so the same expectations serve both outcomes: each
                                   // table has its own accounts and capacity back.
                                   if (exchanged == 1)
                                       small.ExchangeWith(large);
                                   EXPECT_EQ(Described(large), largeBefore);
                                   EXPECT_EQ(Described(small), smallBefore);
                                   EXPECT_EQ(large.GetCapacity(), 9);
                                   EXPECT_EQ(small.GetCapacity(), 3);
                               });
}

} // namespace
