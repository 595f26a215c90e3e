#pragma once

#include "Colour.h"

#include <QImage>

enum class WindowCommand { Close, Minimise };

// Draws one 15 x 15 window-command picture on white (its transparent
// colour): a diagonal cross for close, an arrow down onto a bar for minimise.
// The symbol's soft edge blends into `under`, the background it is shown on.
QImage paintWindowButton(WindowCommand command, Rgb ink, const QImage& under);
