#include "CArchive.h"

#include "CFile.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr unsigned char kLongerLength = 0xFF;
constexpr std::uint16_t kLength32Follows = 0xFFFF;
// Marks a string of 16-bit characters in the wider format; never written here.
constexpr std::uint16_t kWideMarker = 0xFFFE;

// Shifts make the byte order independent of the machine: 300 in two bytes is 2C 01.
void PutLittleEndian(unsigned char* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetLittleEndian(const unsigned char* in, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

} // namespace

// The buffer is sized from m_nBufSize and m_data points into the buffer, which works only while
// the class declares these members in this order. A size below 16, even a negative one, becomes
// 16.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_bLoading((mode & load) != 0),
      m_nBufSize(static_cast<UINT>(std::max(bufferSize, 16))),
      m_buffer(new char[m_nBufSize]), // never read before it is filled
      m_data(m_buffer.get())
{
    if (m_bLoading) {
        const std::uint64_t length = m_pFile->GetLength();
        const std::uint64_t position = m_pFile->GetPosition();
        m_nFileLeft = length > position ? length - position : 0;
        m_nFileEnd = length;
    }
}

// With no buffer and both positions at 0, the first read of one byte or more goes to
// ReadIntoNextBuffer.
CArchive::CArchive(CFile* file, CArchiveBuffers* buffers)
    : m_pFile(file), m_bLoading(true), m_nBufSize(0), m_buffers(buffers)
{
    static char nothingYet[1] = {}; // never null, even before the first buffer
    m_data = nothingYet;
    const std::uint64_t length = m_pFile->GetLength();
    const std::uint64_t position = m_pFile->GetPosition();
    m_nFileLeft = length > position ? length - position : 0;
    m_nFileEnd = length;
}

CArchive::~CArchive() = default;

void CArchive::FillBuffer()
{
    const UINT kept = m_nEnd - m_nCur;
    std::memmove(m_data, m_data + m_nCur, kept);
    m_nCur = 0;
    m_nEnd = kept;
    // A read of nothing leaves m_nEnd equal to m_nCur when the buffer was used up, which is how
    // the callers recognise the end of the file.
    const UINT got = m_pFile->Read(m_data + kept, m_nBufSize - kept);
    m_nEnd += got;
    m_nFileLeft = got < m_nFileLeft ? m_nFileLeft - got : 0;
}

void CArchive::ReadIntoNextBuffer(UINT count)
{
    // A read past the file's end fails without a buffer made for it: a damaged length asks
    // for no memory beyond what the file holds, and at the end of a large load that buffer
    // would be a block of its own.
    if (GetBytesLeft() < count)
        throw CArchiveException(CArchiveException::endOfFile);
    const UINT from = m_bKeeping ? m_nKeep : m_nCur;
    const UINT kept = m_nEnd - from;
    const std::uint64_t wanted = std::uint64_t{m_nCur - from} + count;
    UINT size = 0;
    char* next = m_buffers->NextBuffer(kept ? m_data + from : nullptr, kept, wanted, &size);
    m_data = next;
    m_nBufSize = size;
    m_nKeep = 0; // where kept bytes now begin, when any are kept
    m_nCur -= from;
    m_nEnd = kept;
    while (m_nEnd < size && m_nFileLeft > 0) {
        const UINT got =
            m_pFile->Read(m_data + m_nEnd,
                          static_cast<UINT>(std::min<std::uint64_t>(size - m_nEnd, m_nFileLeft)));
        if (got == 0) { // cut short since the load began
            m_nFileLeft = 0;
            break;
        }
        m_nEnd += got;
        m_nFileLeft -= got;
    }
    if (m_nEnd - m_nCur < count)
        throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::ReadAcrossBuffer(void* buffer, UINT count)
{
    if (m_buffers) {
        ReadIntoNextBuffer(count);
        // The bytes now lie in the buffer, so this takes the inline path and does not come back
        // here.
        Read(buffer, count);
        return;
    }
    char* out = static_cast<char*>(buffer);
    for (;;) {
        const UINT take = std::min(count, m_nEnd - m_nCur);
        std::memcpy(out, m_data + m_nCur, take);
        m_nCur += take;
        out += take;
        count -= take;
        if (count == 0)
            return;
        // The buffer is empty at this point, so reading past it keeps the bytes in order.
        if (count >= m_nBufSize && m_pFile) {
            // A long string goes straight from the file to its place.
            while (count > 0) {
                const UINT got = m_pFile->Read(out, count);
                if (got == 0)
                    throw CArchiveException(CArchiveException::endOfFile);
                m_nFileLeft = got < m_nFileLeft ? m_nFileLeft - got : 0;
                out += got;
                count -= got;
            }
            return;
        }
        FillBuffer();
        if (m_nEnd == m_nCur)
            throw CArchiveException(CArchiveException::endOfFile);
    }
}

// Passes over bytes by loading them, not by seeking, so a count larger than the buffer takes
// several refills.
void CArchive::SkipAcrossBuffer(UINT count)
{
    if (m_buffers) {
        ReadIntoNextBuffer(count);
        m_nCur += count;
        return;
    }
    for (;;) {
        const UINT take = std::min(count, m_nEnd - m_nCur);
        m_nCur += take;
        count -= take;
        if (count == 0)
            return;
        FillBuffer();
        if (m_nEnd == m_nCur)
            throw CArchiveException(CArchiveException::endOfFile);
    }
}

void CArchive::WriteBufferOut()
{
    if (m_nCur > 0) {
        const UINT pending = m_nCur;
        // Cleared before the write, so that a later Flush does not send the same bytes again if
        // Write throws.
        m_nCur = 0;
        m_pFile->Write(m_data, pending);
    }
}

void CArchive::WriteAcrossBuffer(const void* buffer, UINT count)
{
    const char* in = static_cast<const char*>(buffer);
    // Pending bytes go out first to keep the stream in order; then a large block skips the buffer
    // and a smaller one starts it afresh.
    WriteBufferOut();
    if (count >= m_nBufSize) {
        m_pFile->Write(in, count);
        return;
    }
    std::memcpy(m_data, in, count);
    m_nCur = count;
}

void CArchive::StoredInt(int value, unsigned char out[4])
{
    PutLittleEndian(out, static_cast<std::uint32_t>(value), 4);
}

CArchive& CArchive::operator<<(int value)
{
    unsigned char bytes[4];
    StoredInt(value, bytes);
    Write(bytes, 4);
    return *this;
}

CArchive& CArchive::operator>>(int& value)
{
    unsigned char bytes[4];
    Read(bytes, 4);
    value = static_cast<int>(GetLittleEndian(bytes, 4));
    return *this;
}

CArchive& CArchive::operator<<(const CString& text)
{
    WriteString(text.Bytes().data(), static_cast<UINT>(text.GetLength()));
    return *this;
}

void CArchive::WriteLongerString(const char* bytes, UINT length)
{
    unsigned char prefix[7];
    // Length 300 gives FF 2C 01. Length 65534 already takes the seven-byte form, because FFFE and
    // FFFF in the 16-bit field have meanings of their own.
    const UINT prefixSize = StringPrefixBytes(length);
    if (prefixSize == 1) {
        prefix[0] = static_cast<unsigned char>(length);
    } else if (prefixSize == 3) {
        prefix[0] = kLongerLength;
        PutLittleEndian(prefix + 1, length, 2);
    } else {
        prefix[0] = kLongerLength;
        PutLittleEndian(prefix + 1, kLength32Follows, 2);
        PutLittleEndian(prefix + 3, length, 4);
    }
    Write(prefix, prefixSize);
    Write(bytes, length);
}

// Each escape value leads to the next wider field, so at most seven bytes are read before the
// length is known.
UINT CArchive::ReadLongerStringLength()
{
    unsigned char bytes[4];
    Read(bytes, 1);
    std::uint32_t length = bytes[0];
    if (length == kLongerLength) {
        Read(bytes, 2);
        length = GetLittleEndian(bytes, 2);
        if (length == kWideMarker)
            throw CArchiveException(CArchiveException::badSchema);
        if (length == kLength32Follows) {
            Read(bytes, 4);
            length = GetLittleEndian(bytes, 4);
        }
    }
    // Checked before anything is allocated: a damaged prefix cannot ask for more than
    // the file still holds.
    if (length > GetBytesLeft() || length > 0x7FFFFFFFu)
        throw CArchiveException(CArchiveException::endOfFile);
    return length;
}

CArchive& CArchive::operator>>(CString& text)
{
    const UINT length = ReadStringLength();
    if (length <= m_nEnd - m_nCur) {
        // Built straight from the buffer: no zero-filled string read into.
        text = CString(std::string(m_data + m_nCur, length));
        m_nCur += length;
        return *this;
    }
    // The string spans a refill. The length is already bounded by the bytes left, and text keeps
    // its old value if Read throws.
    std::string bytesRead(length, '\0');
    Read(bytesRead.data(), length);
    text = CString(std::move(bytesRead));
    return *this;
}

std::uint64_t CArchive::GetStorePosition() const
{
    return m_pFile->GetPosition() + m_nCur;
}

void CArchive::Flush()
{
    if (!m_bLoading)
        WriteBufferOut();
}

void CArchive::Close()
{
    Flush();
    m_nCur = m_nEnd = 0;
}

// Dropping the pending bytes leaves a later Flush or Close with nothing to write.
void CArchive::Abort()
{
    m_nCur = m_nEnd = 0;
}
