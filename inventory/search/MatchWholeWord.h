#pragma once

#include "CString.h"

#include <string>
#include <string_view>

// The position of the first occurrence of keyword in text, at or after start, that stands
// as a whole word; -1 when there is none. Word characters are 0-9, A-Z and a-z only;
// every other byte separates words. A lone "s" right after an apostrophe (a possessive)
// does not count. Without matchCase the letters A-Z and a-z compare equal. A rejected
// occurrence makes the search go on just past it. Positions count bytes.
int MatchWholeWord(const CString& text, int start, const CString& keyword, int matchCase);

// MatchWholeWord for one keyword over many texts: what the search needs of the keyword is
// worked out once, so that each text is scanned skipping ahead (Horspool's way) rather than
// byte by byte.
class WholeWordFinder
{
public:
    WholeWordFinder(std::string_view keyword, bool matchCase);
    // As MatchWholeWord(text, start, keyword, matchCase).
    int Find(std::string_view text, int start = 0) const;

private:
    int FindFrom(const unsigned char* text, int length, int from) const;

    std::string m_key; // folded to lower case without matchCase
    bool m_matchCase;
    bool m_possessiveS;
    unsigned char m_skip[256]; // how far the window moves for its last byte
};
