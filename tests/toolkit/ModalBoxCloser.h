#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Waits (from the event loop) for the next modal message box, records what
// it shows and closes it with a key, as a user would. If the key does not
// close it, the box is closed anyway and keyFailed is set, so that a broken
// box fails the test instead of hanging it.
class ModalBoxCloser : public QObject {
public:
    explicit ModalBoxCloser(Qt::Key key = Qt::Key_Return) : key(key)
    {
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, &ModalBoxCloser::check);
        poll.start();
    }

    int boxesSeen = 0;
    bool keyFailed = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonTexts;
    QRect geometry; // with the window frame
    QRect labelGeometry;
    bool labelWraps = false;

private:
    void check()
    {
        if (pressed) {
            if (pressed->isVisible()) {
                keyFailed = true;
                pressed->done(0);
            }
            pressed = nullptr;
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++boxesSeen;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonTexts.clear();
        for (QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        geometry = box->frameGeometry();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelGeometry = label->geometry();
            labelWraps = label->wordWrap();
        }
        pressed = box;
        QTest::keyClick(box, key);
    }

    Qt::Key key;
    QTimer poll;
    QPointer<QMessageBox> pressed;
};
