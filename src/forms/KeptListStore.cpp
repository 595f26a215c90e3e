/*
 * Places the kept list in the user's state folder and does its file work: writing goes through
 * writeWhole(), which replaces the file in one step, while reading is capped and a refused file is
 * renamed. No state is held between calls, and failures come back as return values.
 */
#include "forms/KeptListStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace KeptListStore {

QString folder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/orvin-player"));
}

QString keptListPath()
{
    return folder() + QStringLiteral("/last-list");
}

bool writeWhole(const QString& path, const QByteArray& bytes, int mode, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Set on the temporary file before the first byte goes in, so the contents do not lie there
    // under wider permissions meanwhile.
    if (mode >= 0)
        ::fchmod(file.handle(), mode_t(mode));
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeKeptList(const QByteArray& bytes, QString* error)
{
    const QString where = folder();
    if (!QDir().mkpath(where)) {
        if (error)
            *error = QStringLiteral("cannot make %1").arg(where);
        return false;
    }
    ::chmod(QFile::encodeName(where).constData(), 0700);
    return writeWhole(keptListPath(), bytes, 0600, error);
}

ReadResult readCapped(const QString& path, qsizetype limit, QByteArray& bytes, QString* error)
{
    bytes.clear();
    QFile file(path);
    if (!file.exists())
        return ReadResult::Missing;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QFileInfo(path).isDir() ? QStringLiteral("a folder") : file.errorString();
        return ReadResult::Unreadable;
    }
    // The extra byte lets a caller tell a full file from an oversized one: with a limit of 10, a
    // 10-byte file gives 10 bytes and a 5000-byte one gives 11.
    bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return ReadResult::Unreadable;
    }
    return ReadResult::Read;
}

QString setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    // The stamp stops at seconds, so a second file set aside within the same second gets "-2", the
    // next "-3".
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(i);
    return QFile::rename(path, target) ? target : QString();
}

} // namespace KeptListStore
