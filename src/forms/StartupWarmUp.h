#pragma once

#include "forms/SkinPictures.h"

#include <future>

// Start-up work that needs no display, done on a second thread while the
// application object connects to the display (which keeps the main thread
// busy for a while): fontconfig reads its configuration (some tens of XML
// files), the skin's bitmaps are decoded and the window's shape is made from
// the background. Create it before the application object; the main window
// takes the pictures.
class StartupWarmUp {
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Waits for the work to end. Call once, before the first text is measured.
    SkinPictures takeSkinPictures();

private:
    std::future<SkinPictures> work;
};
