#include "forms/HandedOverFile.h"

#include "forms/OrvinPlayer.h"

#include <QFileInfo>

void loadHandedOverFile(TForm1& form, const QStringList& arguments)
{
    if (arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile())
        form.LoadTrackFromPath(QFileInfo(arguments.at(1)).absoluteFilePath());
}
