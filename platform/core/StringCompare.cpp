/*
 * Both comparisons share one byte loop and differ only in the fold applied to each byte first.
 */
#include "StringCompare.h"

#include <algorithm>

namespace
{

unsigned char FoldAsciiCase(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

template <typename Fold> int CompareBytes(const std::string& a, const std::string& b, Fold fold)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // The unsigned cast keeps bytes from 0x80 up sorting after ASCII even where char is
        // signed.
        const int ca = fold(static_cast<unsigned char>(a[i]));
        const int cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    if (a.size() == b.size())
        return 0;
    // When the common bytes match, the shorter text sorts first: "ab" against "abc" gives -1.
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int CompareNoCase(const CString& a, const CString& b)
{
    return CompareBytes(a.Bytes(), b.Bytes(), FoldAsciiCase);
}

int CompareExact(const CString& a, const CString& b)
{
    return CompareBytes(a.Bytes(), b.Bytes(), [](unsigned char ch) { return ch; });
}
