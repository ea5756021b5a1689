// The slot scheme that characters (items) and accounts (characters) share, checked on
// both through one typed suite.

#include "Acct.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

// Gives the typed suite one set of static calls over a character and its items. AcctSlots offers
// the same calls for an account, so each test body is written once.
struct CharSlots {
    using Record = Char;
    // IsFull begins to answer 1 at this count, but additions still go through after it.
    static constexpr int kFullAt = 128;
    static void Add(Char& c, const std::string& name) { c.AddItem(Item(name.c_str(), "d")); }
    static int Delete(Char& c, int index) { return c.DeleteItem(index); }
    // The slot's address lets a test check which of two equally named records a search found.
    static const CObject* Slot(Char& c, int index) { return c.GetSingleItem(index); }
    static CString NameAt(Char& c, int index) { return c.GetSingleItem(index)->GetName(); }
    static bool NullAt(Char& c, int index) { return c.GetSingleItem(index)->IsNull() != 0; }
    static const CObject* Find(Char& c, const char* key) { return c.Search(key); }
    // A nameless item still takes up the next used slot and raises the count.
    static void AddNull(Char& c) { c.AddItem(Item()); }
    // The ways a program can make a used slot null in place.
    static std::vector<std::pair<const char*, std::function<void(Char&, int)>>> NullMakers()
    {
        return {
            {"Edit with an empty name", [](Char& c, int i) { c.GetSingleItem(i)->Edit("", "x"); }},
            {"SetNull", [](Char& c, int i) { c.GetSingleItem(i)->SetNull(); }},
            {"assigning a null item", [](Char& c, int i) { *c.GetSingleItem(i) = Item(); }},
            {"swapping with a null item",
             [](Char& c, int i) {
                 // The swap moves the slot's contents into the local item, which is destroyed when
                 // the lambda returns.
                 Item vacant;
                 swap(*c.GetSingleItem(i), vacant);
             }},
        };
    }
};

// The account's side of the calls that CharSlots provides, with characters as the records in the
// slots.
struct AcctSlots {
    using Record = Acct;
    static constexpr int kFullAt = 64;
    static void Add(Acct& a, const std::string& name)
    {
        Char c(name.c_str());
        // Each character carries an item, so the accounts under test hold records that have
        // children of their own.
        c.AddItem(Item("held by " + CString(name.c_str()), "d"));
        a.AddChar(c);
    }
    static int Delete(Acct& a, int index) { return a.DeleteChar(index); }
    static const CObject* Slot(Acct& a, int index) { return a.GetSingleChar(index); }
    static CString NameAt(Acct& a, int index) { return a.GetSingleChar(index)->GetName(); }
    static bool NullAt(Acct& a, int index) { return a.GetSingleChar(index)->IsNull() != 0; }
    static const CObject* Find(Acct& a, const char* key) { return a.Search(key); }
    static void AddNull(Acct& a) { a.AddChar(Char()); }
    static std::vector<std::pair<const char*, std::function<void(Acct&, int)>>> NullMakers()
    {
        return {
            {"SetNull", [](Acct& a, int i) { a.GetSingleChar(i)->SetNull(); }},
            {"assigning a null character", [](Acct& a, int i) { *a.GetSingleChar(i) = Char(); }},
            {"swapping with a null character",
             [](Acct& a, int i) {
                 Char vacant;
                 swap(*a.GetSingleChar(i), vacant);
             }},
        };
    }
};

template <typename Slots> class SlotScheme : public ::testing::Test
{
protected:
    using Record = typename Slots::Record;

    // The owner gets a name because a record without one counts as null.
    static Record WithChildren(const std::vector<std::string>& names)
    {
        Record record("owner");
        for (const auto& name : names)
            Slots::Add(record, name);
        return record;
    }

    // The used slots' names, then a check that every slot after them is vacant.
    static std::vector<std::string> Names(Record& record)
    {
        std::vector<std::string> names;
        for (int i = 0; i < record.GetCount(); ++i)
            names.push_back(Slots::NameAt(record, i).Bytes());
        // Every test that reads the names thereby also checks that no record is left behind the
        // count.
        for (int i = record.GetCount(); i < record.GetCapacity(); ++i)
            EXPECT_TRUE(Slots::NullAt(record, i)) << "slot " << i << " should be vacant";
        return names;
    }
};

using SlotKinds = ::testing::Types<CharSlots, AcctSlots>;
class SlotKindNames
{
public:
    // Test names then end in Char or Acct instead of the type's number.
    template <typename T> static std::string GetName(int)
    {
        return std::is_same_v<T, CharSlots> ? "Char" : "Acct";
    }
};
TYPED_TEST_SUITE(SlotScheme, SlotKinds, SlotKindNames);

TYPED_TEST(SlotScheme, StartsWithThreeVacantSlots)
{
    // Without a name the record is null; with one it is not, though it still has no children.
    typename TypeParam::Record unnamed;
    EXPECT_EQ(unnamed.GetCapacity(), 3);
    EXPECT_EQ(unnamed.GetCount(), 0);
    EXPECT_EQ(unnamed.IsEmpty(), 1);
    EXPECT_EQ(unnamed.IsFull(), 0);
    EXPECT_EQ(unnamed.IsNull(), 1);
    EXPECT_TRUE(this->Names(unnamed).empty());

    typename TypeParam::Record named("Bob");
    EXPECT_EQ(named.IsNull(), 0);
    EXPECT_EQ(named.GetName(), CString("Bob"));
    EXPECT_EQ(named.GetCapacity(), 3);
}

TYPED_TEST(SlotScheme, GrowsByThreeWhenFull)
{
    typename TypeParam::Record record("owner");
    // Indexed by n - 1. Growth comes with the addition that finds no vacant slot, not with the one
    // that fills the last: the third leaves 3, the fourth makes it 6.
    const int expectedCapacity[] = {3, 3, 3, 6, 6, 6, 9};
    for (int n = 1; n <= 7; ++n) {
        TypeParam::Add(record, "r" + std::to_string(n));
        EXPECT_EQ(record.GetCount(), n);
        EXPECT_EQ(record.GetCapacity(), expectedCapacity[n - 1]) << "after " << n << " additions";
    }
    EXPECT_EQ(this->Names(record),
              (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
}

TYPED_TEST(SlotScheme, DeletionClosesTheGapInOrder)
{
    auto record = this->WithChildren({"A", "B", "C"});
    EXPECT_EQ(TypeParam::Delete(record, 1), 1);
    EXPECT_EQ(this->Names(record), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(record.GetCapacity(), 3);

    auto five = this->WithChildren({"0", "1", "2", "3", "4"});
    // Indexes refer to the list as it stands: deleting 2 leaves 0, 1, 3, 4, and deleting 0 then
    // leaves 1, 3, 4. The capacity stays at 6, as deletion does not shrink it.
    EXPECT_EQ(TypeParam::Delete(five, 2), 1);
    EXPECT_EQ(TypeParam::Delete(five, 0), 1);
    EXPECT_EQ(this->Names(five), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(five.GetCapacity(), 6);
}

TYPED_TEST(SlotScheme, DeletionOutsideTheUsedSlotsChangesNothing)
{
    auto record = this->WithChildren({"A", "B"});
    // With two children in three slots, 2 is a vacant slot and 3 is the first index past the
    // capacity.
    for (int index : {-1, 2, 3, 1000}) {
        EXPECT_EQ(TypeParam::Delete(record, index), 0) << index;
        EXPECT_EQ(this->Names(record), (std::vector<std::string>{"A", "B"}));
    }
}

// Deletions in any order give what the plain stable compaction over every slot gives.
TYPED_TEST(SlotScheme, RandomDeletionsMatchAPlainListModel)
{
    // The fixed seed makes every run delete in the same order, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 20; ++round) {
        // Sizes run from 1 to 40, so records with a single child and records grown many times both
        // occur.
        const int size = 1 + static_cast<int>(random() % 40);
        std::vector<std::string> model;
        for (int i = 0; i < size; ++i)
            model.push_back("n" + std::to_string(i));
        auto record = this->WithChildren(model);
        // Deleting down to nothing includes removing the last remaining child, and the names are
        // compared after each step.
        while (!model.empty()) {
            const int index = static_cast<int>(random() % model.size());
            ASSERT_EQ(TypeParam::Delete(record, index), 1);
            model.erase(model.begin() + index);
            ASSERT_EQ(this->Names(record), model) << "round " << round;
        }
    }
}

TYPED_TEST(SlotScheme, IsFullAtItsLimitButStillAppends)
{
    typename TypeParam::Record record("owner");
    // This stops one short of the limit, at 127 items or 63 characters, where IsFull must still be
    // 0.
    for (int i = 0; i < TypeParam::kFullAt - 1; ++i)
        TypeParam::Add(record, "r" + std::to_string(i));
    EXPECT_EQ(record.IsFull(), 0);
    TypeParam::Add(record, "last");
    EXPECT_EQ(record.IsFull(), 1);
    TypeParam::Add(record, "beyond");
    EXPECT_EQ(record.GetCount(), TypeParam::kFullAt + 1);
    // Index kFullAt is the slot just past the limit, so the extra record was appended and replaced
    // nothing.
    EXPECT_EQ(TypeParam::NameAt(record, TypeParam::kFullAt), CString("beyond"));
}

TYPED_TEST(SlotScheme, SearchIgnoresCaseAndFindsTheFirstAdded)
{
    auto record = this->WithChildren({"Sword", "shield", "SWORD"});
    // Slots 0 and 2 both match when case is ignored; comparing addresses proves that the earlier
    // one is returned.
    EXPECT_EQ(TypeParam::Find(record, "sWoRd"), TypeParam::Slot(record, 0));
    EXPECT_EQ(TypeParam::Find(record, "SHIELD"), TypeParam::Slot(record, 1));
    // A longer key that merely begins with a stored name is no match.
    EXPECT_EQ(TypeParam::Find(record, "Swords"), nullptr);
    EXPECT_EQ(TypeParam::Find(record, "axe"), nullptr);
}

TYPED_TEST(SlotScheme, SetNullEmptiesButKeepsTheCapacity)
{
    auto record = this->WithChildren({"A", "B", "C", "D"});
    record.SetNull();
    EXPECT_EQ(record.IsNull(), 1);
    EXPECT_EQ(record.GetCount(), 0);
    // Four children had grown the record to 6 slots, and these stay, all vacant.
    EXPECT_EQ(record.GetCapacity(), 6);
    for (int i = 0; i < record.GetCapacity(); ++i)
        EXPECT_TRUE(TypeParam::NullAt(record, i));
}

TYPED_TEST(SlotScheme, CopiesAreDeepAndTakeTheSourceCapacity)
{
    auto source = this->WithChildren({"A", "B", "C", "D"});
    typename TypeParam::Record copied(source);
    // The target starts with another name and 3 slots, so the assignment has to replace both.
    typename TypeParam::Record assigned("other");
    assigned = source;
    // The source changes after copying. A copy that shared its slots would now show B, C, D, E.
    TypeParam::Delete(source, 0);
    TypeParam::Add(source, "E");

    for (auto* copy : {&copied, &assigned}) {
        EXPECT_EQ(copy->GetName(), CString("owner"));
        EXPECT_EQ(copy->GetCapacity(), 6);
        EXPECT_EQ(this->Names(*copy), (std::vector<std::string>{"A", "B", "C", "D"}));
    }
}

// Only a hand-made file can put a record without a name among the used slots. Deleting
// another record then compacts the whole used range, that record included.
TYPED_TEST(SlotScheme, LoadedNullRecordMovesBackOnTheNextDeletion)
{
    typename TypeParam::Record loaded;
    // The layout is the owner's name, a 32-bit count and then the children. An item is a name and
    // a description, a character a name and its own count, here 0. The empty string makes the
    // first child null.
    const Bytes nullThenAB =
        std::is_same_v<TypeParam, CharSlots>
            ? Concat({StoredString("c"), LittleEndian32(3), StoredString(""), StoredString("x"),
                      StoredString("A"), StoredString("d"), StoredString("B"), StoredString("d")})
            : Concat({StoredString("a"), LittleEndian32(3), StoredString(""), LittleEndian32(0),
                      StoredString("A"), LittleEndian32(0), StoredString("B"), LittleEndian32(0)});
    ASSERT_TRUE(LoadRecord(loaded, nullThenAB));
    // The count comes from the file, so the null record is included in it.
    ASSERT_EQ(loaded.GetCount(), 3);

    EXPECT_EQ(TypeParam::Delete(loaded, 0), 1) << "a null slot is taken as deleted already";
    EXPECT_EQ(loaded.GetCount(), 3);
    // The slots are [_, A, B]. Deleting B compacts them to [A, _, _] and lowers the count from 3
    // to 2, so slot 1 is still a used slot although it is null.
    EXPECT_EQ(TypeParam::Delete(loaded, 2), 1);
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(TypeParam::NameAt(loaded, 0), CString("A"));
    EXPECT_TRUE(TypeParam::NullAt(loaded, 1));
    EXPECT_TRUE(TypeParam::NullAt(loaded, 2));
}

// However a null record came among the used slots, the next deletion leaves the records in
// the order a compaction of the whole array gives: [A, X, Y] with slot 0 made null, then
// slot 2 deleted, is [X, _, _]. Also when the pointer that nulled it was taken long before.
TYPED_TEST(SlotScheme, NullMadeInPlaceMovesBackOnTheNextDeletion)
{
    for (const auto& [way, makeNull] : TypeParam::NullMakers()) {
        SCOPED_TRACE(way);
        // Each way of making a null starts from a fresh record, so none sees the effects of
        // another.
        auto record = this->WithChildren({"A", "X", "Y"});
        makeNull(record, 0);
        ASSERT_EQ(TypeParam::Delete(record, 2), 1);
        // Only the deletion lowers the count; the slot made null is still included, now at index
        // 1.
        EXPECT_EQ(record.GetCount(), 2);
        EXPECT_EQ(TypeParam::NameAt(record, 0), CString("X"));
        EXPECT_TRUE(TypeParam::NullAt(record, 1));
        EXPECT_TRUE(TypeParam::NullAt(record, 2));

        auto older = this->WithChildren({"A", "X", "Y", "Z"});
        ASSERT_EQ(TypeParam::Delete(older, 3), 1); // a deletion between taking and nulling
        makeNull(older, 0);
        // The used slots are [_, X, Y] at this point, since Z went first, so X must move to the
        // front as above.
        ASSERT_EQ(TypeParam::Delete(older, 2), 1);
        EXPECT_EQ(TypeParam::NameAt(older, 0), CString("X"));
        EXPECT_TRUE(TypeParam::NullAt(older, 1));
    }

    typename TypeParam::Record added("owner");
    // The null record enters through the ordinary addition here and takes slot 0, which puts X in
    // slot 1 and Y in slot 2, the one deleted below.
    TypeParam::AddNull(added);
    TypeParam::Add(added, "X");
    TypeParam::Add(added, "Y");
    ASSERT_EQ(TypeParam::Delete(added, 2), 1);
    EXPECT_EQ(TypeParam::NameAt(added, 0), CString("X"));
    EXPECT_TRUE(TypeParam::NullAt(added, 1));
}

} // namespace
