// Fuzz target: the picture in the tags of any bytes taken as a media file
// (TagLib tells the format from the content), within the picture cap.

#include "FuzzCheck.h"
#include "desktop/EmbeddedCoverArt.h"

#include <taglib/tbytevectorstream.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TagLib::ByteVectorStream stream(TagLib::ByteVector(reinterpret_cast<const char*>(data), unsigned(size)));
    const QByteArray picture = EmbeddedCoverArt::pictureIn(stream);
    FUZZ_CHECK(picture.size() <= EmbeddedCoverArt::PictureCap);
    FUZZ_CHECK(qsizetype(picture.size()) <= qsizetype(size));
    return 0;
}
