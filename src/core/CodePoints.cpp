#include "core/CodePoints.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
// Index in UTF-16 units just after the code point that starts at index.
qsizetype nextIndex(const QString& text, qsizetype index)
{
    if (index + 1 < text.size() && text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate())
        return index + 2;
    return index + 1;
}
} // namespace

namespace CodePoints {

qsizetype count(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i = nextIndex(text, i))
        ++n;
    return n;
}

QString left(const QString& text, qsizetype n)
{
    qsizetype index = 0;
    for (qsizetype taken = 0; taken < n && index < text.size(); ++taken)
        index = nextIndex(text, index);
    return text.left(index);
}

QString right(const QString& text, qsizetype n)
{
    const qsizetype total = count(text);
    if (n >= total)
        return text;
    return text.mid(left(text, total - n).size());
}

QString rotateLeft(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A letter moves with the marks that combine with it, as a pair of
    // surrogates moves whole: what circles on the screen is never split.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    const qsizetype boundary = characters.toNextBoundary();
    const qsizetype firstEnd = boundary > 0 ? std::max(boundary, nextIndex(text, 0)) : nextIndex(text, 0);
    return text.mid(firstEnd) + text.left(firstEnd);
}

bool isRotationOf(const QString& text, const QString& original)
{
    return text.size() == original.size() && (original + original).contains(text);
}

} // namespace CodePoints
