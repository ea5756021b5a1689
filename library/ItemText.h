#pragma once

#include "CArchive.h"
#include "VantryDefExport.h"

#include <cstdint>
#include <string_view>
#include <utility>

// An item's name and description in one run of bytes, the description after the name: 16
// bytes beside the texts themselves, where two strings took 64. The bytes are the item's
// own (the description right after the name), or, for the blank item, the library's
// constant data; or they lie where a load read them, in a large shared block that holds
// the data file's bytes (see TextBlocks.h) and lives as long as any text in it: there the
// description follows its length prefix, as the file holds it.
class VANTRYDEF_API ItemText
{
public:
    // The empty name and the blank description.
    ItemText() noexcept : m_bytes(" "), m_nameLength(0), m_descLength(1 | kFlag) {}
    // Copies the bytes; throws std::bad_alloc.
    ItemText(std::string_view name, std::string_view desc);
    // Copies the name and makes room for a description of descLength bytes, which the
    // caller fills at *descRoom; throws std::bad_alloc.
    ItemText(std::string_view name, std::uint32_t descLength, char** descRoom);
    // Shares a block's bytes, copies the item's own; throws std::bad_alloc.
    ItemText(const ItemText& other);
    ItemText& operator=(const ItemText&) = delete;
    ~ItemText();

    // Takes over an item's bytes where a load read them into a shared block whose holder
    // counted this text already: the name, then the description after its length prefix
    // in the form the archive writes.
    static ItemText InSharedBlock(const char* name, std::uint32_t nameLength,
                                  std::uint32_t descLength) noexcept
    {
        ItemText text;
        text.m_bytes = name;
        text.m_nameLength = nameLength | kFlag;
        text.m_descLength = descLength;
        return text;
    }

    std::string_view Name() const { return {m_bytes, NameLength()}; }
    std::string_view Desc() const
    {
        const std::uint32_t prefix = InBlock() ? CArchive::StringPrefixBytes(DescLength()) : 0;
        return {m_bytes + NameLength() + prefix, DescLength()};
    }
    bool NameIsEmpty() const { return NameLength() == 0; }

    void Swap(ItemText& other) noexcept
    {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_nameLength, other.m_nameLength);
        std::swap(m_descLength, other.m_descLength);
    }

private:
    // Lengths are at most 0x7FFFFFFF, as the data file holds them; the top bits say where
    // the bytes lie.
    static constexpr std::uint32_t kFlag = 0x80000000u;
    std::uint32_t NameLength() const { return m_nameLength & ~kFlag; }
    std::uint32_t DescLength() const { return m_descLength & ~kFlag; }
    bool InBlock() const { return (m_nameLength & kFlag) != 0; }
    bool Constant() const { return (m_descLength & kFlag) != 0; }

    const char* m_bytes;
    std::uint32_t m_nameLength; // flag: a shared block holds the bytes
    std::uint32_t m_descLength; // flag: the bytes are constant data
};
