/*
 * Implements the editing, searching and formatting of a byte string on top of std::string. Null C
 * strings act as empty text, and out-of-range positions yield -1 or an empty result instead of an
 * exception. Editing methods change the object and return it so that calls can be chained; Left
 * and Mid return new strings.
 */
#include "CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Spelled out instead of calling isspace, whose answer depends on the locale and which is
// undefined for negative char values.
bool IsCSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

} // namespace

CString::CString(const char* psz) : m_bytes(psz ? psz : "") {}

CString::CString(const char* data, int length)
    : m_bytes(data && length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string())
{
}

CString& CString::operator=(const char* psz)
{
    m_bytes.assign(psz ? psz : "");
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_bytes += other.m_bytes;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        m_bytes += psz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_bytes += ch;
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const size_t at = m_bytes.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A start equal to the length is allowed: searching "abc" for an empty string from 3 gives 3, from
// 4 gives -1.
int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t at = m_bytes.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::TrimLeft()
{
    size_t first = 0;
    while (first < m_bytes.size() && IsCSpace(m_bytes[first]))
        ++first;
    m_bytes.erase(0, first);
    return *this;
}

CString& CString::TrimRight()
{
    size_t end = m_bytes.size();
    while (end > 0 && IsCSpace(m_bytes[end - 1]))
        --end;
    m_bytes.resize(end);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& ch : m_bytes) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return *this;
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

// A negative first becomes 0 without shortening count, and substr stops at the end: on "abcdef",
// Mid(-2, 3) gives "abc" and Mid(4, 10) gives "ef".
CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count <= 0 || first >= GetLength())
        return CString();
    return CString(m_bytes.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and the second pass reads
    // the original.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        m_bytes.clear();
    } else {
        // For "%d" with 42, needed is 2, and the buffer takes 3 bytes for the closing zero, which
        // the resize drops. Writing to a separate buffer lets an argument point into this string's
        // own bytes.
        std::string out(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
        m_bytes.swap(out);
    }
    va_end(args);
}
