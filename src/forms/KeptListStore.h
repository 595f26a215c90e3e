#pragma once

#include <QByteArray>
#include <QString>

// Where the kept list lies and how files of lists are written: the user's
// state folder ($XDG_STATE_HOME/orvin-player, ~/.local/state/orvin-player
// when the variable is unset or not absolute), readable by its owner only.
namespace KeptListStore {

QString folder();
QString keptListPath(); // folder()/last-list

// Writes bytes to path whole or not at all (a temporary file beside it,
// renamed into place), with the given permission bits (e.g. 0600; -1:
// those of the file it replaces, or the usual ones for a new file). On failure
// false, with the system's reason in error; a file already at path is left
// as it was.
bool writeWhole(const QString& path, const QByteArray& bytes, int mode, QString* error = nullptr);

// The kept list, written into a state folder made owner-only.
bool writeKeptList(const QByteArray& bytes, QString* error = nullptr);

enum class ReadResult { Read, Missing, Unreadable };
// At most limit + 1 bytes of the file, so that a huge one is never read whole.
ReadResult readCapped(const QString& path, qsizetype limit, QByteArray& bytes, QString* error = nullptr);

// Renames a kept file the player refuses to last-list.damaged-<UTC time>
// beside it, never deleting anything; the new name, or empty when the
// rename failed.
QString setAside(const QString& path);

} // namespace KeptListStore
