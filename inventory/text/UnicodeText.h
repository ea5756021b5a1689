#pragma once

#include <string>
#include <string_view>

// Letters of every script as the C library's Unicode tables know them, whatever locale the
// program runs in: what All Items' filter and the rule of names both fold by.
namespace unicode
{

// One case for every letter: to upper and back to lower, so that "ς" and "σ" are one
// letter as their capital is. Plain ASCII folds A-Z to a-z and nothing else.
char32_t Folded(char32_t ch);
// A letter or digit of any script.
bool IsLetterOrDigit(char32_t ch);

// Valid UTF-8 (texts as shown always are) as code points, and back.
std::u32string Decoded(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t point);

} // namespace unicode
