// Fuzz target: the rules that turn an arbitrary path into what the window
// shows: the display name of a playlist row, the kind text and kind, and the
// now-playing title that circles a character at a time. The bytes are read
// both as UTF-8 (as the file system hands names over) and as raw UTF-16, so
// that broken surrogate pairs come along too.

#include "FuzzCheck.h"
#include "core/CodePoints.h"
#include "core/DisplayName.h"
#include "core/MediaKind.h"

#include <QString>

#include <algorithm>
#include <cstring>

#include <cstddef>
#include <cstdint>

namespace {

// Whether text holds a surrogate half without its partner.
bool hasBrokenSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

void checkPath(const QString& path)
{
    const bool wellFormed = !hasBrokenSurrogate(path);

    const QString name = DisplayNameOf(path);
    FUZZ_CHECK(path.contains(name));
    FUZZ_CHECK(name.isEmpty() || CodePoints::count(name) <= CodePoints::count(path) - 5);
    for (QChar c : name)
        FUZZ_CHECK(!isPathSeparator(c));
    FUZZ_CHECK(!wellFormed || !hasBrokenSurrogate(name));

    const QString kindText = MediaKindText(path);
    FUZZ_CHECK(CodePoints::count(kindText) == std::min<qsizetype>(3, CodePoints::count(path)));
    FUZZ_CHECK(!wellFormed || !hasBrokenSurrogate(kindText));
    const MediaKind kind = ClassifyKindText(kindText);
    FUZZ_CHECK(!kind.showsVideo || !kind.hint.isEmpty());
    FUZZ_CHECK(kind.caption == kindText || kindText == QLatin1String("CDA"));

    // The title: the name and fourteen spaces, circling a character a tick:
    // each step moves a whole character (a pair of surrogates, a letter
    // with its marks) from the front to the back.
    QString title = name + QString(14, QLatin1Char(' '));
    const qsizetype steps = std::min<qsizetype>(CodePoints::count(title), 32);
    for (qsizetype i = 0; i < steps; ++i) {
        const QString turned = CodePoints::rotateLeft(title);
        FUZZ_CHECK(turned.size() == title.size());
        FUZZ_CHECK((title + title).contains(turned));
        FUZZ_CHECK(!wellFormed || !hasBrokenSurrogate(turned));
        title = turned;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    checkPath(QString::fromUtf8(text, qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    checkPath(units);
    return 0;
}
