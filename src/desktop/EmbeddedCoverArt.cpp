#include "desktop/EmbeddedCoverArt.h"

#include "core/Id3v2Picture.h"

#include <QFile>

#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

namespace EmbeddedCoverArt {
namespace {

// A file stream that refuses any single read above the cap, as if the file
// ended there: TagLib reads a tag (and an MP4 atom, an ASF object) in one
// read of the size the file claims.
class CappedFileStream : public TagLib::FileStream {
public:
    using TagLib::FileStream::FileStream;
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        return length > ReadCap ? TagLib::ByteVector() : TagLib::FileStream::readBlock(length);
    }
};

// The best picture seen so far: a front cover beats any other.
struct Choice {
    TagLib::ByteVector data;
    bool front = false;
    void offer(const TagLib::ByteVector& candidate, bool isFront)
    {
        if (candidate.isEmpty() || static_cast<long long>(candidate.size()) > PictureCap || (front && !isFront))
            return;
        if (data.isEmpty() || (isFront && !front)) {
            data = candidate;
            front = isFront;
        }
    }
};

void fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, Choice& choice)
{
    for (const TagLib::FLAC::Picture* picture : pictures)
        choice.offer(picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover);
}

void fromMp4(TagLib::MP4::Tag* tag, Choice& choice)
{
    if (!tag || !tag->contains("covr"))
        return;
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
        choice.offer(art.data(), false);
}

void fromAsf(TagLib::ASF::Tag* tag, Choice& choice)
{
    if (!tag)
        return;
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        if (picture.isValid())
            choice.offer(picture.picture(), picture.type() == TagLib::ASF::Picture::FrontCover);
    }
}

// The formats whose pictures TagLib reads, told by their first bytes. An
// ID3v2 tag is read by our own reader (id3v2Picture): TagLib unpacks
// compressed frames without a limit. Others (wav, aiff, mpeg without a tag)
// are not handed to TagLib at all, which would read ID3v2 tags inside them.
std::unique_ptr<TagLib::File> openedByContent(TagLib::IOStream& stream, const TagLib::ByteVector& head)
{
    static const TagLib::ByteVector asfHeader("\x30\x26\xb2\x75\x8e\x66\xcf\x11", 8);
    if (head.startsWith("fLaC"))
        return std::make_unique<TagLib::FLAC::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (head.mid(4, 4) == "ftyp")
        return std::make_unique<TagLib::MP4::File>(&stream, false);
    if (head.startsWith(asfHeader))
        return std::make_unique<TagLib::ASF::File>(&stream, false);
    if (!head.startsWith("OggS"))
        return nullptr;
    if (TagLib::Ogg::Vorbis::File::isSupported(&stream))
        return std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, false);
    if (TagLib::Ogg::Opus::File::isSupported(&stream))
        return std::make_unique<TagLib::Ogg::Opus::File>(&stream, false);
    if (TagLib::Ogg::FLAC::File::isSupported(&stream))
        return std::make_unique<TagLib::Ogg::FLAC::File>(&stream, false);
    return nullptr;
}

void fromFile(TagLib::File& file, Choice& choice)
{
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) {
        fromFlacPictures(flac->pictureList(), choice);
        if (flac->hasXiphComment())
            fromFlacPictures(flac->xiphComment()->pictureList(), choice);
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) {
        fromMp4(mp4->tag(), choice);
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(&file)) {
        fromAsf(asf->tag(), choice);
    } else if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file.tag())) {
        fromFlacPictures(xiph->pictureList(), choice);
    }
}

QByteArray fromId3v2(TagLib::IOStream& stream, const TagLib::ByteVector& head)
{
    const qint64 size = id3v2TagSize(QByteArray(head.data(), head.size()));
    if (size > ReadCap)
        return {};
    stream.seek(0);
    const TagLib::ByteVector tag = stream.readBlock(static_cast<unsigned long>(size));
    return id3v2Picture(QByteArray(tag.data(), qsizetype(tag.size())), PictureCap);
}

} // namespace

QByteArray pictureIn(TagLib::IOStream& stream)
{
    if (!stream.isOpen())
        return {};
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(16);
    if (head.startsWith("ID3"))
        return fromId3v2(stream, head);
    stream.seek(0);
    const std::unique_ptr<TagLib::File> file = openedByContent(stream, head);
    if (!file || !file->isValid())
        return {};
    Choice choice;
    fromFile(*file, choice);
    return QByteArray(choice.data.data(), qsizetype(choice.data.size()));
}

QByteArray pictureIn(const QString& path)
{
    CappedFileStream stream(QFile::encodeName(path).constData(), true);
    return pictureIn(stream);
}

} // namespace EmbeddedCoverArt
