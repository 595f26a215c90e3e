/*
 * Sorts raw name and value pairs from a media file into the fields of a tag record. Each name is
 * mapped to a slot, its value decoded and tidied, and the result stored by the rule of that slot.
 * Artists and genres gather every distinct text, whereas the other slots keep the first usable
 * value, so the order of the fields matters.
 */
#include "core/TrackTags.h"

#include "core/Windows1251Tags.h"

#include <QRegularExpression>

namespace {

// A tag text longer than this is cut: nobody reads a title of megabytes.
constexpr qsizetype longestText = 1024;

enum class Slot { None, Title, Artist, Album, AlbumArtist, Track, Disc, Genre, Date };

Slot slotOf(const QByteArray& name)
{
    static const struct {
        const char* name;
        Slot slot;
    } names[] = {
        {"title", Slot::Title},          {"artist", Slot::Artist},           {"author", Slot::Artist},
        {"album", Slot::Album},          {"album_artist", Slot::AlbumArtist}, {"albumartist", Slot::AlbumArtist},
        {"album artist", Slot::AlbumArtist}, {"track", Slot::Track},         {"tracknumber", Slot::Track},
        {"disc", Slot::Disc},            {"discnumber", Slot::Disc},         {"genre", Slot::Genre},
        {"date", Slot::Date},            {"year", Slot::Date},               {"originaldate", Slot::None},
    };
    // The table is in lower case, so "TITLE" and "Title" find the same slot. A name that is not
    // listed is ignored, just like "originaldate".
    const QByteArray lower = name.toLower();
    for (const auto& entry : names)
        if (lower == entry.name)
            return entry.slot;
    return Slot::None;
}

QString textOf(const QByteArray& bytes)
{
    // The cut is made on decoded text, so it cannot split a character's bytes. Trimming comes last
    // because dropping control characters may leave spaces at the ends.
    return withoutControlCharacters(Windows1251Tags::decoded(bytes).left(longestText))
        .trimmed();
}

// "3", "03", "3/12": the number before the slash, when it is one.
int numberOf(const QString& text)
{
    bool ok = false;
    // Text that is not wholly a number gives 0, as do zero and negative numbers: "3/12" gives 3,
    // "A3" gives 0.
    const int number = text.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// "2003", "2003-05-17", "2003-05-17T10:00:00", "2003.05": the year, or the
// whole date when it is one.
QString dateOf(const QString& text)
{
    // The second group needs both month and day, so "2003-05" gives just "2003". Whatever follows
    // the match is dropped.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})(-\\d{2}-\\d{2})?"));
    const QRegularExpressionMatch match = date.match(text);
    if (!match.hasMatch())
        return {};
    return match.captured(0);
}

void take(TrackTags& tags, Slot slot, const QString& text)
{
    // Only title, album and album artist get past the switch, so the pointer is set wherever it is
    // used. For track and disc, 0 means not known yet, which lets a later field fill in after an
    // unreadable one.
    QString* single = nullptr;
    switch (slot) {
    case Slot::Title: single = &tags.title; break;
    case Slot::Album: single = &tags.album; break;
    case Slot::AlbumArtist: single = &tags.albumArtist; break;
    case Slot::Artist: if (!tags.artists.contains(text)) tags.artists.append(text); return;
    case Slot::Genre: if (!tags.genres.contains(text)) tags.genres.append(text); return;
    case Slot::Track: if (!tags.trackNumber) tags.trackNumber = numberOf(text); return;
    case Slot::Disc: if (!tags.discNumber) tags.discNumber = numberOf(text); return;
    case Slot::Date: if (tags.date.isEmpty()) tags.date = dateOf(text); return;
    case Slot::None: return;
    }
    if (single->isEmpty())
        *single = text;
}

} // namespace

bool TrackTags::isEmpty() const
{
    return *this == TrackTags();
}

TrackTags TrackTags::fromFields(const QList<Field>& fields)
{
    TrackTags tags;
    for (const auto& [name, value] : fields) {
        const Slot slot = slotOf(name);
        if (slot == Slot::None)
            continue;
        const QString text = textOf(value);
        // A blank value is passed over, so it leaves the slot open for a later field and adds no
        // empty artist or genre.
        if (!text.isEmpty())
            take(tags, slot, text);
    }
    return tags;
}

QString withoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters are removed without a space in their place: "a", a line feed and "b"
        // become "ab".
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            continue;
        kept.append(c);
    }
    return kept;
}
