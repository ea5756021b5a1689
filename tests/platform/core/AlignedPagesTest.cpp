#include "AlignedPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

struct Triple {
    std::uint64_t a, b, c;
};

} // namespace

// Growing keeps the elements asked for, in order, wherever the new room lies; small and
// large rooms (the latter in huge pages) are aligned and hold at least what was asked.
TEST(PageArray, GrowingKeepsTheKeptElementsAndRoomIsAligned)
{
    PageArray<Triple> array;
    EXPECT_EQ(array.Room(), 0u);
    std::size_t filled = 0;
    for (const std::size_t room : {std::size_t{5}, std::size_t{170}, std::size_t{400'000},
                                   std::size_t{400'000}, std::size_t{2'100'000}}) {
        array.Reserve(room, filled);
        ASSERT_GE(array.Room(), room);
        const auto address = reinterpret_cast<std::uintptr_t>(array.Data());
        EXPECT_EQ(address % (room * sizeof(Triple) >= (8u << 20) ? (2u << 20) : 4096u), 0u);
        for (std::size_t i = 0; i < filled; ++i) {
            ASSERT_EQ(array[i].a, i);
            ASSERT_EQ(array[i].c, ~i);
        }
        for (; filled < room; ++filled)
            array[filled] = {filled, filled * 3, ~filled};
    }
    // Room already there moves nothing.
    Triple* before = array.Data();
    array.Reserve(10, filled);
    EXPECT_EQ(array.Data(), before);
    EXPECT_EQ(array[2'099'999].b, 2'099'999u * 3);
}

// The room RoomOf gives holds at least the count asked for and takes no more of the system
// than the count itself would: a list that reserves it grows into pages it already has.
TEST(PageAllocator, RoomOfFillsTheLastPageWithoutTakingAnother)
{
    using Allocator = PageAllocator<std::uint16_t>; // six-byte rows elsewhere; two here
    const std::size_t hugePage = alignedpages::kHugePage / sizeof(std::uint16_t);
    for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, 4 * hugePage - 1,
                                    4 * hugePage, 4 * hugePage + 1, 9 * hugePage + 12345}) {
        const std::size_t room = Allocator::RoomOf(count);
        ASSERT_GE(room, count) << count;
        const std::size_t before = MappedPageBytes();
        Allocator allocator;
        std::uint16_t* exact = allocator.allocate(count);
        const std::size_t forCount = MappedPageBytes() - before;
        allocator.deallocate(exact, count);
        std::uint16_t* roomy = allocator.allocate(room);
        EXPECT_EQ(MappedPageBytes() - before, forCount) << count;
        roomy[room - 1] = 7; // the last element of the room is there to be written
        allocator.deallocate(roomy, room);
    }
}
