#include "ShownText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{

// Indexed by byte minus 0x80, for bytes 0x80 to 0x9F; the other byte values equal their code
// points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Handles code points up to 0xFFFF, enough for single bytes and the table's entries. 0xE9 becomes
// C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsAsciiBytes(std::string_view bytes)
{
    // Eight bytes at a time: every text of an export or a search comes through here.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t at = 0;
    std::uint64_t high = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        high |= word;
    }
    for (; at < bytes.size(); ++at)
        high |= static_cast<unsigned char>(bytes[at]);
    return (high & kHighBits) == 0;
}

} // namespace

bool HasOnlyAscii(const CString& bytes)
{
    return IsAsciiBytes(bytes.Bytes());
}

bool HasOnlyAscii(std::string_view bytes)
{
    return IsAsciiBytes(bytes);
}

bool IsUtf8(const std::string& bytes)
{
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        std::uint32_t codePoint = 0;
        // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the inner loop so that a sequence cut off at the end is refused without
        // reading beyond the string.
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, an overlong form, and ED A0 80 to 0xD800, a surrogate; both have
        // well-formed bytes, so only the value reveals them.
        if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            return false;
        if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))
            return false;
        i += length;
    }
    return true;
}

std::string Cp1252ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        if (byte >= 0x80 && byte < 0xA0)
            AppendUtf8(out, kCp1252High[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

CString ShownAsUtf8(const CString& bytes)
{
    const std::string& raw = bytes.Bytes();
    // UTF-8 has to be tested first, since the conversion accepts any bytes. A lone E9 fails the
    // test and is converted, while C3 A9 passes and stays one character even if it was meant as
    // two Windows-1252 ones.
    if (IsAsciiBytes(raw) || IsUtf8(raw))
        return bytes;
    return CString(Cp1252ToUtf8(raw));
}
