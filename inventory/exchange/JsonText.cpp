/*
 * Puts a byte string out as one JSON value in one of three forms. Text that is plain to its end
 * goes out whole between quotes. Otherwise, if bytes of 0x80 or above follow the plain start, the
 * text must pass a UTF-8 check, and failing it turns the whole value into an object of hex digits.
 * What passes is written as unchanged runs with escapes between them.
 */
#include "JsonText.h"

#include "JsonPlainBytes.h"
#include "OutputBuffer.h"
#include "ShownText.h"

#include <algorithm>

namespace exchange
{

namespace
{

// The escapes a JSON library writes: the short ones where JSON has them, \u00xx for the other
// control characters.
void PutEscaped(OutputBuffer& out, unsigned char byte)
{
    switch (byte) {
    case '"':
        out << "\\\"";
        return;
    case '\\':
        out << "\\\\";
        return;
    case '\b':
        out << "\\b";
        return;
    case '\f':
        out << "\\f";
        return;
    case '\n':
        out << "\\n";
        return;
    case '\r':
        out << "\\r";
        return;
    case '\t':
        out << "\\t";
        return;
    }
    static const char kDigits[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'u', '0', '0', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    out << std::string_view(escaped, sizeof escaped);
}

void PutHex(OutputBuffer& out, std::string_view bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    out << "{\"hex\":\"";
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        out << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
    out << "\"}";
}

} // namespace

void PutJsonText(OutputBuffer& out, std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t at = PlainJsonPrefix(bytes.data(), bytes.size());
    if (at == bytes.size()) {
        out << '"' << bytes << '"';
        return;
    }
    // Pure ASCII is valid UTF-8 already, so only higher bytes cost the check and its string copy.
    const bool beyondAscii =
        std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
    if (beyondAscii && !IsUtf8(std::string(bytes))) {
        PutHex(out, bytes);
        return;
    }
    out << '"';
    size_t run = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = data[i];
        if (byte >= 0x80 || IsPlainJsonByte(byte))
            continue;
        out << bytes.substr(run, i - run);
        PutEscaped(out, byte);
        // For a"b the quote at 1 sends out a and its escape, run becomes 2, and the tail writes b.
        run = i + 1;
    }
    out << bytes.substr(run) << '"';
}

} // namespace exchange
