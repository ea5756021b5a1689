#pragma once

#include "CString.h"

#include <QString>

// Names and descriptions are bytes. Text that is valid UTF-8 is shown as such; any other
// bytes come from an 8-bit code page and are shown as Windows-1252, so that no byte is
// ever lost or replaced on the way to the screen.
QString ToQString(const CString& bytes);
// What the user typed, as the UTF-8 bytes that are stored.
CString FromQString(const QString& text);
