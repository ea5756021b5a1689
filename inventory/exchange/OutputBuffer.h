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
    static constexpr std::size_t kMebibyte = 1 << 20;

    explicit OutputBuffer(std::ostream& out, std::size_t size = kMebibyte)
        : m_out(out), m_bytes(new char[size]), m_size(size)
    {
    }
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    OutputBuffer& operator<<(std::string_view text)
    {
        if (text.size() > m_size - m_used) {
            Flush();
            if (text.size() > m_size) { // a text larger than the buffer goes out as it is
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
        if (m_used == m_size)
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
    std::ostream& m_out;
    std::unique_ptr<char[]> m_bytes;
    const std::size_t m_size;
    std::size_t m_used = 0;
};

} // namespace exchange
