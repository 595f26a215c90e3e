#pragma once

#include <QString>

// The program's own message box: modal, centred on the screen, captioned with
// the application title, no icon, one OK button that Enter and Esc both press;
// the text wraps at half the screen's width. Returns when it is closed.
void showMessageBox(const QString& text);
