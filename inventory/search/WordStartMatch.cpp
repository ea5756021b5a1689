#include "WordStartMatch.h"

#include "CString.h"
#include "ShownText.h"

#include <algorithm>
#include <locale.h>
#include <wctype.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// The C library's Unicode tables, whatever locale the program runs in.
locale_t UnicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

bool IsAsciiWordChar(unsigned char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

unsigned char FoldedAscii(unsigned char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

bool IsWordChar(char32_t ch)
{
    if (ch < 0x80)
        return IsAsciiWordChar(static_cast<unsigned char>(ch));
    const locale_t locale = UnicodeLocale();
    return locale ? iswalnum_l(static_cast<wint_t>(ch), locale) != 0 : true;
}

// One case for every letter: to upper and back to lower, so that "ς" and "σ" are one
// letter as their capital is.
char32_t Folded(char32_t ch)
{
    if (ch < 0x80)
        return FoldedAscii(static_cast<unsigned char>(ch));
    const locale_t locale = UnicodeLocale();
    if (!locale)
        return ch;
    return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(ch), locale), locale));
}

// Valid UTF-8 (texts as shown always are) as code points.
std::u32string Decoded(std::string_view utf8)
{
    std::u32string points;
    points.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<size_t>(k) < utf8.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

} // namespace

WordStartFinder::WordStartFinder(std::string_view typedWord, bool matchCase)
    : m_matchCase(matchCase)
{
    m_key = Decoded(typedWord);
    if (!matchCase)
        std::transform(m_key.begin(), m_key.end(), m_key.begin(), Folded);
    m_anywhere = m_key.empty() || !IsWordChar(m_key.front());
    m_asciiKey = std::all_of(m_key.begin(), m_key.end(), [](char32_t ch) { return ch < 0x80; });
    if (m_asciiKey)
        m_ascii.assign(m_key.begin(), m_key.end());
}

bool WordStartFinder::FoundIn(std::string_view text) const
{
    if (m_key.empty())
        return true;
    if (HasOnlyAscii(text))
        // Plain ASCII folds to plain ASCII: a word beyond it cannot be there.
        return m_asciiKey && FoundInAscii(text);
    std::u32string shown = Decoded(ShownAsUtf8(CString(std::string(text))).Bytes());
    if (!m_matchCase)
        std::transform(shown.begin(), shown.end(), shown.begin(), Folded);
    return FoundInShown(shown);
}

bool WordStartFinder::FoundInAscii(std::string_view text) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size(), keyLength = m_ascii.size();
    if (keyLength > length)
        return false;
    const auto first = static_cast<unsigned char>(m_ascii.front());
    // A letter is looked for in either case at once: with bit 5 set, 'S' reads as 's'.
    const bool letter = first >= 'a' && first <= 'z' && !m_matchCase;
    const unsigned char caseBit = letter ? 0x20 : 0;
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
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(first));
    const __m128i bit = _mm_set1_epi8(static_cast<char>(caseBit));
    for (; at + 16 <= last + 1; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, bit), wanted)));
        while (hits) {
            if (isCandidate(at + static_cast<size_t>(__builtin_ctz(hits))))
                return true;
            hits &= hits - 1;
        }
    }
#endif
    for (; at <= last; ++at) {
        if ((bytes[at] | caseBit) == first && isCandidate(at))
            return true;
    }
    return false;
}

bool WordStartFinder::FoundInShown(std::u32string_view text) const
{
    if (m_key.size() > text.size())
        return false;
    for (size_t at = 0; at + m_key.size() <= text.size(); ++at) {
        if (text[at] != m_key.front())
            continue;
        if (!m_anywhere && at > 0 && IsWordChar(text[at - 1]))
            continue;
        if (text.substr(at, m_key.size()) == m_key)
            return true;
    }
    return false;
}
