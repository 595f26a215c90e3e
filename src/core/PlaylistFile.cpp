#include "core/PlaylistFile.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

#include <map>

namespace {
// One entry's text as a local path, or empty when it names no local file.
QString localPathOf(const QString& entry, const QString& playlistFolder)
{
    // A scheme of two letters or more ("http:", "file:"); "C:" is no scheme here.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(entry).hasMatch()) {
        const QUrl url(entry, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            return QString();
        return QDir::cleanPath(url.toLocalFile());
    }
    return QDir::cleanPath(QDir(playlistFolder).absoluteFilePath(entry));
}

void addEntry(PlaylistEntries& entries, const QString& text, const QString& playlistFolder)
{
    const QString path = localPathOf(text, playlistFolder);
    // A NUL (also one a "file:" URL spells as %00) would end the name early
    // where the file system reads it.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        ++entries.notLocal;
    else
        entries.localPaths << path;
}

QList<QByteArrayView> linesOf(const QByteArray& content)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArrayView line(content.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }
    return lines;
}

QString textOf(QByteArrayView line)
{
    QString text = QString::fromUtf8(line).trimmed();
    // A byte-order mark at the start of the file.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
} // namespace

PlaylistFormat playlistFormatOf(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive))
        return PlaylistFormat::M3u;
    if (fileName.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive))
        return PlaylistFormat::Pls;
    return PlaylistFormat::NotAPlaylist;
}

PlaylistEntries parsePlaylist(PlaylistFormat format, const QByteArray& content, const QString& playlistFolder)
{
    PlaylistEntries entries;
    if (format == PlaylistFormat::M3u) {
        for (QByteArrayView line : linesOf(content)) {
            const QString text = textOf(line);
            if (!text.isEmpty() && !text.startsWith(QLatin1Char('#')))
                addEntry(entries, text, playlistFolder);
        }
    } else if (format == PlaylistFormat::Pls) {
        // FileN=… in the order of N; a number given twice keeps its last entry.
        static const QRegularExpression fileKey(QStringLiteral("^File(\\d{1,9})\\s*=(.*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        std::map<int, QString> byNumber;
        for (QByteArrayView line : linesOf(content)) {
            const QRegularExpressionMatch match = fileKey.match(textOf(line));
            if (match.hasMatch())
                byNumber[match.captured(1).toInt()] = match.captured(2).trimmed();
        }
        for (const auto& [number, text] : byNumber) {
            if (!text.isEmpty())
                addEntry(entries, text, playlistFolder);
        }
    }
    return entries;
}
