#pragma once

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QStringList>

// Playlist gestures of a user on the real main window: rows are 20 pixels
// high, four of them visible; a row out of view is scrolled to first.
namespace PlaylistActions {

// What the row scroller puts between the end of a row's text and its start.
inline const QString Gap = QStringLiteral("     ");

// The first open of a process loads the engine's libraries; done once before
// a test, so that the handlers' clock sees the handlers and not that loading.
inline void loadEngineOnce()
{
    MediaDevice device;
    device.FileName = MediaFixtures::tone("wav", 1);
    device.Open();
}

inline QPoint rowPoint(TForm1& f, int row)
{
    return QPoint(20, (row - f.StringGrid1->topRow()) * 20 + 5);
}

inline void bringIntoView(TForm1& f, int row)
{
    const int top = f.StringGrid1->topRow();
    if (row < top || row > top + 3)
        f.StringGrid1->verticalScrollBar()->setValue(row < top ? row : row - 3);
}

inline void clickRow(TForm1& f, int row)
{
    bringIntoView(f, row);
    QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {}, rowPoint(f, row));
}

inline void doubleClickRow(TForm1& f, int row)
{
    clickRow(f, row);
    FormTesting::doubleClick(f.StringGrid1->viewport(), rowPoint(f, row));
}

// Makes row current by a right click; the context menu opens and whoever
// answers the modal widgets (ModalDriver) closes it.
inline void rightClickRow(TForm1& f, int row)
{
    bringIntoView(f, row);
    const QPoint p = rowPoint(f, row);
    FormTesting::moveTo(f.StringGrid1->viewport(), p);
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, f.StringGrid1->viewport()->mapToGlobal(p));
    QApplication::sendEvent(f.StringGrid1->viewport(), &event);
}

inline QStringList visibleRows(TForm1& f)
{
    QStringList texts;
    for (int r = 0; r < f.StringGrid1->rowCount(); ++r)
        texts << f.StringGrid1->cell(r);
    return texts;
}

inline QStringList hiddenRows(TForm1& f)
{
    QStringList paths;
    for (int r = 0; r < f.StringGrid2->rowCount(); ++r)
        paths << f.StringGrid2->cell(r);
    return paths;
}

} // namespace PlaylistActions
