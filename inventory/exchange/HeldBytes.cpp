#include "HeldBytes.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace exchange
{

HeldBytes::Chunk& HeldBytes::NextChunk(std::size_t bytes)
{
    const auto next = m_chunks.begin() + static_cast<std::ptrdiff_t>(m_holding);
    if (next == m_chunks.end() || next->size < bytes) {
        const std::size_t size = std::max(bytes, kChunkBytes);
        m_chunks.insert(next, Chunk{std::unique_ptr<char[]>(new char[size]), size, 0});
    }
    return m_chunks[m_holding++];
}

char* HeldBytes::EmptyChunk(std::size_t* size)
{
    Chunk& chunk = NextChunk(kChunkBytes);
    *size = chunk.size;
    return chunk.bytes.get();
}

void HeldBytes::FilledChunk(char* chunk, std::size_t used)
{
    if (m_holding == 0 || chunk != m_chunks[m_holding - 1].bytes.get())
        return;
    m_chunks[m_holding - 1].used = used;
    if (used == 0)
        --m_holding;
}

void HeldBytes::Clear()
{
    for (std::size_t i = 0; i < m_holding; ++i)
        m_chunks[i].used = 0;
    m_holding = 0;
}

bool HeldBytes::SendTo(std::ostream& out) const
{
    for (std::size_t i = 0; i < m_holding; ++i)
        out.write(m_chunks[i].bytes.get(), static_cast<std::streamsize>(m_chunks[i].used));
    return static_cast<bool>(out);
}

std::streamsize HeldBytes::xsputn(const char* bytes, std::streamsize count)
{
    const auto wanted = static_cast<std::size_t>(count);
    Chunk* last = m_holding > 0 ? &m_chunks[m_holding - 1] : nullptr;
    if (!last || last->size - last->used < wanted)
        last = &NextChunk(wanted);
    std::memcpy(last->bytes.get() + last->used, bytes, wanted);
    last->used += wanted;
    return count;
}

HeldBytes::int_type HeldBytes::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    xsputn(&byte, 1);
    return ch;
}

} // namespace exchange
