#include "TextCodec.h"

#include <QStringDecoder>

namespace
{

// Windows-1252 in the range 0x80-0x9F; the rest of the upper half is Latin-1. The five
// bytes that Windows-1252 leaves unassigned map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(const std::string& bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char byte : bytes) {
        if (byte >= 0x80 && byte < 0xA0)
            text.append(QChar(kCp1252High[byte - 0x80]));
        else
            text.append(QChar(byte));
    }
    return text;
}

bool IsAscii(const std::string& bytes)
{
    for (unsigned char byte : bytes) {
        if (byte >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString ToQString(const CString& bytes)
{
    const std::string& raw = bytes.Bytes();
    if (IsAscii(raw))
        return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    if (!utf8.hasError())
        return text;
    return FromCp1252(raw);
}

CString FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return CString(utf8.constData(), static_cast<int>(utf8.size()));
}

CString ShownAsUtf8(const CString& bytes)
{
    const std::string& raw = bytes.Bytes();
    if (IsAscii(raw))
        return bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded =
        utf8.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    return utf8.hasError() ? FromQString(FromCp1252(raw)) : bytes;
}

bool HasOnlyAscii(const CString& bytes)
{
    return IsAscii(bytes.Bytes());
}

int ShownLength(const CString& bytes)
{
    if (IsAscii(bytes.Bytes()))
        return bytes.GetLength();
    int characters = 0;
    const CString shown = ShownAsUtf8(bytes);
    for (unsigned char byte : shown.Bytes())
        characters += (byte & 0xC0) != 0x80; // every byte but a continuation starts one
    return characters;
}
