// Fuzz target: a playlist file's bytes, read as M3U and as PLS, relative to
// a folder. Every entry taken is an absolute, clean local path without a NUL
// (the file system would read a NUL as the name's end); nothing is lost
// between entries taken and entries counted; and the natural order that sorts
// a folder's names is a consistent order over the entries.

#include "FuzzCheck.h"
#include "core/NaturalOrder.h"
#include "core/PlaylistFile.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const PlaylistFormat format : {PlaylistFormat::M3u, PlaylistFormat::Pls}) {
        const PlaylistEntries entries = parsePlaylist(format, content, QStringLiteral("/music/lists"));
        FUZZ_CHECK(entries.notLocal >= 0);
        FUZZ_CHECK(entries.localPaths.size() + entries.notLocal <= content.count('\n') + 1);
        for (const QString& path : entries.localPaths) {
            FUZZ_CHECK(QDir::isAbsolutePath(path));
            FUZZ_CHECK(!path.contains(QChar(0)));
            FUZZ_CHECK(QDir::cleanPath(path) == path);
        }
        for (qsizetype i = 0; i + 1 < entries.localPaths.size() && i < 64; ++i) {
            const QString& a = entries.localPaths.at(i);
            const QString& b = entries.localPaths.at(i + 1);
            FUZZ_CHECK((naturalCompare(a, b) < 0) == (naturalCompare(b, a) > 0));
            FUZZ_CHECK((naturalCompare(a, b) == 0) == (a == b));
        }
    }
    return 0;
}
