#include "desktop/CoverArtCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

QString CoverArtCache::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directories say.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/orvin-player");
}

CoverArtCache::CoverArtCache(QString folder) : folder(std::move(folder)) {}

QString CoverArtCache::store(const QByteArray& picture, const QString& suffix) const
{
    if (picture.isEmpty() || suffix.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex().left(40)) +
        QLatin1Char('.') + suffix;
    const QString path = folder + QLatin1Char('/') + name;
    QFile existing(path);
    if (existing.size() == picture.size() && existing.open(QIODevice::ReadOnly)) {
        // Used now: the last to go when the folder is trimmed.
        existing.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        return path;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit())
        return {};
    trim(name);
    return path;
}

// The oldest pictures out until the folder is within its caps; the one just
// stored stays. Left-over temporary files of a player that stopped while
// writing go with them.
void CoverArtCache::trim(const QString& kept) const
{
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    qint64 bytes = 0;
    int files = 0;
    for (const QFileInfo& entry : entries) {
        bytes += entry.size();
        ++files;
    }
    // Newest first: remove from the end.
    while (!entries.isEmpty() && (files > MaxFiles || bytes > MaxBytes)) {
        const QFileInfo oldest = entries.takeLast();
        if (oldest.fileName() == kept)
            continue;
        if (QFile::remove(oldest.filePath())) {
            bytes -= oldest.size();
            --files;
        }
    }
}
