// All Items' filter word: found at the start of a word, every letter in any case, in texts
// stored as UTF-8 or in the 8-bit code page.

#include "WordStartMatch.h"

#include <gtest/gtest.h>

TEST(WordStartFinder, FindsTheWordAtAWordsStartInAnyCaseAndEncoding)
{
    struct Case {
        const char* typed;
        bool matchCase;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"swo", false, "Long Sword", true},
        {"sword", false, "Long Sword", true},
        {"ord", false, "Long Sword", false},    // inside a word
        {"long sw", false, "Long Sword", true}, // what the word holds is compared whole
        {"sword", false, "Long Swor", false},   // the text ends first
        {"Swo", true, "Long Sword", true},
        {"swo", true, "Long Sword", false},
        {"x", false, "a-x", true}, // after a separator
        {"x", false, "ax", false},
        {"-x", false, "a-x", true}, // a word that starts with no letter
        {"9", false, "Gem 9", true},
        // Long ASCII texts, scanned sixteen bytes at a time: a hit in every place.
        {"gem", false, "................................................. GEM", true},
        {"gem", false, "...............Gem", true},
        {"gem", false, "................xgem gex gem", true},
        {"gem", false, "................xgem gex ge", false},
        // Every letter, UTF-8 and the 8-bit code page alike.
        {"\xC3\xA9p\xC3\xA9\x65", false, "\xC3\x89P\xC3\x89\x45 LOURDE", true}, // épée / ÉPÉE
        {"\xC3\xA9p\xC3\xA9\x65", false, "\xC9P\xC9\x45 LOURDE", true},         // 8-bit ÉPÉE
        {"lou", false, "\xC9P\xC9\x45 LOURDE", true},
        {"\xC3\xA9p", true, "\xC3\x89P\xC3\x89\x45", false},  // Match case
        {"p\xC3\xA9", false, "\xC3\x89P\xC3\x89\x45", false}, // é is a letter
        {"\xCF\x83\xCE\xBF\xCF\x86", false, "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3",
         true}, // σοφ / ΣΟΦΟΣ
        {"\xD0\xBC\xD0\xB5\xD1\x87", false, "\xD0\x9C\xD0\x95\xD0\xA7", true}, // меч / МЕЧ
        {"epee", false, "\xC3\x89P\xC3\x89\x45", false},                       // no accent folding
        {"\xC3\xA9p\xC3\xA9\x65", false, "Sword", false},
        // A byte beyond ASCII anywhere, even past the places the word could start, may be a
        // letter before it or one that folds to the word's last (the Kelvin sign to k).
        {"sw", false, "x\xC3\xA9sword", false},
        {"k", false, "a \xE2\x84\xAA", true},
        {"k", false, "...................... \xE2\x84\xAA", true},
        {"abcdefghijklmnopqrstk", false, "x abcdefghijklmnopqrst\xE2\x84\xAA", true},
    };
    for (const Case& c : cases) {
        const WordStartFinder finder(c.typed, c.matchCase);
        EXPECT_EQ(finder.FoundIn(c.text), c.found)
            << '"' << c.typed << "\" in \"" << c.text << "\" case " << c.matchCase;
    }
}
