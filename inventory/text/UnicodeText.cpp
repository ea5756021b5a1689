/*
 * Case-folds, classifies and converts Unicode code points. Folding and the letter test settle
 * ASCII by plain range checks and ask the C library's wide-character tables about the rest through
 * one shared locale object, so the program's current locale plays no part. Decoding and encoding
 * are bit arithmetic alone.
 */
#include "UnicodeText.h"

#include <locale.h>
#include <wctype.h>

namespace unicode
{

namespace
{

locale_t UnicodeLocale()
{
    // Made on first use and kept until the process ends; a failed attempt is kept too, as a null
    // locale that both callers check for.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

char32_t Folded(char32_t ch)
{
    if (ch < 0x80)
        return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
    const locale_t locale = UnicodeLocale();
    if (!locale)
        return ch;
    return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(ch), locale), locale));
}

bool IsLetterOrDigit(char32_t ch)
{
    if (ch < 0x80)
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    const locale_t locale = UnicodeLocale();
    // Without the locale, a code point past ASCII counts as a letter or digit, while Folded
    // returns it unchanged.
    return locale ? iswalnum_l(static_cast<wint_t>(ch), locale) != 0 : true;
}

std::u32string Decoded(std::string_view utf8)
{
    std::u32string points;
    points.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte: for C3 A9, 0xC3 & 0x1F is 3, and (3
        // << 6) | 0x29 gives U+00E9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<size_t>(k) < utf8.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

void AppendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace unicode
