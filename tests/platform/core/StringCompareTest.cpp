#include "StringCompare.h"

#include <gtest/gtest.h>

namespace
{

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(StringCompare, IgnoresCaseOfAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        int noCase;
        int exact;
    };
    const Case cases[] = {
        {"Bob", "bob", 0, -1},
        {"BOBBY", "bobby", 0, -1},
        {"Bob", "Bobby", -1, -1},
        {"abc", "abd", -1, -1},
        {"[", "a", -1, -1}, // '[' sits between 'Z' and 'a': never folded to a letter
        {"_", "A", -1, 1},  // folding goes to lower case: _ (5F) sorts below a (61)
        // UTF-8 letters compare whole, byte for byte: É (C3 89) is not é (C3 A9).
        {"\xC3\x89pee", "\xC3\xA9pee", -1, -1},
        {"\xC3\x89pee", "\xC3\x89PEE", 0, 1},
        // High bytes sort above ASCII, as unsigned bytes.
        {"\xE9", "z", 1, 1},
        {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.noCase) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareNoCase(c.b, c.a)), -c.noCase) << c.b << " / " << c.a;
        EXPECT_EQ(Sign(CompareExact(c.a, c.b)), c.exact) << c.a << " / " << c.b;
    }
}

TEST(StringCompare, ZeroBytesTakePart)
{
    EXPECT_NE(CompareNoCase(CString("a\0b", 3), CString("a\0c", 3)), 0);
    EXPECT_NE(CompareNoCase(CString("a\0", 2), CString("a")), 0);
}

} // namespace
