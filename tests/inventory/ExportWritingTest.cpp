// An export's bytes on their way out: the thread that writes them behind the formatting, in
// order, stopping at the first failed write.

#include "CException.h"
#include "CFile.h"
#include "OutputBuffer.h"
#include "WriteBehindFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace
{

// A file that keeps what is written to it, and fails with "no space left" once it holds
// `room` bytes.
class FileInMemory : public CFile
{
public:
    explicit FileInMemory(std::size_t room = std::string::npos) : m_room(room) {}
    void Write(const void* buffer, UINT count) override
    {
        if (m_bytes.size() + count > m_room)
            throw CFileException(CFileException::diskFull, ENOSPC, "full");
        m_bytes.append(static_cast<const char*>(buffer), count);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::size_t m_room;
    std::string m_bytes;
};

// The same text put out through the stream and through an OutputBuffer over it, in turns,
// over many chunks and with a text larger than a chunk.
std::string WriteInTurns(std::ostream& out)
{
    std::string expected;
    const std::string large(3 * exchange::WriteBehindFile::kChunkBytes / 2, 'L');
    for (int turn = 0; turn < 3; ++turn) {
        const std::string direct = "direct " + std::to_string(turn) + "\n";
        out << direct;
        expected += direct;
        exchange::OutputBuffer buffer(out);
        for (int line = 0; line < 100000; ++line) {
            const std::string text = std::to_string(turn) + ":" + std::to_string(line) + "\n";
            buffer << text;
            expected += text;
        }
        buffer << large << 'x';
        expected += large + 'x';
    }
    return expected;
}

TEST(WriteBehindFile, WritesEveryByteInTheOrderGiven)
{
    FileInMemory file;
    std::string expected;
    {
        exchange::WriteBehindFile output(file);
        std::ostream out(&output);
        expected = WriteInTurns(out);
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(output.Error(), 0);
        EXPECT_EQ(file.Bytes().size(), expected.size()); // all written once flushed
    }
    EXPECT_TRUE(file.Bytes() == expected);
}

TEST(WriteBehindFile, StopsAtTheFirstFailedWriteAndKeepsItsReason)
{
    const std::size_t room = 2 * exchange::WriteBehindFile::kChunkBytes + 100;
    FileInMemory file(room);
    exchange::WriteBehindFile output(file);
    std::ostream out(&output);
    const std::string expected = WriteInTurns(out);
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(output.Error(), ENOSPC);
    // What was written before the failure is the start of the bytes; nothing came after.
    EXPECT_LE(file.Bytes().size(), room);
    EXPECT_TRUE(expected.compare(0, file.Bytes().size(), file.Bytes()) == 0);
}

} // namespace
