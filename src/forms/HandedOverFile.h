#pragma once

#include <QStringList>

class TForm1;

// One file named on the command line from a shell (`orvin-player FILE`) is
// loaded into the current row as if it had been chosen in the Open dialog.
// An argument that names no file starts an empty player. arguments holds the
// program's name and that one file.
bool namesHandedOverFile(const QStringList& arguments);
void loadHandedOverFile(TForm1& form, const QStringList& arguments);
