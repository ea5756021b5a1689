/*
 * Builds, copies and frees the run of bytes behind a name and description. The flags in the two
 * lengths decide how: a block's text is counted through textblocks, constant data is left alone,
 * and other bytes are a heap array owned by one object.
 */
#include "ItemText.h"

#include "TextBlocks.h"

#include <cstring>
#include <new>

ItemText::ItemText(std::string_view name, std::string_view desc)
    : m_bytes(nullptr), m_nameLength(0), m_descLength(0)
{
    // A length above 0x7FFFFFFF would set the top bit and be read as a flag.
    if (name.size() > ~kFlag || desc.size() > ~kFlag)
        throw std::bad_alloc();
    const std::size_t total = name.size() + desc.size();
    if (total == 0)
        return;
    char* bytes = new char[total];
    std::memcpy(bytes, name.data(), name.size());
    std::memcpy(bytes + name.size(), desc.data(), desc.size());
    m_bytes = bytes;
    m_nameLength = static_cast<std::uint32_t>(name.size());
    m_descLength = static_cast<std::uint32_t>(desc.size());
}

ItemText::ItemText(std::string_view name, std::uint32_t descLength, char** descRoom)
    : m_bytes(nullptr), m_nameLength(0), m_descLength(0)
{
    if (name.size() > ~kFlag || descLength > ~kFlag)
        throw std::bad_alloc();
    // With both lengths zero the caller still gets a valid address to read zero bytes into.
    static char nothing;
    *descRoom = &nothing;
    const std::size_t total = name.size() + descLength;
    if (total == 0)
        return;
    char* bytes = new char[total];
    std::memcpy(bytes, name.data(), name.size());
    *descRoom = bytes + name.size();
    m_bytes = bytes;
    m_nameLength = static_cast<std::uint32_t>(name.size());
    m_descLength = descLength;
}

ItemText::ItemText(const ItemText& other)
    : m_bytes(other.m_bytes), m_nameLength(other.m_nameLength), m_descLength(other.m_descLength)
{
    if (other.InBlock()) {
        textblocks::Share(m_bytes);
    } else if (!other.Constant() && m_bytes) {
        // Should new throw, no destructor runs for this half-built copy, so the other's bytes,
        // still pointed to here, are not freed.
        const std::size_t total = std::size_t{NameLength()} + DescLength();
        char* bytes = new char[total];
        std::memcpy(bytes, other.m_bytes, total);
        m_bytes = bytes;
    }
}

ItemText::~ItemText()
{
    if (InBlock())
        textblocks::Release(m_bytes);
    else if (!Constant())
        delete[] m_bytes;
}
