#pragma once

#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Bytes that stand for themselves inside a JSON string, both ways: anything but control
// characters, the quote, the backslash and bytes beyond ASCII (kept only where the text is
// UTF-8, so looked at one by one).
namespace exchange
{

constexpr bool IsPlainJsonByte(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// How many bytes from the start are plain: sixteen at a time where the processor compares
// sixteen bytes at once.
inline std::size_t PlainJsonPrefix(const char* data, std::size_t length)
{
    std::size_t at = 0;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; at + 16 <= length; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        // As signed bytes, those beyond ASCII are negative: below the space, like controls.
        const __m128i needed = _mm_or_si128(
            _mm_cmplt_epi8(chunk, space),
            _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        if (const int mask = _mm_movemask_epi8(needed))
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (at < length && IsPlainJsonByte(static_cast<unsigned char>(data[at])))
        ++at;
    return at;
}

} // namespace exchange
