/*
 * Paints the seek bar's three pictures from fixed row colours or from shading. The track and the
 * thumb use a hard test on a signed distance to choose between drawn pixels and the blue key,
 * while the fill has no key at all. Only the thumb is blended with the background, so only it
 * needs `under`.
 */
#include "SeekBarPainter.h"

#include "Colour.h"
#include "Shading.h"
#include "Shapes.h"
#include "SkinGeometry.h"

#include <cmath>

namespace {

const Rgb blue{0, 0, 255};

} // namespace

QImage paintSeekTrack()
{
    // Top to bottom: shadowed upper lip, dark floor, lit lower lip.
    const Rgb rows[6] = {{88, 84, 98}, {118, 114, 128}, {136, 132, 146}, {146, 142, 156}, {176, 174, 184}, {238, 238, 242}};
    const double length = skin::trackVisibleWidth;
    QImage picture(skin::trackSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            // A line from x = 3 to 432 with half width 3 spans 0 to 435. At the ends only the
            // corner pixel drops out: its centre is 3.54 from the line's end, its neighbour's
            // 2.92.
            const double d = shapes::segment(p, {3.0, 3.0}, {length - 3.0, 3.0}, 3.0);
            picture.setPixel(x, y, d < 0 ? drawnPixel(rows[y]) : keyPixel(blue));
        }
    }
    return picture;
}

QImage paintSeekFill()
{
    // One colour for each of the 4 rows of skin::fillSize.
    const Rgb rows[4] = {{255, 132, 112}, {238, 48, 40}, {204, 22, 22}, {150, 10, 14}};
    QImage picture(skin::fillSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, drawnPixel(rows[y]));
    return picture;
}

QImage paintSeekThumb(const QImage& under)
{
    const QPointF centre(13.5, 13.5);
    const double outer = 12.9;
    const double inner = 8.6;
    const Rgb silver{206, 206, 214};
    const Rgb red{214, 24, 28};
    QImage picture(skin::thumbSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            const double dx = p.x() - centre.x();
            const double dy = p.y() - centre.y();
            const double radius = std::hypot(dx, dy);
            const double edge = radius - outer;
            if (edge >= 0) {
                picture.setPixel(x, y, keyPixel(blue));
                continue;
            }
            // The centre is itself the middle of pixel (13, 13), where radius is 0, so without the
            // fallback the direction would be 0 / 0.
            const QPointF out = radius > 1e-6 ? QPointF(dx / radius, dy / radius) : QPointF(0, -1);
            // A silver ring around a glossy red dome.
            const double ringS = (radius - inner) / (outer - inner) * 2.0 - 1.0;
            Rgb colour = shade(silver, ridgeNormal(out, ringS), {0.32, 0.8, 0.6, 20.0, {255, 255, 255}});
            // The slope grows from 0 in the middle to 0.9 at the knob's edge, a tilt of about 42
            // degrees.
            const Normal dome = slopeNormal(dx / inner * 0.9, dy / inner * 0.9);
            const Rgb knob = shade(red, dome, {0.35, 0.8, 0.8, 40.0, {255, 235, 230}});
            colour = mix(colour, knob, coverage(radius - inner));
            picture.setPixel(x, y, drawnPixel(mix(fromPixel(under.pixel(x, y)), colour, coverage(edge))));
        }
    }
    return picture;
}
