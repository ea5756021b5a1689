/*
 * Converts between stored bytes and Qt text and counts the characters shown; plain ASCII takes a
 * short cut past ShownAsUtf8.
 */
#include "TextCodec.h"

QString ToQString(const CString& bytes)
{
    const std::string& raw = bytes.Bytes();
    if (HasOnlyAscii(bytes))
        return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
    const CString shown = ShownAsUtf8(bytes);
    return QString::fromUtf8(shown.Bytes().data(), static_cast<qsizetype>(shown.Bytes().size()));
}

CString FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return CString(utf8.constData(), static_cast<int>(utf8.size()));
}

int ShownLength(const CString& bytes)
{
    if (HasOnlyAscii(bytes))
        return bytes.GetLength();
    int characters = 0;
    const CString shown = ShownAsUtf8(bytes);
    // "é" is C3 A9 in UTF-8: C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1.
    for (unsigned char byte : shown.Bytes())
        characters += (byte & 0xC0) != 0x80; // every byte but a continuation starts one
    return characters;
}
