#include "JsonScanner.h"

namespace exchange
{

// The place is read at the moment of the throw, so a check that only peeks reports the offending
// byte itself.
void JsonScanner::Malformed(const char* what) const
{
    throw JsonStop{"malformed JSON at " + m_in.Where() + ": " + what};
}

namespace
{

// Past `wanted` at `at`, when the bytes up to `end` begin with it.
bool PassOver(const char*& at, const char* end, std::string_view wanted)
{
    if (static_cast<std::size_t>(end - at) < wanted.size() ||
        std::memcmp(at, wanted.data(), wanted.size()) != 0)
        return false;
    at += wanted.size();
    return true;
}

// "key":"text" at `at`, the text plain, passed over.
bool PassOverPlainField(const char*& at, const char* end, std::string_view key,
                        std::string_view& text)
{
    if (!PassOver(at, end, "\"") || !PassOver(at, end, key) || !PassOver(at, end, "\":\""))
        return false;
    const std::size_t plain = PlainJsonPrefix(at, static_cast<std::size_t>(end - at));
    if (plain == static_cast<std::size_t>(end - at) || at[plain] != '"')
        return false;
    text = std::string_view(at, plain);
    at += plain + 1;
    return true;
}

} // namespace

bool JsonScanner::PlainPair(std::string_view firstKey, std::string_view secondKey,
                            std::string_view& first, std::string_view& second)
{
    const std::size_t available = m_in.Available();
    const char* const start = m_in.Data();
    const char* const end = start + available;
    const char* at = start;
    if (!PassOver(at, end, "{") || !PassOverPlainField(at, end, firstKey, first) ||
        !PassOver(at, end, ",") || !PassOverPlainField(at, end, secondKey, second) ||
        !PassOver(at, end, "}"))
        return false;
    m_in.Advance(static_cast<std::size_t>(at - start));
    return true;
}

void JsonScanner::SkipSpaceRun()
{
    for (;;) {
        const std::size_t available = m_in.Available();
        if (available == 0)
            return;
        const char* bytes = m_in.Data();
        std::size_t i = 0;
        while (i < available &&
               (bytes[i] == ' ' || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\t'))
            ++i;
        m_in.Advance(i);
        if (i < available)
            return;
    }
}

void JsonScanner::Expect(char wanted, const char* what)
{
    if (Next() != static_cast<unsigned char>(wanted))
        Malformed(what);
    m_in.Next();
}

// After a comma the caller reads another element without looking for the closing bracket, so
// {"a":1,} fails where the next key's quote is expected.
bool JsonScanner::Ends(char closing, const char* what)
{
    const int after = Next();
    if (after != ',' && after != static_cast<unsigned char>(closing))
        Malformed(what);
    m_in.Next();
    return after != ',';
}

// The check comes before the bracket is passed over, so the message points at it. It also bounds
// the recursion of SkipValue: with a limit of 8, a container at depth 9 throws.
void JsonScanner::Enter(int depth)
{
    if (depth > m_deepest)
        throw JsonStop{"nested deeper than an inventory is (" + std::to_string(m_deepest) +
                       " levels) at " + m_in.Where()};
    m_in.Next(); // the opening bracket
}

// String has already dealt with plain bytes and the closing quote, so what comes here is a
// backslash, a control character or a byte from 0x80 up.
std::size_t JsonScanner::SpecialCharacter(char out[4])
{
    const int byte = m_in.Peek();
    if (byte == '\\')
        return Escape(out);
    if (byte < 0x20)
        Malformed("a control character inside a text");
    return Utf8Sequence(out);
}

std::size_t JsonScanner::Utf8Sequence(char out[4])
{
    const int lead = m_in.Peek();
    std::size_t length = 0;
    int low = 0x80, high = 0xBF; // what the second byte may be
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        Malformed("a text that is not UTF-8");
    }
    out[0] = static_cast<char>(lead);
    m_in.Next();
    // Only the second byte has a narrowed range: E2 82 AC passes, while ED A0 80 is refused
    // because A0 is above 9F. Reading byte by byte lets a sequence run across two stretches of
    // input.
    for (std::size_t i = 1; i < length; ++i) {
        const int next = m_in.Peek();
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            Malformed("a text that is not UTF-8");
        out[i] = static_cast<char>(next);
        m_in.Next();
    }
    return length;
}

unsigned JsonScanner::CodeUnit()
{
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = m_in.Peek();
        const int value = d >= '0' && d <= '9'   ? d - '0'
                          : d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                 : -1;
        if (value < 0)
            Malformed("four hexadecimal digits were expected after \\u");
        m_in.Next();
        unit = unit * 16 + static_cast<unsigned>(value);
    }
    return unit;
}

std::size_t JsonScanner::Escape(char out[4])
{
    m_in.Next(); // the backslash
    const int kind = m_in.Peek();
    m_in.Next();
    switch (kind) {
    case '"':
    case '\\':
    case '/':
        out[0] = static_cast<char>(kind);
        return 1;
    case 'b':
        out[0] = '\b';
        return 1;
    case 'f':
        out[0] = '\f';
        return 1;
    case 'n':
        out[0] = '\n';
        return 1;
    case 'r':
        out[0] = '\r';
        return 1;
    case 't':
        out[0] = '\t';
        return 1;
    case 'u':
        break;
    default:
        Malformed("an unknown escape inside a text");
    }
    unsigned code = CodeUnit();
    if (code >= 0xDC00 && code <= 0xDFFF)
        Malformed("a low surrogate without its high one");
    // A pair makes one character: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, which is
    // written below as F0 9F 98 80.
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (m_in.Peek() != '\\')
            Malformed("a high surrogate without its low one");
        m_in.Next();
        if (m_in.Peek() != 'u')
            Malformed("a high surrogate without its low one");
        m_in.Next();
        const unsigned low = CodeUnit();
        if (low < 0xDC00 || low > 0xDFFF)
            Malformed("a high surrogate without its low one");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// The whole number is checked, but only 32 bytes of it are kept, as written: 1.0 does not compare
// equal to "1".
BoundedBytes JsonScanner::Number()
{
    BoundedBytes text{32};
    const auto take = [&] {
        const char byte = static_cast<char>(m_in.Peek());
        text.Put(&byte, 1);
        m_in.Next();
    };
    const auto isDigit = [&] { return m_in.Peek() >= '0' && m_in.Peek() <= '9'; };
    const auto digits = [&] {
        if (!isDigit())
            Malformed("a digit was expected");
        while (isDigit())
            take();
    };
    if (Next() == '-')
        take();
    // A leading zero stands alone: in 012 the number ends after the 0, and the 1 is refused by
    // whoever expects a separator.
    if (m_in.Peek() == '0')
        take();
    else
        digits();
    if (m_in.Peek() == '.') {
        take();
        digits();
    }
    if (m_in.Peek() == 'e' || m_in.Peek() == 'E') {
        take();
        if (m_in.Peek() == '+' || m_in.Peek() == '-')
            take();
        digits();
    }
    return text;
}

// What follows the word is not looked at here; in truex, the x fails at the caller's next check.
void JsonScanner::Literal(const char* word)
{
    for (const char* at = word; *at; ++at) {
        if (m_in.Peek() != static_cast<unsigned char>(*at))
            Malformed("a value was expected");
        m_in.Next();
    }
}

// Skipped values are still checked in full, including the UTF-8 of their strings. Called with
// depth 4 under a limit of 8, it accepts five nested containers, at depths 4 to 8.
void JsonScanner::SkipValue(int depth)
{
    const int first = Next();
    if (first == '{') {
        Object(depth, [&](const BoundedBytes&) { SkipValue(depth + 1); });
    } else if (first == '[') {
        List(depth, [&] { SkipValue(depth + 1); });
    } else if (first == '"') {
        DiscardBytes nothing;
        String(nothing);
    } else if (first == 't') {
        Literal("true");
    } else if (first == 'f') {
        Literal("false");
    } else if (first == 'n') {
        Literal("null");
    } else if (StartsNumber(first)) {
        Number();
    } else {
        Malformed("a value was expected");
    }
}

} // namespace exchange
