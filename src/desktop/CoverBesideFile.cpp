/*
 * Ranks the files in the media file's folder by name and reads the one with the lowest rank.
 */
#include "desktop/CoverBesideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

// The position in names, or -1 when name or suffix does not fit: "Folder.JPG" gives 1,
// "cover.old.jpg" gives -1.
int rankOf(const QString& fileName)
{
    static const QString names[] = {QStringLiteral("cover"), QStringLiteral("folder"), QStringLiteral("front"),
                                    QStringLiteral("album")};
    static const QString suffixes[] = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    const QFileInfo info(fileName);
    if (!std::any_of(std::begin(suffixes), std::end(suffixes),
                     [&](const QString& s) { return info.suffix().compare(s, Qt::CaseInsensitive) == 0; }))
        return -1;
    for (int rank = 0; rank < int(std::size(names)); ++rank)
        if (info.completeBaseName().compare(names[rank], Qt::CaseInsensitive) == 0)
            return rank;
    return -1;
}

} // namespace

QByteArray coverBesideFile(const QString& mediaPath, qint64 cap)
{
    const QDir folder = QFileInfo(mediaPath).absoluteDir();
    QString best;
    int bestRank = INT_MAX;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name)) {
        const int rank = rankOf(entry.fileName());
        // Strictly lower, so of two equal ranks the first in name order stays. An oversized file
        // is passed over, and a later name can still win.
        if (rank >= 0 && rank < bestRank && entry.size() <= cap) {
            best = entry.filePath();
            bestRank = rank;
        }
    }
    QFile file(best);
    if (best.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // Capped again, since the file may have grown after it was listed.
    return file.read(cap);
}
