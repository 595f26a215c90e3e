/*
 * A 15 ms timer drives poll(), which handles one thing per tick: an open popup menu first,
 * otherwise the active modal widget. File dialogs take their answers from the front of fileAnswers
 * and are left open while that queue is empty, so an answer may be queued after the dialog
 * appears.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

void typeIntoFileDialog(QFileDialog* dialog, const QString& path)
{
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    nameEdit->setFocus();
    nameEdit->setText(path);
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

ModalDriver::ModalDriver()
{
    timer.setInterval(15);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::poll);
    timer.start();
}

void ModalDriver::poll()
{
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (onMenu)
            onMenu(menu);
        menu->close();
        ++menusClosed;
        // A modal widget that is open together with the menu waits for a later tick.
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        if (fileAnswers.empty() || !dialog->isVisible())
            return;
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        ++fileDialogsAnswered;
        if (onFileDialog)
            onFileDialog();
        if (answer == Cancel) {
            dialog->reject();
        } else {
            typeIntoFileDialog(dialog, answer);
        }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (!box->isVisible())
            return;
        // Text and title are read before the key press, since closing the box may destroy it.
        messageBoxTexts << box->text();
        messageBoxTitles << box->windowTitle();
        QTest::keyClick(box, Qt::Key_Enter);
    }
}
