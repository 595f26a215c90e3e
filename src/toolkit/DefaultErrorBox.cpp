/*
 * Shows an error in a modal box, returning once it is closed; an empty text is tested before its
 * last character is read.
 */
#include "toolkit/DefaultErrorBox.h"

#include "toolkit/ScreenCentredMessageBox.h"

QString defaultErrorBoxText(const QString& errorText)
{
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.'))
        return errorText + QLatin1Char('.');
    return errorText;
}

void showDefaultErrorBox(const QString& errorText)
{
    ScreenCentredMessageBox box(QMessageBox::Critical, defaultErrorBoxText(errorText));
    box.exec();
}
