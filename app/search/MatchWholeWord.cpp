/*
 * Finds a keyword in a text as a whole word by working on raw bytes. The CString overload forwards
 * to the string_view one, which asks FindFrom for one candidate after another and tests the bytes
 * on either side until one passes or the text runs out. Nothing is kept between calls.
 */
#include "MatchWholeWord.h"

#include <cstring>

namespace
{

inline bool IsWordChar(unsigned char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

inline unsigned char Fold(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

// The first occurrence of key in text at or after from, or -1. Case is folded on the fly,
// so nothing is copied or allocated.
int FindFrom(const unsigned char* text, int length, const unsigned char* key, int keyLength,
             int from, bool matchCase)
{
    // The last start at which the key still fits; negative for a key longer than the text, so
    // neither loop runs and the result is -1.
    const int last = length - keyLength;
    if (matchCase) {
        for (int at = from; at <= last; ++at) {
            // The count covers possible starts only, which keeps memcmp inside the text: with
            // length 10 and key length 3, a scan from 5 looks at bytes 5 to 7.
            const void* first = std::memchr(text + at, key[0], static_cast<size_t>(last - at + 1));
            if (!first)
                return -1;
            at = static_cast<int>(static_cast<const unsigned char*>(first) - text);
            if (std::memcmp(text + at, key, static_cast<size_t>(keyLength)) == 0)
                return at;
        }
        return -1;
    }
    const unsigned char head = Fold(key[0]);
    for (int at = from; at <= last; ++at) {
        if (Fold(text[at]) != head)
            continue;
        int i = 1;
        while (i < keyLength && Fold(text[at + i]) == Fold(key[i]))
            ++i;
        if (i == keyLength)
            return at;
    }
    return -1;
}

} // namespace

int MatchWholeWord(const CString& text, int start, const CString& keyword, int matchCase)
{
    return MatchWholeWord(std::string_view(text.Bytes()), start, std::string_view(keyword.Bytes()),
                          matchCase);
}

int MatchWholeWord(std::string_view text, int start, std::string_view keyword, int matchCase)
{
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* k = reinterpret_cast<const unsigned char*>(keyword.data());
    const int textLength = static_cast<int>(text.size());
    const int keyLength = static_cast<int>(keyword.size());
    // An apostrophe is no word character, so without this the "s" in "Bob's" would pass both
    // boundary tests.
    const bool possessiveS = keyLength == 1 && (matchCase ? k[0] == 's' : Fold(k[0]) == 's');

    while (start >= 0 && start < textLength && textLength >= keyLength) {
        const int at = FindFrom(t, textLength, k, keyLength, start, matchCase != 0);
        if (at < 0)
            return -1;
        if (textLength == keyLength)
            return at;
        const bool startsWord = at == 0 || !IsWordChar(t[at - 1]);
        // The end is tested first, so the byte after the text is not read.
        const bool endsWord = at + keyLength == textLength || !IsWordChar(t[at + keyLength]);
        const bool afterApostrophe = possessiveS && at > 0 && t[at - 1] == '\'';
        if (startsWord && endsWord && !afterApostrophe)
            return at;
        // For "art" in "cart art", the match at 1 fails because of the "c"; the search resumes at
        // 4 and returns 5.
        start = at + keyLength;
    }
    return -1;
}
