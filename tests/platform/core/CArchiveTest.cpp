#include "CArchive.h"
#include "Bytes.h"
#include "CFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

namespace
{

// Small buffers of the caller's, kept until the test ends, so that reads cross many of
// them; every buffer given out is filled with junk first.
class SmallBuffers : public CArchiveBuffers
{
public:
    // Makes a new buffer of 16 bytes, or of the wanted size if that is more, and copies the kept
    // bytes to its front so that a run being kept continues there. The copy relies on kept being
    // no larger than the buffer made.
    char* NextBuffer(const char* keep, UINT kept, std::uint64_t wanted, UINT* size) override
    {
        const UINT made = std::max<UINT>(16, static_cast<UINT>(wanted));
        m_buffers.emplace_back(made, '?');
        std::copy(keep, keep + kept, m_buffers.back().begin());
        *size = made;
        return m_buffers.back().data();
    }
    size_t Given() const { return m_buffers.size(); }

private:
    // A deque doesn't relocate its elements when one is added at the end, so pointers given out
    // earlier stay valid, even where a short string holds its characters inside the object.
    std::deque<std::string> m_buffers;
};

class CArchiveTest : public ::testing::Test
{
protected:
    template <typename WriteValues> Bytes Store(WriteValues write, int bufferSize = 4096)
    {
        CFile file;
        EXPECT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store, bufferSize);
        EXPECT_TRUE(ar.IsStoring());
        write(ar);
        // The archive is closed before its file so that what it still buffers can be written, and
        // the file before its bytes are read back by path.
        ar.Close();
        file.Close();
        return ReadFileBytes(m_path);
    }

    // Reads the bytes through a file with the archive's own buffer, then again with small
    // buffers of the caller's.
    template <typename ReadValues>
    void Load(const Bytes& bytes, ReadValues read, int bufferSize = 4096)
    {
        WriteFileBytes(m_path, bytes);
        CFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load, bufferSize);
        EXPECT_TRUE(ar.IsLoading());
        read(ar);
        // Marks the second run only: a failure reported without this trace came from the archive's
        // own buffer. As read is called twice, it must not depend on state left by the first call.
        SCOPED_TRACE("into the caller's buffers");
        CFile again;
        ASSERT_TRUE(again.Open(m_path.c_str(), CFile::modeRead));
        SmallBuffers buffers;
        CArchive intoBuffers(&again, &buffers);
        EXPECT_TRUE(intoBuffers.IsLoading());
        read(intoBuffers);
    }

    // Must stay declared before m_path, whose initializer uses it.
    TempDir m_dir;
    std::string m_path = m_dir.File("archive.bin");
};

// One string length and the exact bytes expected in front of a string that long.
struct PrefixCase {
    const char* name;
    size_t length;
    Bytes prefix;
};

// Found by GoogleTest through the type's namespace, so that a failing case is shown by name.
void PrintTo(const PrefixCase& c, std::ostream* out)
{
    *out << c.name;
}

class StringPrefix : public CArchiveTest, public ::testing::WithParamInterface<PrefixCase>
{
};

TEST_P(StringPrefix, TakesItsPrefixAndReadsBackUnchanged)
{
    const PrefixCase& c = GetParam();
    // As 7 is odd, the pattern runs through all 256 byte values, zero included, before it repeats.
    // A block of 64 bytes lost or repeated at a refill would therefore show up as a difference.
    std::string text(c.length, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7 + 1);
    const CString original{std::string(text)};

    // A small buffer makes long strings cross many buffer refills on both sides.
    const Bytes stored = Store([&](CArchive& ar) { ar << original; }, 64);
    // Has to hold before the next line, which takes a range as long as the prefix from the stored
    // bytes.
    ASSERT_EQ(stored.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<long>(c.prefix.size())), c.prefix);

    Load(
        stored,
        [&](CArchive& ar) {
            CString loaded;
            ar >> loaded;
            EXPECT_EQ(loaded.GetLength(), static_cast<int>(c.length));
            EXPECT_TRUE(loaded == original);
        },
        64);
}

// The lengths sit on both sides of each change of prefix. Up to 254 one byte is enough; from 255
// on, FF precedes a 16-bit length, low byte first, so 300 (0x012C) gives FF 2C 01. That form ends
// at 65533, because 65534 would give FF FE FF, the marker for 16-bit characters; from there FF FF
// FF precedes a 32-bit length.
INSTANTIATE_TEST_SUITE_P(
    Lengths, StringPrefix,
    ::testing::Values(PrefixCase{"Empty", 0, {0x00}}, PrefixCase{"OneByte", 1, {0x01}},
                      PrefixCase{"Longest1Byte", 254, {0xFE}},
                      PrefixCase{"Shortest3Byte", 255, {0xFF, 0xFF, 0x00}},
                      PrefixCase{"ThreeHundred", 300, {0xFF, 0x2C, 0x01}},
                      PrefixCase{"Longest3Byte", 65533, {0xFF, 0xFD, 0xFF}},
                      PrefixCase{
                          "Shortest7Byte", 65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                      PrefixCase{"Long7Byte", 70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CArchiveTest, IntegersAreLittleEndianSigned32Bit)
{
    const Bytes stored = Store([](CArchive& ar) { ar << 1 << -1 << 0x12345678; });
    EXPECT_EQ(stored,
              Concat({{0x01, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x78, 0x56, 0x34, 0x12}}));
    Load(stored, [](CArchive& ar) {
        int a = 0, b = 0, c = 0;
        ar >> a >> b >> c;
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, -1);
        EXPECT_EQ(c, 0x12345678);
    });
}

TEST_F(CArchiveTest, MalformedInputRaisesArchiveErrorsAtTheFailingRead)
{
    struct Case {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    // The 32-bit case claims 0x7FFFFFFF characters with a single one behind it, which must end as
    // an end-of-file error like the shorter cuts.
    const Case cases[] = {
        {"length byte with nothing after it", {0x01}, CArchiveException::endOfFile},
        {"nothing at all", {}, CArchiveException::endOfFile},
        {"16-bit length cut short", {0xFF, 0x2C}, CArchiveException::endOfFile},
        {"32-bit length runs past the end",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
         CArchiveException::endOfFile},
        {"16-bit character marker", {0xFF, 0xFE, 0xFF, 0x01, 'a', 0}, CArchiveException::badSchema},
    };
    for (const auto& c : cases) {
        Load(c.bytes, [&](CArchive& ar) {
            CString text;
            // Caught by hand because EXPECT_THROW checks the type of an exception but not its
            // cause.
            try {
                ar >> text;
                ADD_FAILURE() << c.name << ": no error raised";
            } catch (const CArchiveException& error) {
                EXPECT_EQ(error.m_cause, c.cause) << c.name;
            }
        });
    }
}

TEST_F(CArchiveTest, BytesLeftAndPositionCountWhatWasReadOrSkipped)
{
    Load(
        Concat({StoredString("abc"), LittleEndian32(7), Bytes(5000, 0x20), {'z'}}),
        [](CArchive& ar) {
            // "abc" takes 4 bytes with its prefix, the integer 4, and the filler with the final
            // 'z' 5001.
            EXPECT_EQ(ar.GetBytesLeft(), 4u + 4u + 5001u);
            CString text;
            ar >> text;
            EXPECT_EQ(ar.GetBytesLeft(), 4u + 5001u);
            EXPECT_EQ(ar.GetLoadPosition(), 4u);
            int value = 0;
            ar >> value;
            EXPECT_EQ(ar.GetBytesLeft(), 5001u);
            ar.Skip(5000); // across many refills of a small buffer
            EXPECT_EQ(ar.GetLoadPosition(), 4u + 4u + 5000u);
            char last = 0;
            ar.Read(&last, 1);
            EXPECT_EQ(last, 'z');
            EXPECT_THROW(ar.Skip(1), CArchiveException);
        },
        16);
}

// Bytes read since KeepFromHere stay together in one of the caller's buffers however many
// refills they take, and no buffer is asked for beyond what the file holds, nor after it.
TEST_F(CArchiveTest, KeptBytesStayTogetherInTheCallersBuffers)
{
    const Bytes stored = Concat({StoredString("head"), StoredString("Sword"),
                                 StoredString(std::string(300, 's')), StoredString("tail")});
    WriteFileBytes(m_path, stored);
    CFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
    SmallBuffers buffers;
    CArchive ar(&file, &buffers);
    CString head;
    ar >> head;
    ar.KeepFromHere();
    const UINT nameLength = ar.ReadStringLength();
    const UINT nameAt = ar.BytesKept();
    ar.Skip(nameLength);
    const UINT descLength = ar.ReadStringLength();
    const UINT descAt = ar.BytesKept();
    ar.Skip(descLength);
    const UINT kept = ar.BytesKept();
    const char* start = ar.EndKeeping();
    EXPECT_GE(buffers.Given(), 2u); // the kept bytes crossed a refill
    EXPECT_EQ(std::string(start + nameAt, nameLength), "Sword");
    EXPECT_EQ(std::string(start + descAt, descLength), std::string(300, 's'));
    EXPECT_EQ(kept, 1u + 5u + 3u + 300u);
    CString tail;
    ar >> tail;
    EXPECT_EQ(tail, CString("tail"));
    // Reading on at the file's end fails, and makes no buffer for what is not there.
    const size_t given = buffers.Given();
    int past = 0;
    EXPECT_THROW(ar >> past, CArchiveException);
    EXPECT_EQ(buffers.Given(), given);

    // A length that claims more than the file holds is refused before any buffer is made
    // for it.
    WriteFileBytes(m_path, Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes(20, 'a')}));
    CFile damaged;
    ASSERT_TRUE(damaged.Open(m_path.c_str(), CFile::modeRead));
    SmallBuffers few;
    CArchive read(&damaged, &few);
    EXPECT_THROW(read.ReadStringLength(), CArchiveException);
    EXPECT_LE(few.Given(), 2u);
}

} // namespace
