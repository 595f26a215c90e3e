#pragma once

#include "Colour.h"

#include <QImage>

enum class ButtonSymbol { Play, Pause, Forward, Rewind, Stop, Open };
enum class ButtonState { Normal, Hover, Pressed };

// Draws one 50 x 28 transport button picture. Outside the button the picture
// is `key`, its transparent colour; the soft edge of the button blends into
// `under`, the part of the background the button is shown on, so it looks
// smooth there without any key-coloured fringe.
QImage paintButton(ButtonSymbol symbol, ButtonState state, Rgb key, const QImage& under);
