#pragma once

#include <QString>

// The system error box for an error that escaped a handler: application title
// as caption, stop icon, the error's text (see defaultErrorBoxText), one OK.
void showDefaultErrorBox(const QString& errorText);

// The text shown: a full stop is appended when the last character comes after
// '.' in character order ("Disk full" -> "Disk full.", "Oops!" stays).
QString defaultErrorBoxText(const QString& errorText);
