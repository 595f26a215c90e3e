/*
 * Paints the player's background one pixel at a time from shapes given as distance functions,
 * negative inside and positive outside. For each pixel the scene starts with stone and passes the
 * colour through a chain of layers; each takes the colour under it and returns the colour with
 * itself blended on top, so the order of the calls decides what covers what. Distances also drive
 * the shadows, the bevels and the soft edges. Pixels outside the outline or inside the slot skip
 * the scene and get the key colour.
 */
#include "BackgroundPainter.h"

#include "ButtonShape.h"
#include "Colour.h"
#include "Noise.h"
#include "Shading.h"
#include "Shapes.h"
#include "SkinGeometry.h"

#include <array>
#include <cmath>

namespace {

const Rgb blue{0, 0, 255};
const Rgb rimRed{212, 22, 26};
const Rgb panelRed{178, 16, 20};
const Rgb playlistRed{196, 20, 22};
const Rgb gridRed{234, 20, 20};
// Shared by the body's rim, the slot's rim and the panel borders, so a change here alters all of
// them together.
const Finish glossyRed{0.28, 0.85, 0.75, 28.0, {255, 228, 220}};

const std::array<QPoint, 5> buttonPlaces{skin::playPlace, skin::forwardPlace, skin::rewindPlace,
                                         skin::stopPlace, skin::openPlace};

double body(QPointF p)
{
    return shapes::superellipse(p, skin::bodyCentre, skin::bodyHalfWidth, skin::bodyHalfHeight,
                                skin::bodyRoundness);
}

// Joins body and pedestal with a rounded transition. The stone's bevel and the see-through area
// follow this shape, while the red rim follows body() alone, so the pedestal gets no rim of its
// own.
double outline(QPointF p)
{
    return shapes::smoothUnion(body(p), shapes::roundRect(p, skin::pedestal, 26), 24);
}

double slot(QPointF p) { return shapes::roundRect(p, skin::slot, skin::slot.height() / 2); }

// The larger of two distances is the overlap of two shapes. Adding 8 shrinks the outline, which
// keeps the panel 8 pixels inside it: where outline is -5 the result is at least 3, so outside the
// panel.
double readoutPanel(QPointF p)
{
    return std::max(shapes::roundRect(p, skin::readoutPanel, 20), outline(p) + 8);
}

double playlistPanel(QPointF p) { return shapes::roundRect(p, skin::playlistPanel, 22); }

double seekStrip(QPointF p) { return shapes::roundRect(p, skin::seekStrip, 18); }

// A soft shadow around a shape, as a factor to darken what lies under it.
double shadowFactor(double distance, double strength, double spread)
{
    if (distance < 0)
        return 1.0 - strength;
    // Meets the inner value at distance 0 and fades outwards. With strength 0.45 and spread 3, the
    // factor is 0.55 at the edge and about 0.83 three pixels away.
    return 1.0 - strength * std::exp(-distance / spread);
}

class Scene {
public:
    Rgb colourAt(QPointF p) const
    {
        Rgb colour = stone(p);
        colour = rimAndOval(p, colour);
        colour = calmStrip(p, colour);
        colour = buttonSockets(p, colour);
        colour = slotRim(p, colour);
        // The panel shape is passed both as a distance at this pixel and as a function, because
        // the border also needs it at neighbouring points for its shadow and its direction.
        colour = panelWithBorder(p, colour, readoutPanel(p), [&](QPointF q) { return readoutPanel(q); },
                                 readoutBody(p));
        colour = panelWithBorder(p, colour, playlistPanel(p), [&](QPointF q) { return playlistPanel(q); },
                                 playlistBody(p));
        return colour;
    }

private:
    // Relief of the stone: an edge that climbs 6 units over 8 pixels, plus lumps, minus cracks. A
    // crack runs where the two nearest cell points are almost equally far; it is 1.6 deep where
    // they tie and gone once they differ by 0.09.
    double stoneHeight(QPointF p) const
    {
        const double depth = -outline(p);
        const double bevel = 6.0 * smoothstep(-1.0, 7.0, depth);
        const double lumps = 4.0 * noise.fractal(p.x() / 18.0, p.y() / 18.0, 4);
        double nearest = 0, second = 0;
        noise.cells(p.x() / 30.0, p.y() / 30.0, nearest, second);
        const double crack = 1.6 * (1.0 - smoothstep(0.0, 0.09, second - nearest));
        return bevel + lumps - crack;
    }

    Rgb stone(QPointF p) const
    {
        const double e = 0.6;
        // Slope by central difference: heights 0.6 pixel to either side, divided by the 1.2
        // between them. A rise of 0.6 gives 0.5, which the factor 0.45 below flattens to 0.225
        // before lighting.
        const double dhdx = (stoneHeight(p + QPointF(e, 0)) - stoneHeight(p - QPointF(e, 0))) / (2 * e);
        const double dhdy = (stoneHeight(p + QPointF(0, e)) - stoneHeight(p - QPointF(0, e))) / (2 * e);
        double nearest = 0, second = 0;
        noise.cells(p.x() / 30.0, p.y() / 30.0, nearest, second);
        // Rounds to the nearest multiple of 30, so x from 15 up to 45 gives 1. All pixels of such
        // a square share one cellTone.
        const int cellX = int(std::floor(p.x() / 30.0 + 0.5));
        const double tone = noise.fractal(p.x() / 55.0 + 40, p.y() / 55.0, 3);
        const double grain = noise.lattice(int(p.x()), int(p.y()), 3) - 0.5;
        const double cellTone = noise.lattice(cellX, int(std::floor(p.y() / 30.0 + 0.5)), 4) - 0.5;
        // For noise values from 0 to 1 the three terms shift the grey by up to 35, 12 and 8, so it
        // stays between 83 and 193 before shading.
        const double grey = 138 + 70 * (tone - 0.5) + 24 * grain + 16 * cellTone;
        const Rgb base{grey * 1.0, grey * 0.99, grey * 1.03};
        Rgb colour = shade(base, slopeNormal(dhdx * 0.45, dhdy * 0.45), {0.42, 0.72, 0.12, 10.0, {255, 255, 255}});
        // The rim casts a shadow onto the stone next to it.
        const double rimDistance = skin::stoneWidth + body(p);
        // Zero at the rim's outer edge and growing outwards. Starting at -1 also darkens the stone
        // that shows through the rim's soft edge.
        if (rimDistance > -1)
            colour = colour * shadowFactor(rimDistance, 0.45, 3.0);
        return colour;
    }

    Rgb rimAndOval(QPointF p, Rgb under) const
    {
        const double depth = -body(p);
        // Stops one pixel short of the rim, so that its soft outer edge is still blended.
        if (depth < skin::stoneWidth - 1)
            return under;
        const QPointF out = shapes::outward(body, p);
        const double across = (depth - skin::stoneWidth) / skin::rimWidth; // 0 outer edge, 1 inner edge
        // The profile value goes from 1 at the outer edge through 0 in the middle to -1 at the
        // inner edge, which makes the band look rounded. The other two rims keep the same
        // direction.
        const Rgb rim = shade(rimRed, ridgeNormal(out, 1.0 - 2.0 * across), glossyRed);
        Rgb colour = mix(under, rim, coverage(skin::stoneWidth - depth));

        const double ovalDepth = depth - skin::stoneWidth - skin::rimWidth;
        const double dx = (p.x() - skin::bodyCentre.x()) / 260.0;
        const double dy = (p.y() - skin::bodyCentre.y()) / 220.0;
        Rgb oval = mix(Rgb{236, 236, 240}, Rgb{214, 214, 221}, dx * dx + dy * dy);
        // Depth here grows towards the centre, so the rim's shadow is darkest, at 0.74, right
        // beside it and fades inwards.
        oval = oval * shadowFactor(ovalDepth, 0.26, 3.5);
        return mix(colour, oval, coverage(-ovalDepth));
    }

    Rgb calmStrip(QPointF p, Rgb under) const
    {
        const double d = seekStrip(p);
        if (d > 1)
            return under;
        // A shallow recess: its upper wall in shade, its lower wall lit.
        const QPointF out = shapes::outward(seekStrip, p);
        // 1 at the edge and 0 from three pixels inwards, where the normal has no tilt left and the
        // floor is flat.
        const double wall = 1.0 - smoothstep(0.0, 3.0, -d);
        const Normal n = slopeNormal(out.x() * 1.2 * wall, out.y() * 1.2 * wall);
        const Rgb floor = shade(Rgb{224, 225, 232}, n, {0.58, 0.62, 0.0, 1.0, {}});
        return mix(under, floor, coverage(d));
    }

    Rgb buttonSockets(QPointF p, Rgb under) const
    {
        for (const QPoint& place : buttonPlaces) {
            // Moves the shadow one pixel right and two down from the button. The limits below only
            // save work: eight pixels from the shape the darkening is 0.35 * e^-4, under 0.01.
            const QPointF local = p - QPointF(place) - QPointF(1.0, 2.0);
            if (local.x() < -8 || local.y() < -8 || local.x() > 58 || local.y() > 36)
                continue;
            under = under * shadowFactor(buttonShape::whole(local), 0.35, 2.0);
        }
        return under;
    }

    Rgb slotRim(QPointF p, Rgb under) const
    {
        const double d = slot(p);
        const double rimOuter = d - skin::slotRimWidth;
        if (rimOuter > 12)
            return under;
        under = under * shadowFactor(slot(p - QPointF(1.5, 2.5)) - skin::slotRimWidth, 0.35, 3.0);
        const QPointF out = shapes::outward(slot, p);
        // This rim lies outside the slot, so d runs from 0 at the hole to slotRimWidth, and the
        // profile from -1 to 1. Inside the hole the result does not matter, as paintBackground
        // puts the key colour there.
        const Rgb rim = shade(rimRed, ridgeNormal(out, d / skin::slotRimWidth * 2.0 - 1.0), glossyRed);
        return mix(under, rim, coverage(rimOuter));
    }

    Rgb readoutBody(QPointF p) const
    {
        const double t = (p.y() - skin::readoutPanel.top()) / skin::readoutPanel.height();
        return mix(Rgb{186, 20, 24}, Rgb{138, 10, 14}, t);
    }

    Rgb playlistBody(QPointF p) const
    {
        const double t = (p.y() - skin::playlistPanel.top()) / skin::playlistPanel.height();
        Rgb colour = mix(Rgb{206, 24, 26}, Rgb{164, 14, 18}, t);
        // The grille comes before the frame, so the frame and grid would cover any hole that
        // reached them.
        colour = speakerGrille(p, colour);
        return playlistFrame(p, colour);
    }

    // Rows of small holes on both sides of the playlist.
    static Rgb speakerGrille(QPointF p, Rgb under)
    {
        const bool left = p.x() > 202 && p.x() < 230;
        const bool right = p.x() > 410 && p.x() < 438;
        if (!(left || right) || p.y() < 478 || p.y() > 594)
            return under;
        const double pitch = 7.0;
        const double originX = left ? 205.0 : 413.0;
        // Snaps to the centre of the nearest hole, so one circle test per pixel serves the whole
        // pattern. For x = 210.5 on the left, 5.5 / 7 rounds to 1 and the centre is 212.
        const double cx = originX + pitch * std::round((p.x() - originX) / pitch);
        const double cy = 482.0 + pitch * std::round((p.y() - 482.0) / pitch);
        // The light circle sits 0.8 pixel lower and is drawn first; the dark hole then covers all
        // but a thin crescent at its lower edge.
        const double lip = shapes::circle(p - QPointF(0, 0.8), {cx, cy}, 2.0);
        const double hole = shapes::circle(p, {cx, cy}, 2.0);
        under = mix(under, Rgb{240, 96, 90}, 0.6 * coverage(lip));
        return mix(under, Rgb{92, 6, 8}, coverage(hole));
    }

    // A sunken double bevel around the grid, and the grid's own colour inside.
    static Rgb playlistFrame(QPointF p, Rgb under)
    {
        const QRect frame = skin::playlistFrame;
        const int x = int(std::floor(p.x()));
        const int y = int(std::floor(p.y()));
        if (!frame.contains(x, y))
            return under;
        const int fromLeft = x - frame.left();
        const int fromTop = y - frame.top();
        const int fromRight = frame.right() - x;
        const int fromBottom = frame.bottom() - y;
        // Number of whole pixels to the nearest side: 0 and 1 are the two bevel lines, anything
        // more is the grid. QRect::right() and bottom() are the last pixels inside, so the count
        // starts at 0 on every side.
        const int ring = std::min({fromLeft, fromTop, fromRight, fromBottom});
        if (ring >= 2)
            return gridRed;
        // Ties go to the shaded side, so the top right and bottom left corner pixels are dark.
        const bool shaded = std::min(fromLeft, fromTop) <= std::min(fromRight, fromBottom);
        if (ring == 0)
            return shaded ? Rgb{122, 8, 12} : Rgb{250, 140, 128};
        return shaded ? Rgb{82, 4, 6} : Rgb{226, 72, 64};
    }

    // Draws a shadow, a border and a filling for any shape. `d` must be field(p), and `body` is
    // the filling's colour at this pixel.
    template <class Field>
    Rgb panelWithBorder(QPointF p, Rgb under, double d, const Field& field, Rgb body) const
    {
        if (d > 14)
            return under;
        under = under * shadowFactor(field(p - QPointF(2.0, 3.0)), 0.45, 3.5);
        const double border = 7.0;
        const QPointF out = shapes::outward(field, p);
        // The border lies within the panel: d = 0 gives 1, d = -3.5 gives 0 and d = -7 gives -1,
        // where the filling takes over.
        const Rgb rim = shade(rimRed, ridgeNormal(out, 1.0 + 2.0 * d / border), glossyRed);
        const Rgb panel = mix(rim, body, coverage(d + border));
        return mix(under, panel, coverage(d));
    }

    // The constant seed makes every run paint the same stone.
    Noise noise{0x0a71c5u};
};

} // namespace

QImage paintBackground()
{
    const Scene scene;
    // This format has no alpha channel, so transparency has to be marked by a colour.
    QImage picture(skin::backgroundSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Shapes are sampled at the pixel's centre; playlistFrame gets the whole pixel number
            // back with floor.
            const QPointF p(x + 0.5, y + 0.5);
            // The see-through parts are decided per pixel, with hard edges,
            // so the colour key cuts a clean outline.
            if (outline(p) >= 0 || slot(p) < 0)
                picture.setPixel(x, y, keyPixel(blue));
            else
                picture.setPixel(x, y, drawnPixel(scene.colourAt(p)));
        }
    }
    return picture;
}
