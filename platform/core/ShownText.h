#pragma once

#include "CString.h"
#include "PlatformCoreExport.h"

#include <string>
#include <string_view>

// Names and descriptions are bytes. Text that is valid UTF-8 is shown as such; any other
// bytes come from an 8-bit code page and are shown as Windows-1252, so that no byte is
// ever lost or replaced on the way to a screen, a terminal or an exported file.

PLATFORMCORE_API bool HasOnlyAscii(const CString& bytes);
// The same for bytes read where they lie.
PLATFORMCORE_API bool HasOnlyAscii(std::string_view bytes);
// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
PLATFORMCORE_API bool IsUtf8(const std::string& bytes);
// Windows-1252 bytes as UTF-8; the five bytes it leaves unassigned stand for the C1
// control of the same value.
PLATFORMCORE_API std::string Cp1252ToUtf8(const std::string& bytes);

// The bytes as shown, in UTF-8: UTF-8 stays as it is, 8-bit text is converted. A text
// composed of several names takes each name through this first, so that one 8-bit name
// does not turn the whole text to Windows-1252.
PLATFORMCORE_API CString ShownAsUtf8(const CString& bytes);
