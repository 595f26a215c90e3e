#include "desktop/HandedOverItemsReader.h"

#include "core/NaturalOrder.h"
#include "core/PlaylistFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Deeper than any music collection; ends a walk down a bind mount that
// contains itself, which has no looping link to notice.
constexpr int DeepestFolder = 64;
constexpr qsizetype BatchSize = 512;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The name as text, when it is valid UTF-8 (and so can be named again).
bool decodeName(const char* bytes, QString& name)
{
    const QByteArray raw(bytes);
    name = QString::fromUtf8(raw);
    return name.toUtf8() == raw;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
} // namespace

HandedOverItemsReader::HandedOverItemsReader(const MediaFileKinds& kinds, const std::atomic<bool>& cancelled,
                                             Deliver deliver)
    : kinds(kinds), cancelled(cancelled), deliver(std::move(deliver))
{
}

void HandedOverItemsReader::read(const QList<QUrl>& items)
{
    for (const QUrl& item : items) {
        if (cancelled)
            return;
        readItem(item);
    }
    flush();
}

void HandedOverItemsReader::readItem(const QUrl& item)
{
    // Never followed: only the local file an item names is read.
    if (!item.isLocalFile() || !item.host().isEmpty()) {
        ++skippedCount;
        return;
    }
    const QString path = item.toLocalFile();
    struct stat status {};
    if (!QFileInfo(path).isAbsolute() || path.contains(QChar(0)) || ::stat(QFile::encodeName(path).constData(), &status) != 0) {
        ++skippedCount;
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        readFolder(QFile::encodeName(path), 0);
    } else if (!S_ISREG(status.st_mode)) {
        ++skippedCount;
    } else if (playlistFormatOf(path) != PlaylistFormat::NotAPlaylist) {
        readPlaylist(path);
    } else {
        take(path);
    }
}

void HandedOverItemsReader::readFolder(const QByteArray& folder, int depth)
{
    struct stat status {};
    if (depth > DeepestFolder || ::stat(folder.constData(), &status) != 0
        || !foldersRead.insert({status.st_dev, status.st_ino}).second)
        return;
    // A folder that cannot be read, or that vanishes, adds what was read of it.
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
    if (!dir)
        return;
    const QString folderPath = QFile::decodeName(folder);
    QStringList files;
    QStringList subfolders;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (cancelled)
            return;
        if (entry->d_name[0] == '.') // ".", ".." and hidden names
            continue;
        QString name;
        if (!decodeName(entry->d_name, name)) {
            ++skippedCount;
            continue;
        }
        // stat, not lstat: a link to a file or folder counts as what it names.
        struct stat entryStatus {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &entryStatus, 0) != 0)
            continue;
        if (S_ISDIR(entryStatus.st_mode))
            subfolders << name;
        else if (S_ISREG(entryStatus.st_mode) && kinds.offers(name))
            files << name;
    }
    std::sort(files.begin(), files.end(), naturalLess);
    std::sort(subfolders.begin(), subfolders.end(), naturalLess);
    for (const QString& file : files)
        take(joined(folderPath, file));
    for (const QString& subfolder : subfolders) {
        if (cancelled)
            return;
        readFolder(QFile::encodeName(joined(folderPath, subfolder)), depth + 1);
    }
}

void HandedOverItemsReader::readPlaylist(const QString& path)
{
    // Opened without waiting and checked again once open: a FIFO put in the
    // playlist's place since it was looked at would otherwise block for a writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    QFile file;
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        ++skippedCount;
        return;
    }
    const QByteArray content = file.read(LargestPlaylistRead);
    const PlaylistEntries entries =
        parsePlaylist(playlistFormatOf(path), content, QFileInfo(path).absolutePath());
    skippedCount += entries.notLocal;
    for (const QString& entry : entries.localPaths) {
        if (cancelled)
            return;
        // Files only; a playlist inside a playlist is not read (it could name itself).
        struct stat entryStatus {};
        if (::stat(QFile::encodeName(entry).constData(), &entryStatus) == 0 && S_ISREG(entryStatus.st_mode)
            && playlistFormatOf(entry) == PlaylistFormat::NotAPlaylist)
            take(entry);
        else
            ++skippedCount;
    }
}

void HandedOverItemsReader::take(const QString& path)
{
    batch << path;
    if (batch.size() >= (delivered == 0 ? 1 : BatchSize))
        flush();
}

void HandedOverItemsReader::flush()
{
    if (batch.isEmpty())
        return;
    delivered += int(batch.size());
    deliver(batch);
    batch.clear();
}
