#pragma once

#include <string>
#include <string_view>

// How All Items' filter finds a typed word: at the start of a word of the text, so that
// "swo" finds "Sword" (a whole word is found too). Letter case is ignored for every letter
// ("épée" finds "ÉPÉE LOURDE"), in texts stored as UTF-8 and in the 8-bit code page alike
// (read as the program shows them). Words are runs of letters and digits of any script. A
// typed word that starts with something else (a "(" or a "-") is found anywhere.
class WordStartFinder
{
public:
    // typedWord: UTF-8, as typed.
    WordStartFinder(std::string_view typedWord, bool matchCase);
    // text: a name or description as stored.
    bool FoundIn(std::string_view text) const;

private:
    enum class Scan { found, absent, notAscii };
    // The word in a text as far as it is plain ASCII; where a byte beyond ASCII could
    // change the answer, says so instead.
    Scan ScanAscii(std::string_view text) const;
    bool FoundInShown(std::u32string_view text) const;

    bool m_matchCase;
    bool m_anywhere;      // the typed word starts with no letter or digit
    bool m_asciiKey;      // the word as compared is plain ASCII
    std::string m_ascii;  // the word as compared, when it is
    std::u32string m_key; // the word as compared, folded unless matchCase
};
