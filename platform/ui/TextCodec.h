#pragma once

#include "CString.h"

#include <QString>

// Names and descriptions are bytes. Text that is valid UTF-8 is shown as such; any other
// bytes come from an 8-bit code page and are shown as Windows-1252, so that no byte is
// ever lost or replaced on the way to the screen.
QString ToQString(const CString& bytes);
// What the user typed, as the UTF-8 bytes that are stored.
CString FromQString(const QString& text);

// The bytes of what ToQString shows, as UTF-8: UTF-8 stays as it is, 8-bit text is
// converted. A text composed of several names takes each name through this first, so
// that one 8-bit name does not turn the whole text to Windows-1252.
CString ShownAsUtf8(const CString& bytes);
// How many characters ToQString shows for the bytes.
int ShownLength(const CString& bytes);
bool HasOnlyAscii(const CString& bytes);
