#include "HeldOutput.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace cli
{

char* HeldOutput::EmptyChunk(std::size_t* size)
{
    m_lent.reset(new char[kChunkBytes]);
    *size = kChunkBytes;
    return m_lent.get();
}

void HeldOutput::FilledChunk(char* chunk, std::size_t used)
{
    if (chunk != m_lent.get())
        return;
    if (used == 0) {
        m_lent.reset();
        return;
    }
    m_held.push_back({std::move(m_lent), used, kChunkBytes});
}

void HeldOutput::Clear()
{
    m_held.clear();
}

bool HeldOutput::SendTo(std::ostream& out) const
{
    for (const Chunk& chunk : m_held)
        out.write(chunk.bytes.get(), static_cast<std::streamsize>(chunk.used));
    out.flush();
    return static_cast<bool>(out);
}

std::streamsize HeldOutput::xsputn(const char* bytes, std::streamsize count)
{
    const auto wanted = static_cast<std::size_t>(count);
    if (m_held.empty() || m_held.back().size - m_held.back().used < wanted) {
        const std::size_t size = std::max(wanted, kChunkBytes);
        m_held.push_back({std::unique_ptr<char[]>(new char[size]), 0, size});
    }
    Chunk& last = m_held.back();
    std::memcpy(last.bytes.get() + last.used, bytes, wanted);
    last.used += wanted;
    return count;
}

HeldOutput::int_type HeldOutput::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    xsputn(&byte, 1);
    return ch;
}

} // namespace cli
