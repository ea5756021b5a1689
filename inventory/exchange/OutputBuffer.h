#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace exchange
{

// Collects what a writer puts out and hands it to the stream a mebibyte at a time: a
// full-scale export makes a few hundred writes instead of millions of small ones.
class OutputBuffer
{
public:
    explicit OutputBuffer(std::ostream& out) : m_out(out) { m_bytes.reserve(kChunk + 4096); }
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    OutputBuffer& operator<<(std::string_view text)
    {
        m_bytes.append(text);
        if (m_bytes.size() >= kChunk)
            Flush();
        return *this;
    }
    OutputBuffer& operator<<(char ch)
    {
        m_bytes.push_back(ch);
        return *this;
    }
    void Flush()
    {
        m_out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        m_bytes.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    std::ostream& m_out;
    std::string m_bytes;
};

} // namespace exchange
