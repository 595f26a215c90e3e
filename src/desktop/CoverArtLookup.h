#pragma once

#include <QString>

// The cover of a media file as a file of the picture cache: the picture
// the file carries, else the one beside it; only whole JPEG or PNG
// pictures within the cap. Empty when there is none or the cache cannot
// take it. Blocking file reads and writes: call it off the window's thread.
QString cachedCoverArt(const QString& mediaPath, const QString& cacheFolder);
