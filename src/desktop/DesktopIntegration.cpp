/*
 * Sets up the sound identity, file drops and track description at once, then joins the session bus
 * from a zero timer, where the media controls come first and the hand-over service follows only if
 * they connect.
 */
#include "desktop/DesktopIntegration.h"

#include "desktop/FileHandOver.h"
#include "desktop/MprisService.h"
#include "desktop/SoundStreamIdentity.h"
#include "desktop/TrackDescription.h"
#include "desktop/WindowFileDrops.h"
#include "forms/OrvinProgram.h"

#include <QDBusConnection>
#include <QTimer>

DesktopIntegration::DesktopIntegration(OrvinProgram& program)
    : program(program), sound(new SoundStreamIdentity(program.Form1.MediaPlayer1)),
      drops(new WindowFileDrops(program.Form1)),
      description(std::make_unique<TrackDescription>(*program.Form1.MediaPlayer1))
{
    QTimer::singleShot(0, this, &DesktopIntegration::joinSessionBus);
}

// Defined here because the unique_ptr members need their complete types, which the header only
// declares.
DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::joinSessionBus()
{
    // Without a session bus the program simply has no media controls.
    auto service = std::make_unique<MprisService>(program.Form1, *description);
    if (!service->connectToBus(QDBusConnection::sessionBus()))
        return;
    mpris = std::move(service);
    // Callers address this object through MprisService::ServiceName, so it is offered after the
    // media controls.
    auto files = std::make_unique<FileHandOverService>(program.Form1, *drops);
    if (files->connectToBus(QDBusConnection::sessionBus()))
        handOver = std::move(files);
}
