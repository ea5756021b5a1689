#pragma once

#include "CString.h"

#include <string_view>

// The position of the first occurrence of keyword in text, at or after start, that stands
// as a whole word; -1 when there is none. Word characters are 0-9, A-Z and a-z only;
// every other byte separates words. A lone "s" right after an apostrophe (a possessive)
// does not count. Without matchCase the letters A-Z and a-z compare equal. A rejected
// occurrence makes the search go on just past it. Positions count bytes.
int MatchWholeWord(const CString& text, int start, const CString& keyword, int matchCase);
int MatchWholeWord(std::string_view text, int start, std::string_view keyword, int matchCase);
