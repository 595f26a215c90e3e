#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

// Answers the program's modal dialogs as a user would, while the code under
// test waits in them: the next file dialog gets the queued answer (a path to
// type in and accept, or cancel), and every message box is read and closed
// with Enter. Polls from a timer, so it works inside nested event loops.
class QFileDialog;

// Answers an open file dialog as a user does: types the full name into it
// and presses Enter (a name picked in the list before is dropped first, as
// it would win over the typed one).
void typeIntoFileDialog(QFileDialog* dialog, const QString& path);

class ModalDriver : public QObject {
    Q_OBJECT
public:
    ModalDriver();

    static inline const QString Cancel = QStringLiteral("<cancel>");
    // Queues the answer for the next file dialog: a path, or Cancel.
    void answerFileDialog(const QString& pathOrCancel) { fileAnswers.push_back(pathOrCancel); }

    // Texts of the message boxes closed so far.
    QStringList messageBoxTexts;
    // Window titles of those message boxes.
    QStringList messageBoxTitles;
    // How many file dialogs were answered.
    int fileDialogsAnswered = 0;
    // Runs when a file dialog appears, before it is answered (may be empty).
    std::function<void()> onFileDialog;

    // Runs when a popup menu is open (the driver closes it afterwards).
    std::function<void(class QMenu*)> onMenu;
    int menusClosed = 0;

    bool allAnswered() const { return fileAnswers.empty(); }

private:
    void poll();
    QTimer timer;
    std::deque<QString> fileAnswers;
};
