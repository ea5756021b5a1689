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
