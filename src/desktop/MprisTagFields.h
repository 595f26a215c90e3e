#pragma once

#include "core/TrackTags.h"

#include <QVariantMap>

// A track's tags as the MPRIS metadata fields (xesam:title, xesam:artist,
// xesam:album, xesam:albumArtist, xesam:trackNumber, xesam:discNumber,
// xesam:genre, xesam:contentCreated); a field the tags lack is left out.
QVariantMap mprisTagFields(const TrackTags& tags);
