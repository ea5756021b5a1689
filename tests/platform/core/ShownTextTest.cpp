#include "ShownText.h"

#include <gtest/gtest.h>

// Only well-formed UTF-8 is taken as UTF-8; everything else is 8-bit text.
TEST(ShownText, TellsUtf8FromEightBitText)
{
    struct Case {
        const char* bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},      // euro sign
        {"\xF0\x9F\x98\x80", true},  // past the basic plane
        {"caf\xE9", false},          // Latin-1
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE2\x82", false},         // cut short
        {"\xC3\xA9\x80", false},     // a stray continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(ShownText, ShowsEightBitTextAsWindows1252)
{
    EXPECT_EQ(ShownAsUtf8("Caf\xE9").Bytes(), "Caf\xC3\xA9");
    // The 0x80-0x9F range is Windows-1252's, its unassigned bytes the C1 controls.
    EXPECT_EQ(Cp1252ToUtf8("\x80\x81\x9F\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF");
    EXPECT_EQ(ShownAsUtf8("caf\xC3\xA9").Bytes(), "caf\xC3\xA9") << "UTF-8 stays as it is";
}
