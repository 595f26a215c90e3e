#pragma once

#include "forms/OrvinPlayer.h"
#include "forms/VideoWindowMplayer.h"

// The program's two windows, created in their order: the main window, then
// the hidden video window whose panel becomes the media device's display.
struct OrvinProgram {
    // The skin's pictures are decoded where the set lacks them.
    explicit OrvinProgram(const SkinPictures& skin = SkinPictures());
    ~OrvinProgram();
    TForm1 Form1;
    TForm2 Form2{&Form1};
};

// Sets the application's title, the number format the media engine needs and
// the language of the texts (before any window exists).
// Call right after the application object is constructed.
void prepareApplication();
