/*
 * Paints a button pixel by pixel: paintButton takes the distance to the outline from
 * buttonShape::whole, writes the plain key where it is not negative, and elsewhere blends the
 * colour from buttonColour into the background. buttonColour stacks band, ring, face and symbol in
 * that order, each covering what lies below it by its own coverage. The symbols are signed
 * distances too, so the same soft-edge rule serves them and the round parts.
 */
#include "ButtonPainter.h"

#include "ButtonShape.h"
#include "Shading.h"
#include "Shapes.h"
#include "SkinGeometry.h"

#include <cmath>
#include <vector>

namespace {

const Rgb bandPurple{122, 44, 156};
const Rgb ringRed{214, 26, 30};
const Rgb ringYellow{250, 212, 32};
const Rgb faceGrey{226, 226, 232};
const Rgb ink{44, 26, 78};
const Rgb folderAmber{236, 178, 62};

using Points = std::vector<QPointF>;

double triangleRight(QPointF p, double left, double right)
{
    return shapes::polygon(p, Points{{left, 9.0}, {right, 14.0}, {left, 19.0}});
}

double triangleLeft(QPointF p, double left, double right)
{
    return shapes::polygon(p, Points{{right, 9.0}, {right, 19.0}, {left, 14.0}});
}

// Where a symbol has two parts, the smaller distance is taken, which joins them.
double symbolInk(ButtonSymbol symbol, QPointF p)
{
    switch (symbol) {
    case ButtonSymbol::Play:
        return triangleRight(p, 21.5, 30.5);
    case ButtonSymbol::Pause:
        return std::min(shapes::roundRect(p, {20.0, 9.0, 3.6, 10.0}, 0.6),
                        shapes::roundRect(p, {26.4, 9.0, 3.6, 10.0}, 0.6));
    case ButtonSymbol::Forward:
        return std::min(triangleRight(p, 17.5, 25.0), triangleRight(p, 25.0, 32.5));
    case ButtonSymbol::Rewind:
        return std::min(triangleLeft(p, 17.5, 25.0), triangleLeft(p, 25.0, 32.5));
    case ButtonSymbol::Stop:
        return shapes::roundRect(p, {20.5, 9.5, 9.0, 9.0}, 0.8);
    case ButtonSymbol::Open:
        return shapes::polygon(p, Points{{18.0, 8.5}, {22.2, 8.5}, {23.6, 10.2}, {30.6, 10.2}, {30.6, 19.6}, {18.0, 19.6}});
    }
    // Reached only for a value outside the enum's list: so large a distance gives zero coverage,
    // and no symbol is drawn.
    return 1e9;
}

// The front flap of the open folder, lighter than the ink.
double folderFlap(QPointF p)
{
    return shapes::polygon(p, Points{{20.6, 13.0}, {33.0, 13.0}, {30.6, 19.6}, {18.0, 19.6}});
}

Rgb buttonColour(ButtonSymbol symbol, ButtonState state, QPointF p)
{
    using namespace buttonShape;
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    const double radius = std::hypot(dx, dy);
    const QPointF out = radius > 1e-6 ? QPointF(dx / radius, dy / radius) : QPointF(0, -1);

    // The band: a glossy purple ridge along its length.
    const double u = std::min(std::abs(dx) / 24.0, 1.0);
    // Same profile as in buttonShape::band, so the two must change together: 12 pixels at the
    // centre, 10.125 at dx = 12, 4.5 from dx = 24 on.
    const double halfHeight = 4.5 + 7.5 * (1.0 - u * u);
    Rgb colour = shade(bandPurple, ridgeNormal({0, dy < 0 ? -1.0 : 1.0}, std::abs(dy) / halfHeight),
                       {0.30, 0.85, 0.55, 24.0, {255, 225, 255}});

    // The ring: a glossy tube around the face.
    const Rgb ringBase = state == ButtonState::Hover ? ringYellow : ringRed;
    // Maps the ring's width to -1..1: radius 10.2 gives -1, 11.9 gives 0, 13.6 gives 1. Values
    // beyond that are clamped in ridgeNormal.
    const double ringS = (radius - faceRadius) / (ringOuterRadius - faceRadius) * 2.0 - 1.0;
    const Rgb ring = shade(ringBase, ridgeNormal(out, ringS), {0.30, 0.85, 0.7, 30.0, {255, 240, 220}});
    colour = mix(colour, ring, coverage(radius - ringOuterRadius));

    // The face: a shallow dome, lit from above, or from below when pressed.
    Normal dome = slopeNormal(dx / faceRadius * 0.45, dy / faceRadius * 0.45);
    if (state == ButtonState::Pressed)
        dome = litFromBelow(dome);
    const Rgb face = shade(faceGrey, dome, {0.45, 0.62, 0.25, 12.0, {255, 255, 255}});
    colour = mix(colour, face, coverage(radius - faceRadius));

    // The symbol, with a light edge below it so it reads as engraved.
    const double symbolDistance = symbolInk(symbol, p);
    // Sampling 0.8 higher moves the light copy 0.8 down; the last factor keeps it out of the ink.
    colour = mix(colour, faceGrey * 1.06, 0.5 * coverage(symbolInk(symbol, p - QPointF(0, 0.8))) * (1.0 - coverage(symbolDistance)));
    colour = mix(colour, ink, coverage(symbolDistance));
    if (symbol == ButtonSymbol::Open) {
        const double flap = folderFlap(p);
        // The amber stops 0.7 short of the flap's outline, and the next step inks a stroke about
        // 1.1 wide centred on that outline.
        colour = mix(colour, folderAmber, coverage(flap + 0.7));
        colour = mix(colour, ink, coverage(std::abs(flap) - 0.55));
    }
    return colour;
}

} // namespace

QImage paintButton(ButtonSymbol symbol, ButtonState state, Rgb key, const QImage& under)
{
    QImage picture(skin::buttonSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            const double edge = buttonShape::whole(p);
            // Inside, coverage is above 0.5: at edge = -0.2 the button counts 0.7 and `under` 0.3.
            // `under` is read at the button's own coordinates, so it must reach every drawn pixel.
            if (edge < 0)
                picture.setPixel(x, y, drawnPixel(mix(fromPixel(under.pixel(x, y)), buttonColour(symbol, state, p), coverage(edge))));
            else
                picture.setPixel(x, y, keyPixel(key));
        }
    }
    return picture;
}
