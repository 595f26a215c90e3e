#pragma once

#include <QImage>

// Draws the 640 x 624 background picture: a stone outline around a light
// grey oval with a glossy red rim, the red read-out panel at the top, the
// see-through slot in the middle and the red playlist panel at the bottom.
// Everything that must be see-through is pure blue, with hard edges, and
// pure blue appears nowhere else.
QImage paintBackground();
