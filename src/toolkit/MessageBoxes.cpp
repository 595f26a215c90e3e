/*
 * Shows a text in a ScreenCentredMessageBox without an icon and blocks until it is closed.
 */
#include "toolkit/MessageBoxes.h"

#include "toolkit/ScreenCentredMessageBox.h"

void showMessageBox(const QString& text)
{
    ScreenCentredMessageBox box(QMessageBox::NoIcon, text);
    box.exec();
}
