/*
 * Checks the string class on its edges: embedded zero and high bytes, null and empty input,
 * trimming, lower-casing, searching, joining and formatting. Where text is handled by character
 * class, the cases pin it to ASCII, so that bytes above 0x7F pass through unchanged.
 */
#include "CString.h"

#include <gtest/gtest.h>

namespace
{

TEST(CString, KeepsEveryByteIncludingZerosAndHighBytes)
{
    // There is no terminating zero here, so the length has to be passed along.
    const char raw[] = {'A', '\0', '\xE9', '\xFF', 'z'};
    CString text(raw, 5);
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text.Bytes(), std::string(raw, 5));

    CString copy = text;
    copy += "!";
    EXPECT_EQ(text.GetLength(), 5) << "copies must not share changes";
    EXPECT_EQ(copy.GetLength(), 6);
    EXPECT_TRUE(copy != text);
}

TEST(CString, NullPointerAndEmptyAreTheEmptyString)
{
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString("x", 0).IsEmpty());
    CString text = "abc";
    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(static_cast<const char*>(text), "");
}

TEST(CString, TrimsOnlyCLocaleWhiteSpace)
{
    struct Case {
        const char* input;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"  a b  ", "a b  ", "  a b"},
        {"\t\n\v\f\r x \r\n", "x \r\n", "\t\n\v\f\r x"},
        {"   ", "", ""},
        {"", "", ""},
        // A no-break space (UTF-8 C2 A0, Latin-1 A0) is not white space for the C library.
        {"\xC2\xA0x\xA0", "\xC2\xA0x\xA0", "\xC2\xA0x\xA0"},
    };
    for (const auto& c : cases) {
        // Each side gets its own copy, so one trim can't affect the result of the other.
        CString left = c.input, right = c.input;
        EXPECT_EQ(left.TrimLeft(), CString(c.left)) << c.input;
        EXPECT_EQ(right.TrimRight(), CString(c.right)) << c.input;
    }
}

TEST(CString, MakeLowerFoldsOnlyAsciiLetters)
{
    // The characters @, [, ` and { are the direct neighbours of A-Z and a-z, so a range one too
    // wide would change them.
    CString text = "AbZ\xC3\x89@[`{\xC9";
    text.MakeLower();
    EXPECT_EQ(text, CString("abz\xC3\x89@[`{\xC9"));
}

TEST(CString, FindReportsFirstOccurrenceOrMinusOne)
{
    const CString text = "sword, broadsword";
    EXPECT_EQ(text.Find("sword"), 0);
    // Starting at 1 passes over the match at 0 and finds the one inside "broadsword".
    EXPECT_EQ(text.Find("sword", 1), 12);
    EXPECT_EQ(text.Find(','), 5);
    EXPECT_EQ(text.Find("axe"), -1);
    EXPECT_EQ(text.Find('s', 100), -1);
}

TEST(CString, ConcatenatesAndFormats)
{
    const CString path = "vantry.dat";
    EXPECT_EQ("Cannot open file " + path, CString("Cannot open file vantry.dat"));
    EXPECT_EQ(path + '!', CString("vantry.dat!"));
    CString formatted;
    formatted.Format("%s\\%s: %d items", "Al", "Bob", 128);
    EXPECT_EQ(formatted, CString("Al\\Bob: 128 items"));
}

} // namespace
