#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class TForm1;

// Files dragged from a file manager and dropped on the main window: the
// first goes into the current row as if chosen in the Open dialog, the
// others into new rows below it, in order, as "add below" adds them, with
// no dialog. What is not a local file (a folder, a web address) takes the
// failure path of a file that cannot be opened: one message box each.
class WindowFileDrops : public QObject {
    Q_OBJECT
public:
    // Makes the window accept dropped files.
    explicit WindowFileDrops(TForm1& form);

    // Loads dropped files as described above.
    void loadDroppedFiles(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& form;
};
