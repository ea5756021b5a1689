#include "WordStartMatch.h"

#include "CString.h"
#include "ShownText.h"
#include "UnicodeText.h"

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

bool IsAsciiWordChar(unsigned char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

constexpr std::uintptr_t kPageBytes = 4096;

// A mask of the lowest `count` bits, for count 0 to 16.
unsigned LowBits(size_t count)
{
    return (1u << count) - 1;
}

#ifdef __SSE2__
// Sixteen bytes from `at`. The last block of a text is read whole where it lies within one
// page, past the text's end: that cannot fault, but the address and thread sanitizers
// would take it for a read of memory the text does not own.
__attribute__((no_sanitize("address", "thread"))) __m128i SixteenBytes(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
#endif

unsigned char FoldedAscii(unsigned char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

using unicode::Decoded;
using unicode::Folded;
using unicode::IsLetterOrDigit;

} // namespace

WordStartFinder::WordStartFinder(std::string_view typedWord, bool matchCase)
    : m_matchCase(matchCase)
{
    m_key = Decoded(typedWord);
    if (!matchCase)
        std::transform(m_key.begin(), m_key.end(), m_key.begin(), Folded);
    m_anywhere = m_key.empty() || !IsLetterOrDigit(m_key.front());
    m_asciiKey = std::all_of(m_key.begin(), m_key.end(), [](char32_t ch) { return ch < 0x80; });
    if (m_asciiKey)
        m_ascii.assign(m_key.begin(), m_key.end());
}

bool WordStartFinder::FoundIn(std::string_view text) const
{
    if (m_key.empty())
        return true;
    if (m_asciiKey) {
        const Scan scan = ScanAscii(text);
        if (scan != Scan::notAscii)
            return scan == Scan::found;
    } else if (HasOnlyAscii(text)) {
        return false; // plain ASCII folds to plain ASCII: a word beyond it cannot be there
    }
    std::u32string shown = Decoded(ShownAsUtf8(CString(std::string(text))).Bytes());
    if (!m_matchCase)
        std::transform(shown.begin(), shown.end(), shown.begin(), Folded);
    return FoundInShown(shown);
}

WordStartFinder::Scan WordStartFinder::ScanAscii(std::string_view text) const
{
    // A word found among plain ASCII bytes is found in the text as shown too: those bytes,
    // the one before and their folding are the same there. An answer of "absent" needs every
    // byte to be plain ASCII, as a letter beyond it may fold to one (the Kelvin sign to k).
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size(), keyLength = m_ascii.size();
    const auto restIsAscii = [&](size_t from) {
        return std::all_of(bytes + from, bytes + length, [](unsigned char ch) { return ch < 0x80; })
                   ? Scan::absent
                   : Scan::notAscii;
    };
    if (keyLength > length)
        return restIsAscii(0);
    // A letter is looked for in either case at once: with bit 5 set, 'S' reads as 's'.
    const auto caseBitOf = [&](unsigned char ch) {
        return static_cast<unsigned char>(ch >= 'a' && ch <= 'z' && !m_matchCase ? 0x20 : 0);
    };
    const auto first = static_cast<unsigned char>(m_ascii[0]);
    const unsigned char caseBit = caseBitOf(first);
    const auto isCandidate = [&](size_t at) {
        if (!m_anywhere && at > 0 && IsAsciiWordChar(bytes[at - 1]))
            return false;
        for (size_t k = 0; k < keyLength; ++k) {
            const unsigned char ch = m_matchCase ? bytes[at + k] : FoldedAscii(bytes[at + k]);
            if (ch != static_cast<unsigned char>(m_ascii[k]))
                return false;
        }
        return true;
    };
    const size_t last = length - keyLength; // the last place the word may start
    size_t at = 0;
#ifdef __SSE2__
    // Sixteen places at a time: each must hold the first letter with the second after it
    // (a key of one letter is its own second), in a block of plain ASCII.
    const size_t secondAt = keyLength > 1 ? 1 : 0;
    const auto second = static_cast<unsigned char>(m_ascii[secondAt]);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(first));
    const __m128i bit = _mm_set1_epi8(static_cast<char>(caseBit));
    const __m128i wantedNext = _mm_set1_epi8(static_cast<char>(second));
    const __m128i bitNext = _mm_set1_epi8(static_cast<char>(caseBitOf(second)));
    // The places from `at` on, as many as `places` (at most 16): whether the word is found
    // there, absent, or the block's bytes of the text (`inText` of them) go beyond ASCII.
    const auto scanBlock = [&](size_t places, size_t inText) {
        const __m128i block = SixteenBytes(bytes + at);
        const __m128i next = SixteenBytes(bytes + at + secondAt);
        if (_mm_movemask_epi8(block) & LowBits(inText))
            return Scan::notAscii;
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(block, bit), wanted),
                                      _mm_cmpeq_epi8(_mm_or_si128(next, bitNext), wantedNext)))) &
                    LowBits(places);
        for (; hits; hits &= hits - 1) {
            if (isCandidate(at + static_cast<size_t>(__builtin_ctz(hits))))
                return Scan::found;
        }
        return Scan::absent;
    };
    for (; at + 16 <= last + 1; at += 16) {
        if (const Scan scan = scanBlock(16, 16); scan != Scan::absent)
            return scan;
    }
    // The last few places (all of them in a short name) in one more block, where its bytes
    // lie in the page of the first: bytes past the text's end are read, but not used, and
    // cannot fault.
    if (at <= last && (reinterpret_cast<std::uintptr_t>(bytes + at) & (kPageBytes - 1)) <=
                          kPageBytes - 16 - secondAt) {
        const size_t inText = length - at;
        if (const Scan scan = scanBlock(last - at + 1, std::min<size_t>(inText, 16));
            scan != Scan::absent || inText <= 16)
            return scan;
        return restIsAscii(at + 16);
    }
#endif
    for (; at <= last; ++at) {
        if (bytes[at] >= 0x80)
            return Scan::notAscii;
        if ((bytes[at] | caseBit) == first && isCandidate(at))
            return Scan::found;
    }
    return restIsAscii(at);
}

bool WordStartFinder::FoundInShown(std::u32string_view text) const
{
    if (m_key.size() > text.size())
        return false;
    for (size_t at = 0; at + m_key.size() <= text.size(); ++at) {
        if (text[at] != m_key.front())
            continue;
        if (!m_anywhere && at > 0 && IsLetterOrDigit(text[at - 1]))
            continue;
        if (text.substr(at, m_key.size()) == m_key)
            return true;
    }
    return false;
}
