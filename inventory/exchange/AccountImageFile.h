#pragma once

#include "CFile.h"

#include <cstddef>
#include <cstdint>

namespace exchange
{

// An account's record in the data file's layout, written once into memory of its own and
// read once from its start, as an import builds each account from what it read: the pages
// the reading has passed go back to the system as it goes, so that the record of a large
// account and the account made from it stand together only a few mebibytes at a time. A
// small record takes the heap's memory, which the records before it gave back warm.
// Writing past the room made for it throws std::bad_alloc.
class AccountImageFile : public CFile
{
public:
    explicit AccountImageFile(std::size_t bytes);
    ~AccountImageFile() override;

    // From the first byte written, once: what was read is gone.
    UINT Read(void* buffer, UINT count) override;
    // After the bytes written before.
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    std::uint64_t GetLength() const override { return m_written; }
    // Where the reading is.
    std::uint64_t GetPosition() const override { return m_read; }

private:
    // Pages are taken and given back a mebibyte at a time, not at every write and read.
    static constexpr std::size_t kStepBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMappedFrom = 16 * kStepBytes;

    bool m_mapped; // pages of its own, given back as they are read
    char* m_bytes;
    std::size_t m_room;
    std::size_t m_written = 0, m_read = 0;
    std::size_t m_taken = 0, m_givenBack = 0; // pages taken for writing, given back after reading
};

} // namespace exchange
