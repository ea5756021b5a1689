#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace exchange
{

// Where something lies in a file to import: line and column counted from 1 (columns count
// bytes); a column of 0 where only the line is told, a line of 0 where it lies in no input.
struct InputPlace {
    std::uint64_t line = 0, column = 0;

    bool Known() const { return line != 0; }
    // Where a place counted by a reader that began at this one (as line 1, column 1) lies;
    // a place told by its line alone stays so.
    InputPlace Then(const InputPlace& counted) const
    {
        if (!Known() || !counted.Known())
            return counted;
        if (counted.line == 1 && counted.column != 0)
            return {line, column + counted.column - 1};
        return {line + counted.line - 1, counted.column};
    }
    // "line 2, column 14", or "line 2".
    std::string Text() const;
};

// The bytes of a file to import, read a mebibyte at a time whatever the file's size (a
// pipe too), so that what an import holds depends on what it builds, never on how much
// input there is. Knows the line and column of the next byte, for messages. A UTF-8
// byte-order mark at the start (as spreadsheets write one) is passed over.
class ImportInput
{
public:
    static constexpr int kEnd = -1;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kSmallReadBytes = std::size_t{4} << 10;

    // A read that failed part-way, with the system's reason.
    struct ReadFailed {
        int error;
    };

    // Reads chunkBytes at a time (tests and the fuzzer make chunks small, so that every
    // reader meets their ends everywhere).
    explicit ImportInput(std::size_t chunkBytes = kChunkBytes);
    ~ImportInput();
    ImportInput(const ImportInput&) = delete;
    ImportInput& operator=(const ImportInput&) = delete;

    // False, with errno set, when the file cannot be opened or its first bytes read. With
    // filesOnly, anything but a regular file is refused (ENOTSUP) without waiting for it: a
    // pipe nobody writes to is never waited for.
    bool Open(const std::string& path, bool filesOnly = false);

    // The next byte (0-255), or kEnd. Throws ReadFailed.
    int Peek()
    {
        if (m_at < m_end)
            return static_cast<unsigned char>(m_chunk[m_at]);
        return Refill() ? static_cast<unsigned char>(m_chunk[m_at]) : kEnd;
    }
    // Passes over the byte Peek answered; nothing at the end.
    void Next()
    {
        if (m_at < m_end)
            ++m_at;
    }
    // The unread bytes already read in, at least one unless at the end, for readers that
    // scan runs of bytes; Advance passes over some of them. Throws ReadFailed.
    std::size_t Available()
    {
        if (m_at == m_end)
            Refill();
        return m_end - m_at;
    }
    const char* Data() const { return m_chunk.get() + m_at; }
    void Advance(std::size_t bytes) { m_at += bytes; }

    // Whether the input is a regular file, which a second Open reads from its start again
    // (a pipe's bytes are gone once read).
    bool ReadableAgain() const { return m_regularFile; }

    // Opens the regular file `other` reads, for a reader of its own that starts anywhere
    // in it (SkipTo); false, with errno set, where it cannot.
    bool OpenCopy(const ImportInput& other);
    // Reads on from `offset` of a regular file, whose byte there lies at `place`: where a
    // reader that read the bytes between would stand. The first read after is small, for
    // a reader that skips what others read and reads only the few bytes between.
    void SkipTo(std::uint64_t offset, InputPlace place);

    // How many bytes of a regular file are left to read, as long as it keeps its size when
    // opened; 0 for any other input.
    std::uint64_t BytesLeftAtMost() const
    {
        return m_regularFile && m_fileBytes > Offset() ? m_fileBytes - Offset() : 0;
    }

    // How many bytes of the file lie before the next one.
    std::uint64_t Offset() const { return m_chunkStart + m_at; }
    // Where the next byte lies. Asked again further on, it counts only the line breaks
    // passed since, so that asking at every record costs no more than the input's length.
    InputPlace Place() const;
    // "line 2, column 14": Place() as words.
    std::string Where() const { return Place().Text(); }
    // Notes where the next byte lies, for MarkedPlace() to tell later: a reader that needs
    // the place of a record only once it has read it (rarely) then counts line breaks only
    // when it asks.
    void Mark()
    {
        m_mark = Offset();
        m_markPlaced = false;
    }
    InputPlace MarkedPlace() const;

private:
    bool Refill();
    // Where the byte at `at` in the chunk lies.
    InputPlace PlaceTo(std::size_t at) const;

    std::size_t m_chunkBytes;
    int m_fd = -1;
    bool m_regularFile = false;
    std::uint64_t m_fileBytes = 0;   // a regular file's size when opened
    std::unique_ptr<char[]> m_chunk; // m_chunkBytes, at least three; filled by reading
    bool m_smallRead = false;        // the next read is short (after SkipTo)
    std::size_t m_at = 0, m_end = 0;
    std::uint64_t m_chunkStart = 0;  // offset of the chunk's first byte in the file
    std::uint64_t m_linesBefore = 0; // line breaks before the chunk
    std::uint64_t m_lineStart = 0;   // offset of the first byte of the chunk's first line
    // How far into the chunk Place() has counted, and what it found there.
    mutable std::size_t m_placedTo = 0;
    mutable std::uint64_t m_placedLines = 0, m_placedLineStart = 0;
    // What Mark() noted, and its place once counted (before its chunk went); placed until
    // a first mark, so that a reader that marks nothing never has a place counted for one.
    std::uint64_t m_mark = 0;
    bool m_markPlaced = true;
    InputPlace m_markPlace;
};

} // namespace exchange
