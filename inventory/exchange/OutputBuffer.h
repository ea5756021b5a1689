#pragma once

#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace exchange
{

// Collects what a writer puts out and hands it to the stream a mebibyte at a time: a
// full-scale export makes a few hundred writes instead of millions of small ones.
class OutputBuffer
{
public:
    explicit OutputBuffer(std::ostream& out) : m_out(out), m_bytes(new char[kSize]) {}
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    OutputBuffer& operator<<(std::string_view text)
    {
        if (text.size() > kSize - m_used) {
            Flush();
            if (text.size() > kSize) { // a text larger than the buffer goes out as it is
                m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
                return *this;
            }
        }
        std::memcpy(m_bytes.get() + m_used, text.data(), text.size());
        m_used += text.size();
        return *this;
    }
    OutputBuffer& operator<<(char ch)
    {
        if (m_used == kSize)
            Flush();
        m_bytes[m_used++] = ch;
        return *this;
    }
    void Flush()
    {
        m_out.write(m_bytes.get(), static_cast<std::streamsize>(m_used));
        m_used = 0;
    }

private:
    static constexpr std::size_t kSize = 1 << 20;
    std::ostream& m_out;
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_used = 0;
};

} // namespace exchange
