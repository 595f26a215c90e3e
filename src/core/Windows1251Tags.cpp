/*
 * Turns tag bytes into text. The bytes enter through decoded, which reads them as UTF-8 or,
 * failing that, Latin-1; repaired then turns the text back into bytes, reads those as code page
 * 1251 and keeps that reading only when readsAsCyrillic accepts it. Text that is refused comes
 * back unchanged.
 */
#include "core/Windows1251Tags.h"

#include <QStringDecoder>

#include <array>

namespace Windows1251Tags {
namespace {

// Code page 1251 from 0x80 to 0xBF; from 0xC0 on it is А..я in order.
constexpr std::array<char16_t, 64> upperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char16_t fromByte(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return upperHalf[byte - 0x80];
    // 0xC0 gives U+0410 and 0xFF gives U+044F, so these 64 letters need no table.
    return char16_t(0x0410 + (byte - 0xC0));
}

bool isCyrillic(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

// Whether the code page 1251 reading is Cyrillic words and nothing that
// reads as a Latin-1 word.
bool readsAsCyrillic(const QString& reading)
{
    bool cyrillicWord = false;
    qsizetype at = 0;
    while (at < reading.size()) {
        if (!reading.at(at).isLetter()) {
            ++at;
            continue;
        }
        int cyrillic = 0;
        int other = 0;
        for (; at < reading.size() && reading.at(at).isLetter(); ++at)
            ++(isCyrillic(reading.at(at)) ? cyrillic : other);
        // One mixed word rejects the whole text, whatever Cyrillic words came before it.
        if (cyrillic > 0 && other > 0)
            return false;
        // A single letter proves nothing: a lone "à" (0xE0) reads as a Cyrillic letter but leaves
        // the text as it was.
        cyrillicWord = cyrillicWord || cyrillic >= 2;
    }
    return cyrillicWord;
}

} // namespace

QString fromWindows1251(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(fromByte(static_cast<unsigned char>(bytes.at(i))));
    return text;
}

QString repaired(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bool high = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A code point above U+00FF cannot stand for one byte, so the text is not misread Latin-1.
        if (c > 0xFF)
            return text;
        high = high || c >= 0x80;
        bytes[i] = char(c);
    }
    if (!high)
        return text;
    const QString reading = fromWindows1251(bytes);
    return readsAsCyrillic(reading) ? reading : text;
}

QString decoded(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return repaired(text);
    // Latin-1 maps each byte to the code point of the same value, so repaired gets the exact bytes
    // back.
    return repaired(QString::fromLatin1(bytes));
}

} // namespace Windows1251Tags
