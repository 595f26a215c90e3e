#pragma once

#include "media/MediaDevice.h"
#include "media/MediaDeviceModel.h"
#include "media/MediaEngineNews.h"
#include "media/MpvEngine.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <functional>
#include <future>
#include <optional>
#include <memory>

class VideoSurface;

// How often a playing device asks for the coming file between the commands
// that ask for it anyway, once the end is near.
inline constexpr int comingReviewMs = 100;
// A read of the clock this recent answers for the clock now (a tick's
// handler asks for the position several times over).
inline constexpr int clockReadReuseMs = 5;

// What the media device holds: the engine, the model of the open file, the
// display and the frames on it. (Shared by the device's source files only.)
struct MediaDevice::Engine {
    std::unique_ptr<MpvEngine> mpv;
    // The engine being started by prepareEngine, until Open takes it.
    std::future<std::unique_ptr<MpvEngine>> starting;
    MediaDeviceModel model;
    MediaEngineNews::Reader news;
    // The generation of each watched value that the engine observes now.
    int observed[MediaDeviceModel::watchedCount] = {};
    VideoSurface* display = nullptr;
    // The serial of the last question for tags: an answer to an older one
    // (a file replaced since) is not the open file's.
    int tagsAsked = 0;
    QByteArray soundClientName;
    QByteArray soundMediaName;
    bool renewSoundStream = false;
    // The frame on the display and the one before it, whose buffer the
    // next frame is drawn into once the display has let it go.
    QImage shownFrame;
    QImage spareFrame;
    // Where the model's news and answers are written down, when asked for
    // (ORVIN_MEDIA_TRACE names the file).
    std::unique_ptr<QFile> trace;

    // What the engine loads for our file, for the coming file, and for the
    // file handed to the engine as its next entry.
    MediaLoad ownLoad;
    std::function<QString()> comingFileSource;
    QString comingFile;
    std::optional<MediaLoad> comingLoad;
    std::optional<MediaFileStamp> comingStamp;
    std::optional<MediaLoad> cuedLoad;
    std::optional<MediaFileStamp> cuedStamp;
    // The last load handed to the engine as its next entry (under the
    // spelling of its path it was given), and its file as it stood then.
    std::optional<MediaLoad> handedOver;
    std::optional<MediaFileStamp> handedOverStamp;
    bool insideOpen = false;
    QDeadlineTimer comingReview; // when a playing device asks for the coming file again
    QTimer endStretch; // the next look at a playing file (followToTheEnd)
    QTimer firstSound; // when the cued entry's first sound is due (the model's TimeFirstSound)
    // The last read of the clock, and under which generation: the questions
    // of one tick are answered from one read.
    QElapsedTimer clockRead;
    int clockReadGeneration = -1;
};
