#include "IconPainter.h"

#include "Colour.h"
#include "Shading.h"

#include <cmath>

namespace {

const Rgb rimRed{212, 22, 26};
const Rgb symbolRed{196, 20, 22};
const Finish glossyRed{0.28, 0.85, 0.75, 28.0, {255, 228, 220}};
const Finish raisedSymbol{0.35, 0.8, 0.4, 20.0, {255, 228, 220}};

// Signed distance (negative inside) to the triangle pointing right, centred
// on c, with half height h.
double playTriangle(QPointF p, QPointF c, double h)
{
    const QPointF a = c + QPointF(-0.75 * h, -h);
    const QPointF b = c + QPointF(-0.75 * h, h);
    const QPointF tip = c + QPointF(1.05 * h, 0);
    auto edge = [&](QPointF from, QPointF to) {
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        // Positive on the outer side of a clockwise edge.
        return ((p.x() - from.x()) * d.y() - (p.y() - from.y()) * d.x()) / length;
    };
    return std::max({edge(a, tip), edge(tip, b), edge(b, a)});
}

} // namespace

QImage paintIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = size * 0.47;
    const double rimWidth = size * 0.12;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            const QPointF fromCentre = p - centre;
            const double r = std::hypot(fromCentre.x(), fromCentre.y());
            const QPointF out = r > 0 ? fromCentre / r : QPointF(0, -1);
            const double outside = r - radius; // negative inside the face

            // The rim, a glossy tube; the dial inside it, darker at its edge.
            const double across = clamp01(-outside / rimWidth); // 0 outer edge, 1 inner edge
            Rgb colour = shade(rimRed, ridgeNormal(out, 1.0 - 2.0 * across), glossyRed);
            const double dialDepth = -outside - rimWidth;
            const double k = r / (radius - rimWidth);
            Rgb dial = mix(Rgb{236, 236, 240}, Rgb{214, 214, 221}, k * k);
            dial = dial * (1.0 - 0.26 * std::exp(-std::max(dialDepth, 0.0) / (size * 0.02)));
            colour = mix(colour, dial, coverage(-dialDepth));

            // The Play symbol, slightly raised.
            const double symbol = playTriangle(p, centre + QPointF(size * 0.02, 0), size * 0.2);
            const Normal lit = symbol > -size * 0.02 ? ridgeNormal(out, 0.6) : Normal{};
            colour = mix(colour, shade(symbolRed, lit, raisedSymbol), coverage(symbol));

            const double alpha = coverage(outside);
            const QRgb pixel = drawnPixel(colour);
            icon.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), int(std::lround(alpha * 255))));
        }
    }
    return icon;
}
