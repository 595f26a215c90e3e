#pragma once

#include <QMessageBox>

// The message box both the program's own messages and the default error box
// use: modal, captioned with the application title
// (QGuiApplication::applicationDisplayName(), which is the application name
// unless a display name is set), one OK button that Enter and Esc both press,
// plain text (line breaks kept, "\r\n" counts as one), wrapped at half the
// width of the primary screen, and centred on that screen rather than on
// any window.
class ScreenCentredMessageBox : public QMessageBox {
    Q_OBJECT
public:
    ScreenCentredMessageBox(QMessageBox::Icon icon, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitTextToHalfScreen(const QRect& screen);
};
