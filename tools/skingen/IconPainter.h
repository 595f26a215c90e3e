#pragma once

#include <QImage>

// Draws the program's icon at size x size pixels: the skin's round face, a
// light grey dial in a glossy red rim, with a red Play triangle, lit as the
// skin is. Outside the face the icon is transparent.
QImage paintIcon(int size);
