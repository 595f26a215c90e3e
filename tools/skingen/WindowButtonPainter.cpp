/*
 * Draws a window button as a bare symbol on a white key: symbol gives the signed distance, and
 * paintWindowButton blends ink into `under` where it is negative.
 */
#include "WindowButtonPainter.h"

#include "Shapes.h"
#include "SkinGeometry.h"

#include <vector>

namespace {

double symbol(WindowCommand command, QPointF p)
{
    if (command == WindowCommand::Close)
        return std::min(shapes::segment(p, {3.5, 3.5}, {11.5, 11.5}, 1.6),
                        shapes::segment(p, {3.5, 11.5}, {11.5, 3.5}, 1.6));
    // Every command except Close gets this arrow over a bar. The shaft ends at y = 7 and the head
    // starts at 6, so they overlap without a seam, while 0.7 stays open above the bar.
    const double bar = shapes::roundRect(p, {2.5, 11.0, 10.0, 2.6}, 0.5);
    const double shaft = shapes::roundRect(p, {6.0, 1.5, 3.0, 5.5}, 0.3);
    const double head = shapes::polygon(p, std::vector<QPointF>{{2.8, 6.0}, {12.2, 6.0}, {7.5, 10.3}});
    return std::min({bar, shaft, head});
}

} // namespace

QImage paintWindowButton(WindowCommand command, Rgb ink, const QImage& under)
{
    const Rgb white{255, 255, 255};
    QImage picture(skin::windowButtonSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double d = symbol(command, {x + 0.5, y + 0.5});
            // drawnPixel moves a pure white result by one step, so light ink or background cannot
            // turn into the key.
            if (d < 0)
                picture.setPixel(x, y, drawnPixel(mix(fromPixel(under.pixel(x, y)), ink, coverage(d))));
            else
                picture.setPixel(x, y, keyPixel(white));
        }
    }
    return picture;
}
