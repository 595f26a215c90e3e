// Fuzz target: the kept list's reader on arbitrary bytes. It never takes a
// list that breaks its own limits, and whatever it takes is written back to
// the same bytes (so a list read is exactly a list the player wrote), which
// read again give the same list.

#include "FuzzCheck.h"
#include "core/KeptList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const KeptListReading reading = readKeptList(bytes);
    if (!reading.ok()) {
        FUZZ_CHECK(!reading.detail.isEmpty());
        FUZZ_CHECK(reading.list.paths.isEmpty());
        return 0;
    }
    const KeptList& list = reading.list;
    FUZZ_CHECK(list.paths.size() <= KeptListFormat::MaxRows);
    FUZZ_CHECK(list.currentRow >= -1 && list.currentRow < list.paths.size());
    FUZZ_CHECK(list.markedRow >= -1 && list.markedRow < list.paths.size());
    FUZZ_CHECK(list.resumeMs >= 0);
    for (const QString& path : list.paths)
        FUZZ_CHECK(!path.isEmpty() && !path.contains(QChar(0)));
    const QByteArray written = writeKeptList(list);
    FUZZ_CHECK(written == bytes);
    FUZZ_CHECK(readKeptList(written).list == list);
    return 0;
}
