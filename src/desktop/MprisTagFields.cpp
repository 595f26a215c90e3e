/*
 * Passes each tag through a helper that inserts it only when it holds something, so that a caller
 * can merge the result over fields of its own without a missing tag blanking one of them.
 */
#include "desktop/MprisTagFields.h"

namespace {

void insertText(QVariantMap& fields, const char* name, const QString& text)
{
    if (!text.isEmpty())
        fields.insert(QString::fromLatin1(name), text);
}

void insertList(QVariantMap& fields, const char* name, const QStringList& texts)
{
    if (!texts.isEmpty())
        fields.insert(QString::fromLatin1(name), texts);
}

void insertNumber(QVariantMap& fields, const char* name, int number)
{
    // Zero and negative numbers count as a missing tag.
    if (number > 0)
        fields.insert(QString::fromLatin1(name), number);
}

} // namespace

QVariantMap mprisTagFields(const TrackTags& tags)
{
    QVariantMap fields;
    insertText(fields, "xesam:title", tags.title);
    insertList(fields, "xesam:artist", tags.artists);
    insertText(fields, "xesam:album", tags.album);
    // The field is a list of texts, so the single name is wrapped. An empty name gives an empty
    // list, because a list holding one empty text would be inserted.
    insertList(fields, "xesam:albumArtist", tags.albumArtist.isEmpty() ? QStringList() : QStringList{tags.albumArtist});
    insertNumber(fields, "xesam:trackNumber", tags.trackNumber);
    insertNumber(fields, "xesam:discNumber", tags.discNumber);
    insertList(fields, "xesam:genre", tags.genres);
    insertText(fields, "xesam:contentCreated", tags.date);
    return fields;
}
