#include "MatchWholeWord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

inline bool IsWordChar(unsigned char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

constexpr unsigned char Fold(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

// Fold() as a table, for the scan's inner loops.
struct FoldTable {
    unsigned char folded[256];
    constexpr FoldTable() : folded()
    {
        for (int ch = 0; ch < 256; ++ch)
            folded[ch] = Fold(static_cast<unsigned char>(ch));
    }
};
constexpr FoldTable kFold;

template <bool kFolding> bool SameBytes(const unsigned char* text, const unsigned char* key, int n)
{
    for (int i = 0; i < n; ++i) {
        if ((kFolding ? kFold.folded[text[i]] : text[i]) != key[i])
            return false;
    }
    return true;
}

// The first occurrence of the key (at least two bytes) at or after from: sixteen window
// starts at a time where the processor compares sixteen bytes at once (a window is a
// candidate where its first and last bytes match), then Horspool's scan, whose window moves
// by the skip of its last byte.
template <bool kFolding>
int Scan(const unsigned char* text, int length, int from, const unsigned char* key, int keyLength,
         const unsigned char* skip)
{
    const int lastStart = length - keyLength;
    int at = from;
#ifdef __SSE2__
    // Without matchCase a letter of the key (lower case) is met by both cases of it in the
    // text: setting bit 0x20 turns only A-Z into a-z among the bytes that can then match.
    const auto caseBit = [](unsigned char ch) {
        return static_cast<char>(kFolding && ch >= 'a' && ch <= 'z' ? 0x20 : 0);
    };
    const __m128i first = _mm_set1_epi8(static_cast<char>(key[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(key[keyLength - 1]));
    const __m128i firstCase = _mm_set1_epi8(caseBit(key[0]));
    const __m128i lastCase = _mm_set1_epi8(caseBit(key[keyLength - 1]));
    for (; at + 15 <= lastStart; at += 16) {
        const __m128i heads = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), firstCase);
        const __m128i tails = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + keyLength - 1)), lastCase);
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        while (candidates != 0) {
            const int offset = __builtin_ctz(candidates);
            if (SameBytes<kFolding>(text + at + offset + 1, key + 1, keyLength - 2))
                return at + offset;
            candidates &= candidates - 1;
        }
    }
#endif
    const unsigned char lastKey = key[keyLength - 1];
    while (at <= lastStart) {
        const unsigned char end = text[at + keyLength - 1];
        if ((kFolding ? kFold.folded[end] : end) == lastKey &&
            SameBytes<kFolding>(text + at, key, keyLength - 1))
            return at;
        at += skip[end];
    }
    return -1;
}

} // namespace

int MatchWholeWord(const CString& text, int start, const CString& keyword, int matchCase)
{
    return WholeWordFinder(keyword.Bytes(), matchCase != 0).Find(text.Bytes(), start);
}

WholeWordFinder::WholeWordFinder(std::string_view keyword, bool matchCase)
    : m_key(keyword), m_matchCase(matchCase)
{
    if (!matchCase) {
        for (char& ch : m_key)
            ch = static_cast<char>(Fold(static_cast<unsigned char>(ch)));
    }
    m_possessiveS = m_key == "s";
    const size_t length = m_key.size();
    const auto longest = static_cast<unsigned char>(std::min<size_t>(length, 255));
    std::fill(std::begin(m_skip), std::end(m_skip), longest);
    // Every byte of the key but the last moves the window to line it up; without matchCase
    // both cases of a letter do.
    for (size_t i = 0; i + 1 < length; ++i) {
        const auto shift = static_cast<unsigned char>(std::min<size_t>(length - 1 - i, 255));
        const auto ch = static_cast<unsigned char>(m_key[i]);
        m_skip[ch] = shift;
        if (!matchCase && ch >= 'a' && ch <= 'z')
            m_skip[ch - 'a' + 'A'] = shift;
    }
}

// The first occurrence of the key in text at or after from, or -1.
int WholeWordFinder::FindFrom(const unsigned char* text, int length, int from) const
{
    const auto* key = reinterpret_cast<const unsigned char*>(m_key.data());
    const int keyLength = static_cast<int>(m_key.size());
    if (keyLength == 0)
        return from <= length ? from : -1;
    if (keyLength == 1) {
        for (int at = from; at < length; ++at) {
            if ((m_matchCase ? text[at] : Fold(text[at])) == key[0])
                return at;
        }
        return -1;
    }
    return m_matchCase ? Scan<false>(text, length, from, key, keyLength, m_skip)
                       : Scan<true>(text, length, from, key, keyLength, m_skip);
}

int WholeWordFinder::Find(std::string_view text, int start) const
{
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const int textLength = static_cast<int>(text.size());
    const int keyLength = static_cast<int>(m_key.size());

    while (start >= 0 && start < textLength && textLength >= keyLength) {
        const int at = FindFrom(t, textLength, start);
        if (at < 0)
            return -1;
        if (textLength == keyLength)
            return at;
        const bool startsWord = at == 0 || !IsWordChar(t[at - 1]);
        const bool endsWord = at + keyLength == textLength || !IsWordChar(t[at + keyLength]);
        const bool afterApostrophe = m_possessiveS && at > 0 && t[at - 1] == '\'';
        if (startsWord && endsWord && !afterApostrophe)
            return at;
        start = at + keyLength;
    }
    return -1;
}
