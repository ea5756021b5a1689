#pragma once

#include "CString.h"
#include "ShownText.h"

#include <QString>

// The bytes as shown (see ShownText.h), for the screen.
QString ToQString(const CString& bytes);
// What the user typed, as the UTF-8 bytes that are stored.
CString FromQString(const QString& text);
// How many characters ToQString shows for the bytes.
int ShownLength(const CString& bytes);
