#pragma once

#include "CString.h"
#include "PlatformCoreExport.h"

// Name comparison of the multibyte code page. The letters A-Z and a-z compare equal
// regardless of case; every other byte compares as itself (unsigned), so a UTF-8 or
// double-byte character is compared whole and never folded half-way. The whole byte
// length takes part: a zero byte inside a name is a byte like any other.
// The result is negative, zero or positive, like strcmp.
PLATFORMCORE_API int CompareNoCase(const CString& a, const CString& b);
PLATFORMCORE_API int CompareExact(const CString& a, const CString& b);
