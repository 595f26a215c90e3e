/*
 * Builds an extended M3U text in memory: a header line, then two lines per entry, the first with
 * length and display name, the second leading back to the file. A display name may be altered to
 * fit its line, but a path must survive unchanged, so a difficult one gets "./" in front or
 * becomes a file: URL.
 */
#include "core/M3u8Writer.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {
bool needsUrl(const QString& path)
{
    if (path.isEmpty() || path.front().isSpace() || path.back().isSpace())
        return true;
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// The text of the file's line.
QString entryLine(const QString& path, const QDir& listFolder)
{
    const QString clean = QDir::cleanPath(path);
    QString line = listFolder.relativeFilePath(clean);
    // A result that climbs out of the folder is dropped for the absolute path: with the list in
    // /music/a, /music/b/x.mp3 is written in full.
    if (line.startsWith(QLatin1String("../")) || line == QLatin1String("..") || QDir::isAbsolutePath(line)) {
        line = clean;
    } else {
        // At least two letters must stand before the colon, so "C:" is no scheme, while "ab:1.mp3"
        // becomes "./ab:1.mp3".
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        if (line.startsWith(QLatin1Char('#')) || scheme.match(line).hasMatch())
            line.prepend(QStringLiteral("./"));
    }
    // The URL is made from the absolute path, not from line, because a file: URL cannot hold a
    // relative one.
    return needsUrl(line) ? QString::fromLatin1(QUrl::fromLocalFile(clean).toEncoded()) : line;
}

// A display name on one line: line breaks and other controls become spaces.
QString oneLine(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}
} // namespace

QByteArray writeM3u8(const QList<M3u8Entry>& entries, const QString& listFolder)
{
    const QDir folder(QDir::cleanPath(listFolder));
    QByteArray out = "#EXTM3U\n";
    for (const M3u8Entry& entry : entries) {
        out += "#EXTINF:" + QByteArray::number(entry.seconds < 0 ? -1 : entry.seconds) + ','
             + oneLine(entry.displayName).toUtf8() + '\n';
        out += entryLine(entry.path, folder).toUtf8() + '\n';
    }
    return out;
}
