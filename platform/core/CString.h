#pragma once

#include "AfxTypes.h"
#include "PlatformCoreExport.h"

#include <string>

// An 8-bit byte string with value semantics. Bytes are kept exactly as they came in: a
// name written by another program in any 8-bit code page, embedded zero bytes included,
// is read and written back unchanged. Case and white space rules look only at ASCII.
class PLATFORMCORE_API CString
{
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* data, int length);
    explicit CString(std::string bytes) : m_bytes(std::move(bytes)) {}

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    BOOL IsEmpty() const { return m_bytes.empty() ? TRUE : FALSE; }
    void Empty() { m_bytes.clear(); }

    // Stops at the first zero byte, as every C string does; GetLength() and Bytes() do not.
    operator const char*() const { return m_bytes.c_str(); }
    const char* GetString() const { return m_bytes.c_str(); }
    const std::string& Bytes() const { return m_bytes; }
    char GetAt(int index) const { return m_bytes[static_cast<size_t>(index)]; }

    CString& operator=(const char* psz);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);

    // Index of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;

    // White space as the C library classifies it in the "C" locale: space, \t \n \v \f \r.
    CString& TrimLeft();
    CString& TrimRight();
    // A-Z become a-z; every other byte stays as it is.
    CString& MakeLower();
    CString Left(int count) const;
    CString Mid(int first, int count) const;

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    friend bool operator==(const CString& a, const CString& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator==(const char* a, const CString& b) { return CString(a) == b; }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }

    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char* b) { return a += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, char b) { return a += b; }

    friend void swap(CString& a, CString& b) noexcept { a.m_bytes.swap(b.m_bytes); }

private:
    std::string m_bytes;
};
