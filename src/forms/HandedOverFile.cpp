/*
 * Takes the argument after the program's name and, if it is an existing file, gives its absolute
 * path to the form.
 */
#include "forms/HandedOverFile.h"

#include "forms/OrvinPlayer.h"

#include <QFileInfo>

bool namesHandedOverFile(const QStringList& arguments)
{
    return arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile();
}

void loadHandedOverFile(TForm1& form, const QStringList& arguments)
{
    if (namesHandedOverFile(arguments))
        form.LoadTrackFromPath(QFileInfo(arguments.at(1)).absoluteFilePath());
}
