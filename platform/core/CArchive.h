#pragma once

#include "AfxTypes.h"
#include "CException.h"
#include "CString.h"
#include "PlatformCoreExport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

class CFile;

// Memory that a loading archive reads its file into, for a reader that keeps what it reads
// where it lies instead of copying it out (see KeepFromHere). The archive never frees it.
class PLATFORMCORE_API CArchiveBuffers
{
public:
    virtual ~CArchiveBuffers() = default;
    // A buffer of at least `wanted` bytes that begins with a copy of the `kept` bytes at
    // `keep` (kept <= wanted); answers its first byte, and its size in *size. The buffer
    // answered before is no longer read from. Throws std::bad_alloc.
    virtual char* NextBuffer(const char* keep, UINT kept, std::uint64_t wanted, UINT* size) = 0;
};

// A buffered byte stream over an open file, in one direction. It carries exactly two
// kinds of value: 32-bit signed integers, least significant byte first, and
// length-prefixed 8-bit strings:
//   length below 255:        one byte holding the length;
//   255 to 65533:            FF, then the length in 16 bits;
//   65534 and more:          FF FF FF, then the length in 32 bits;
// then the bytes themselves, with no terminator.
// A read that runs past the end throws CArchiveException(endOfFile); file errors come
// through as CFileException.
class PLATFORMCORE_API CArchive
{
public:
    enum Mode { store = 0, load = 1 };
    static constexpr int kDefaultBufferSize = 4096;

    CArchive(CFile* file, UINT mode, int bufferSize = kDefaultBufferSize);
    // A loading archive that reads the file into the buffers given, straight from the file.
    CArchive(CFile* file, CArchiveBuffers* buffers);
    // Drops what a storing archive has not written out: call Close() to keep it.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading ? TRUE : FALSE; }
    BOOL IsStoring() const { return m_bLoading ? FALSE : TRUE; }
    CFile* GetFile() const { return m_pFile; }
    CArchiveBuffers* GetBuffers() const { return m_buffers; }

    // Bytes a loading archive can still deliver. A reader checks every count and length
    // against this before it allocates anything for it.
    std::uint64_t GetBytesLeft() const { return (m_nEnd - m_nCur) + m_nFileLeft; }
    // Where in the file the next byte a loading archive delivers lies.
    std::uint64_t GetLoadPosition() const { return m_nFileEnd - GetBytesLeft(); }
    // Where in the file the next byte a storing archive takes goes.
    std::uint64_t GetStorePosition() const;

    void Write(const void* buffer, UINT count)
    {
        if (count <= m_nBufSize - m_nCur) { // the usual case, inline
            std::memcpy(m_data + m_nCur, buffer, count);
            m_nCur += count;
            return;
        }
        WriteAcrossBuffer(buffer, count);
    }
    // Reads exactly count bytes or throws endOfFile.
    void Read(void* buffer, UINT count)
    {
        if (count <= m_nEnd - m_nCur) { // the usual case, inline
            std::memcpy(buffer, m_data + m_nCur, count);
            m_nCur += count;
            return;
        }
        ReadAcrossBuffer(buffer, count);
    }

    // The four bytes an int is stored as, for a writer that puts one in place afterwards.
    static void StoredInt(int value, unsigned char out[4]);
    // Bytes of the length prefix that a string of that length is written with.
    static constexpr UINT StringPrefixBytes(UINT length)
    {
        return length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7;
    }
    // For an archive over CArchiveBuffers: the bytes read from here on stay together in one
    // buffer, however many refills it takes, until EndKeeping answers where they begin
    // (valid as long as the caller keeps that buffer). BytesKept says how many were read.
    void KeepFromHere()
    {
        m_nKeep = m_nCur;
        m_bKeeping = true;
    }
    UINT BytesKept() const { return m_nCur - m_nKeep; }
    const char* EndKeeping()
    {
        m_bKeeping = false;
        return m_data + m_nKeep;
    }
    // For an archive over CArchiveBuffers: two strings read one after the other, kept
    // together where they lie in one buffer (valid as long as the caller keeps it).
    void ReadKeptStrings(std::string_view* first, std::string_view* second)
    {
        KeepFromHere();
        const UINT firstLength = ReadStringLength();
        const UINT firstAt = BytesKept();
        Skip(firstLength);
        const UINT secondLength = ReadStringLength();
        const UINT secondAt = BytesKept();
        Skip(secondLength);
        const char* kept = EndKeeping();
        *first = {kept + firstAt, firstLength};
        *second = {kept + secondAt, secondLength};
    }
    // Passes over exactly count bytes or throws endOfFile.
    void Skip(UINT count)
    {
        if (count <= m_nEnd - m_nCur) { // the usual case, inline
            m_nCur += count;
            return;
        }
        SkipAcrossBuffer(count);
    }

    CArchive& operator<<(int value);
    CArchive& operator>>(int& value);
    CArchive& operator<<(const CString& text);
    CArchive& operator>>(CString& text);
    // A string's parts apart, for readers that place its bytes themselves: the length
    // prefix (checked against the bytes left, so that nothing is allocated for a damaged
    // one), after which the caller reads that many bytes; and a string written from bytes
    // held elsewhere.
    UINT ReadStringLength()
    {
        // The usual case inline: a one-byte prefix and the whole string in the buffer.
        if (m_nCur < m_nEnd) {
            const auto length = static_cast<unsigned char>(m_data[m_nCur]);
            if (length != 0xFF && length < m_nEnd - m_nCur) {
                ++m_nCur;
                return length;
            }
        }
        return ReadLongerStringLength();
    }
    void WriteString(const char* bytes, UINT length)
    {
        // The usual case inline: a short string that fits the buffer with its prefix.
        if (length < 0xFF && length < m_nBufSize - m_nCur) {
            m_data[m_nCur] = static_cast<char>(length);
            std::memcpy(m_data + m_nCur + 1, bytes, length);
            m_nCur += length + 1;
            return;
        }
        WriteLongerString(bytes, length);
    }

    // Writes out what a storing archive holds in its buffer.
    void Flush();
    // Flushes a storing archive and lets go of the file (the file stays open).
    void Close();
    // Lets go of the file without writing anything out.
    void Abort();

private:
    void ReadAcrossBuffer(void* buffer, UINT count);
    void SkipAcrossBuffer(UINT count);
    void WriteAcrossBuffer(const void* buffer, UINT count);
    void WriteLongerString(const char* bytes, UINT length);
    UINT ReadLongerStringLength();
    void FillBuffer();
    // Over CArchiveBuffers: makes count bytes from the next one readable where the file
    // holds them, in a new buffer that keeps the bytes still needed.
    void ReadIntoNextBuffer(UINT count);
    void WriteBufferOut();

    CFile* m_pFile;
    bool m_bLoading;
    UINT m_nBufSize;
    std::unique_ptr<char[]> m_buffer;
    CArchiveBuffers* m_buffers = nullptr;
    // The bytes read or written: the buffer, or the caller's buffer.
    char* m_data;
    UINT m_nCur = 0;  // next byte to read, or bytes buffered for writing
    UINT m_nEnd = 0;  // end of the bytes a loading archive holds
    UINT m_nKeep = 0; // first byte kept since KeepFromHere
    bool m_bKeeping = false;
    std::uint64_t m_nFileLeft = 0;
    std::uint64_t m_nFileEnd = 0; // the file's length when loading began
};
