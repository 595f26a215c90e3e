#pragma once

#include <QString>

// Installs the translations of the language the desktop asks for
// (chooseProgramLanguage): the program's own, built into it, and Qt's for
// the texts of its own dialogs, message boxes and edit menus (the file
// dialog's buttons, "OK", "Copy"...). The translators belong to the
// application object, which must exist. Returns the language chosen.
QString installProgramTranslation();
