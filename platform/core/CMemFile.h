#pragma once

#include "CFile.h"
#include "PlatformCoreExport.h"

#include <string>
#include <utility>

// A file held in memory, as the framework's CMemFile: writes grow it, reads take from the
// position, nothing touches a disk. For records written through an archive and read back
// in the same process. Write throws std::bad_alloc when memory runs out.
class PLATFORMCORE_API CMemFile : public CFile
{
public:
    CMemFile() = default;
    // Room for that many bytes from the start, so that writing them moves nothing.
    explicit CMemFile(std::size_t reserved) { m_bytes.reserve(reserved); }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    // Lets the bytes go.
    void Close() override;
    void Abort() override;
    std::uint64_t GetLength() const override { return m_bytes.size(); }
    std::uint64_t GetPosition() const override { return m_position; }

    void SeekToBegin() { m_position = 0; }
    // The bytes written, handed over; the file is empty afterwards.
    std::string TakeBytes()
    {
        m_position = 0;
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};
