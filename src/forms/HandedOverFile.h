#pragma once

#include <QStringList>

class TForm1;

// A file handed over by a file manager ("Open with"), the program's one
// optional argument, is loaded into the current row as if it had been chosen
// in the Open dialog. An argument that names no file starts an empty player.
bool namesHandedOverFile(const QStringList& arguments);
void loadHandedOverFile(TForm1& form, const QStringList& arguments);
