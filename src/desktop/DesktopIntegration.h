#pragma once

#include <QObject>
#include <memory>

struct OrvinProgram;
class FileHandOverService;
class MprisService;
class SoundStreamIdentity;
class TrackDescription;
class WindowFileDrops;

// What the program offers the Linux desktop beyond its windows: its own
// name in the volume mixer, files dropped on the main window, the media
// controls of the session bus (MPRIS) and the files a second start hands
// over. It drives the windows only through their handlers and state; they
// do not know it exists.
class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    // Call once the main window is shown: the session bus is joined from
    // the event loop's first turn, so that it never holds up the window.
    explicit DesktopIntegration(OrvinProgram& program);
    ~DesktopIntegration() override;

    // Where files handed over to the program go (drops, the command line, a second start).
    WindowFileDrops& fileDrops() const { return *drops; }

    // The media controls, once on the bus (null before, or without a bus).
    MprisService* mediaControls() const { return mpris.get(); }

private:
    void joinSessionBus();
    OrvinProgram& program;
    SoundStreamIdentity* sound;
    WindowFileDrops* drops;
    // Listens from the start, so that a file loaded before the bus is joined is described too.
    std::unique_ptr<TrackDescription> description;
    std::unique_ptr<MprisService> mpris;
    std::unique_ptr<FileHandOverService> handOver;
};
