#pragma once

#include "ChunkSink.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace exchange
{

// Collects what a writer puts out and hands it to the stream a mebibyte at a time: a
// full-scale export makes a few hundred writes instead of millions of small ones. Over a
// stream whose buffer is a ChunkSink it fills the sink's chunks instead of a buffer of its
// own.
class OutputBuffer
{
public:
    static constexpr std::size_t kMebibyte = 1 << 20;

    explicit OutputBuffer(std::ostream& out, std::size_t size = kMebibyte)
        : m_out(out), m_sink(dynamic_cast<ChunkSink*>(out.rdbuf())), m_size(size)
    {
        if (m_sink) {
            m_bytes = m_sink->EmptyChunk(&m_size);
        } else {
            m_own.reset(new char[size]);
            m_bytes = m_own.get();
        }
    }
    ~OutputBuffer() { HandOver(false); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    OutputBuffer& operator<<(std::string_view text)
    {
        if (text.size() > m_size - m_used) {
            if (text.size() > m_size) { // a text larger than the buffer goes out as it is
                // A sink's chunk goes back first, so that the stream takes the text after it.
                HandOver(false);
                m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
                if (m_sink)
                    m_bytes = m_sink->EmptyChunk(&m_size);
                return *this;
            }
            Flush();
        }
        std::memcpy(m_bytes + m_used, text.data(), text.size());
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
    void Flush() { HandOver(true); }

private:
    void HandOver(bool more)
    {
        if (!m_sink) {
            m_out.write(m_bytes, static_cast<std::streamsize>(m_used));
        } else if (m_bytes) {
            m_sink->FilledChunk(m_bytes, m_used);
            m_bytes = more ? m_sink->EmptyChunk(&m_size) : nullptr;
        }
        m_used = 0;
    }

    std::ostream& m_out;
    ChunkSink* const m_sink;
    std::unique_ptr<char[]> m_own;
    char* m_bytes = nullptr;
    std::size_t m_size;
    std::size_t m_used = 0;
};

} // namespace exchange
