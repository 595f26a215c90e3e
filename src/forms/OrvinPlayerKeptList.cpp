// The main window's kept list and saved lists: the two menu items and their
// keys, the list as it is kept (KeptListNow), bringing the last list back,
// and saving the list as an .m3u8 file. They drive the window's own
// operations, as a drop does.

#include "core/CodePoints.h"
#include "core/DisplayName.h"
#include "core/KeptList.h"
#include "core/M3u8Writer.h"
#include "forms/KeptListStore.h"
#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/MessageBoxes.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// The file's name without its folder and its last suffix, for a row whose
// display name is empty.
QString titleOf(const QString& path)
{
    const QString shown = DisplayNameOf(path);
    return shown.isEmpty() ? QFileInfo(path).completeBaseName() : shown;
}
} // namespace

void TForm1::createKeptListMenu()
{
    PopupMenu1->addSeparator();
    SaveListItem = PopupMenu1->addAction(tr("Запиши списъка…"));
    RestoreListItem = PopupMenu1->addAction(tr("Върни последния списък"));
    SaveListItem->setObjectName(QStringLiteral("SaveListItem"));
    RestoreListItem->setObjectName(QStringLiteral("RestoreListItem"));
    // The keys are shown beside the items; the window's key handling runs
    // them, so the shortcuts themselves act only inside the open menu.
    SaveListItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    RestoreListItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    for (QAction* item : {SaveListItem, RestoreListItem})
        item->setShortcutContext(Qt::WidgetShortcut);
    connect(SaveListItem, &QAction::triggered, this, [this] { invokeHandler([this] { SaveListClick(); }); });
    connect(RestoreListItem, &QAction::triggered, this, [this] { invokeHandler([this] { RestoreListClick(); }); });
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { RestoreListItem->setEnabled(QFileInfo::exists(KeptListStore::keptListPath())); });
}

// --- the list as it is kept ---

KeptList TForm1::KeptListNow() const
{
    KeptList list;
    const int rows = StringGrid1->rowCount();
    int loadedRow = -1;
    const QString placeholder = PlaceholderText;
    const QString pending = PendingRowText;
    const QString pendingMarked = pending + SelectionGap;
    for (int row = 0; row < rows; ++row) {
        const QString text = StringGrid1->cell(row);
        const QString path = StringGrid2->cell(row);
        // Rows without a file: the empty row and rows still being added.
        if (text == placeholder || path.isEmpty() || CodePoints::isRotationOf(text, pending)
            || CodePoints::isRotationOf(text, pendingMarked))
            continue;
        const int kept = int(list.paths.size());
        if (row == CurrentRow)
            list.markedRow = kept;
        if (TrackLoaded() && path == MediaPlayer1->FileName && (loadedRow < 0 || row == CurrentRow))
            loadedRow = kept;
        list.paths << path;
    }
    list.currentRow = loadedRow;
    if (loadedRow >= 0)
        list.resumeMs = std::max(0, IsPlaying ? MediaPlayer1->CurrentPosition() : ResumePosition);
    return list;
}

// --- bringing the last list back ---

namespace {
QString refusalText(KeptListReading::Refusal refusal)
{
    switch (refusal) {
    case KeptListReading::Refusal::Foreign: return TForm1::tr("файлът не е списък на Orvin Player");
    case KeptListReading::Refusal::FutureVersion: return TForm1::tr("записан е от по-нова версия на програмата");
    case KeptListReading::Refusal::Huge: return TForm1::tr("файлът е твърде голям");
    case KeptListReading::Refusal::Damaged:
    case KeptListReading::Refusal::None: break;
    }
    return TForm1::tr("файлът е повреден");
}
} // namespace

void TForm1::RestoreListClick()
{
    const QString path = KeptListStore::keptListPath();
    QByteArray bytes;
    QString why;
    const KeptListStore::ReadResult read = KeptListStore::readCapped(path, KeptListFormat::MaxBytes, bytes);
    if (read == KeptListStore::ReadResult::Missing) {
        showMessageBox(tr("Няма запазен последен списък."));
        return;
    }
    KeptListReading reading;
    if (read == KeptListStore::ReadResult::Unreadable) {
        why = tr("файлът не може да бъде прочетен");
    } else {
        reading = readKeptList(bytes);
        if (!reading.ok())
            why = refusalText(reading.refusal);
    }
    if (!why.isEmpty()) {
        // The file is kept for the user under another name; the next list
        // kept takes its place.
        const QString aside = KeptListStore::setAside(path);
        showMessageBox(aside.isEmpty()
                           ? tr("Последният списък не може да бъде върнат: %1. Списъкът остава, какъвто е.").arg(why)
                           : tr("Последният списък не може да бъде върнат: %1. Файлът му е преместен в „%2“; "
                                "списъкът остава, какъвто е.")
                                 .arg(why, aside));
        return;
    }
    RestoreList(reading.list);
}

void TForm1::RestoreList(const KeptList& kept)
{
    // Rows whose files are gone (deleted, renamed, a folder now) are left out.
    KeptList list;
    for (int row = 0; row < kept.paths.size(); ++row) {
        const QString& path = kept.paths.at(row);
        if (!QFileInfo(path).isFile())
            continue;
        if (row == kept.currentRow)
            list.currentRow = int(list.paths.size());
        if (row == kept.markedRow)
            list.markedRow = int(list.paths.size());
        list.paths << path;
    }
    const int gone = int(kept.paths.size() - list.paths.size());
    if (list.paths.isEmpty()) {
        showMessageBox(kept.paths.isEmpty()
                           ? tr("Последният списък е празен. Списъкът остава, какъвто е.")
                           : tr("Файловете на последния списък вече ги няма (%1). Списъкът остава, какъвто е.")
                                 .arg(gone));
        return;
    }
    // A marked row that is gone leaves the mark on the loaded row.
    if (kept.markedRow >= 0 && list.markedRow < 0 && list.currentRow >= 0)
        list.markedRow = list.currentRow;
    list.resumeMs = kept.resumeMs;

    MediaPlayer1->prepareEngine();
    // The file open now is closed, as the delete command closes it.
    CloseLoadedFile();
    Image2->setHint(PlayHint());
    Image2->copyPictureFrom(*Image5);

    // The whole list is replaced: the empty list of a start, then the rows as
    // a drop puts them in.
    RestoreRowText(CurrentRow);
    CurrentRow = 0;
    StringGrid1->selectRow(0);
    StringGrid1->setRowCount(1);
    StringGrid2->setRowCount(1);
    StringGrid1->setCell(0, PlaceholderText);
    InsertEntriesAt(0, list.paths);

    // The loaded row is opened as an Open opens it, standing at its place.
    if (list.currentRow >= 0) {
        CurrentRow = list.currentRow;
        StringGrid1->selectRow(CurrentRow);
        LoadTrackFromPath(list.paths.at(list.currentRow));
        if (TrackLoaded()) {
            const qint64 length = MediaPlayer1->TrackLength();
            ResumePosition = list.resumeMs < length ? int(list.resumeMs) : 0;
            MediaPlayer1->SeekTo(ResumePosition);
        }
    }
    const int marked = list.markedRow >= 0 ? list.markedRow : int(list.paths.size());
    RestoreRowText(CurrentRow);
    CurrentRow = marked;
    StringGrid1->selectRow(CurrentRow);
    RepaintNow();
    if (gone > 0)
        showMessageBox(tr("Пропуснати записи: %1. Файловете им вече ги няма.").arg(gone));
}

// --- saving the list ---

void TForm1::SaveListClick()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Записване на списъка"), QString(),
                                                tr("Списък M3U8 (*.m3u8)"), nullptr,
                                                QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive))
        path += QStringLiteral(".m3u8");
    SaveListTo(path);
}

bool TForm1::SaveListTo(const QString& path)
{
    const KeptList list = KeptListNow();
    QList<M3u8Entry> entries;
    for (int row = 0; row < list.paths.size(); ++row) {
        const QString& file = list.paths.at(row);
        // Only the loaded file's length is known without opening each file.
        const int seconds = row == list.currentRow && MediaPlayer1->TrackLength() > 0
                                ? int((MediaPlayer1->TrackLength() + 500) / 1000)
                                : -1;
        entries.append({file, seconds, titleOf(file)});
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!KeptListStore::writeWhole(absolute, writeM3u8(entries, QFileInfo(absolute).absolutePath()), -1, &error)) {
        showMessageBox(tr("Списъкът не може да бъде записан в „%1“: %2").arg(absolute, error));
        return false;
    }
    return true;
}
