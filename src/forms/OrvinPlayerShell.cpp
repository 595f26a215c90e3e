// The main window's shell: button pictures, window commands, help, dragging.

#include "forms/OrvinPlayer.h"
#include "forms/WindowDrag.h"
#include "toolkit/MessageBoxes.h"

namespace {
const QString DragOn = QStringLiteral("1");
const QString DragOff = QStringLiteral("0");
} // namespace

// Undoes the hover and pressed pictures of all the buttons at once. Image1MouseMove calls it when
// the pointer moves over the background without dragging. Only Play/Pause has two resting
// pictures, chosen by IsPlaying.
void TForm1::ResetButtonPictures()
{
    Image2->copyPictureFrom(IsPlaying ? *Image6 : *Image5);
    Image12->copyPictureFrom(*Image15);
    Image19->copyPictureFrom(*Image16);
    Image20->copyPictureFrom(*Image23);
    Image24->copyPictureFrom(*Image27);
    Image31->copyPictureFrom(*Image30);
    Image35->copyPictureFrom(*Image34);
}

// --- dragging the window by its background ---

void TForm1::Image1MouseDown(Qt::MouseButton button)
{
    // When the window system takes over the move, the drag flag stays off, so Image1MouseMove
    // doesn't move the window as well.
    if (WindowDrag::handToWindowSystem(this, button))
        return;
    // The label's caption serves as the drag flag between press, move and release.
    Label1->setCaption(DragOn);
    MainDragAnchor = Image1->events.pointerOnScreen;
}

void TForm1::Image1MouseMove()
{
    if (Label1->caption() != DragOn) {
        ResetButtonPictures();
        return;
    }
    // The anchor is the pointer's screen position at the press, so both points are in screen
    // coordinates.
    WindowDrag::follow(this, MainDragAnchor, Image1->events.pointerOnScreen);
}

void TForm1::Image1MouseUp()
{
    Label1->setCaption(DragOff);
}

// --- Play/Pause ---

void TForm1::Image2MouseDown()
{
    // Without a loaded track the press shows no change, whereas the hover picture below appears
    // either way.
    if (TrackLoaded())
        Image2->copyPictureFrom(IsPlaying ? *Image7 : *Image4);
}

void TForm1::Image2MouseMove()
{
    Image2->copyPictureFrom(IsPlaying ? *Image8 : *Image3);
}

void TForm1::Image2MouseUp()
{
    // IsPlaying is read again at each event, so the picture matches the state at the release, not
    // at the press.
    Image2->copyPictureFrom(IsPlaying ? *Image6 : *Image5);
}

// --- fast-forward and rewind (the winding itself: playback) ---

void TForm1::Image12MouseMove()
{
    Image12->copyPictureFrom(*Image14);
}

void TForm1::Image19MouseMove()
{
    Image19->copyPictureFrom(*Image18);
}

// --- Stop ---

void TForm1::Image20MouseDown()
{
    // As with Play/Pause, the pressed picture needs a loaded track.
    if (TrackLoaded())
        Image20->copyPictureFrom(*Image21);
}

void TForm1::Image20MouseMove()
{
    Image20->copyPictureFrom(*Image22);
}

void TForm1::Image20MouseUp()
{
    Image20->copyPictureFrom(*Image23);
}

// --- Open ---

void TForm1::Image24MouseDown()
{
    Image24->copyPictureFrom(*Image26);
}

void TForm1::Image24MouseMove()
{
    Image24->copyPictureFrom(*Image25);
}

void TForm1::Image24MouseUp()
{
    Image24->copyPictureFrom(*Image27);
}

void TForm1::Image24Click()
{
    LoadTrack();
}

// --- close and minimise ---

void TForm1::Image31MouseDown()
{
    Image31->copyPictureFrom(*Image29);
}

void TForm1::Image31MouseMove()
{
    Image31->copyPictureFrom(*Image28);
}

void TForm1::Image31MouseUp()
{
    Image31->copyPictureFrom(*Image30);
}

void TForm1::Image31Click()
{
    close();
}

void TForm1::N2Click()
{
    close();
}

void TForm1::Image35MouseDown()
{
    Image35->copyPictureFrom(*Image32);
}

void TForm1::Image35MouseMove()
{
    Image35->copyPictureFrom(*Image33);
}

void TForm1::Image35MouseUp()
{
    Image35->copyPictureFrom(*Image34);
}

void TForm1::Image35Click()
{
    showMinimized();
}

// --- help ---

void TForm1::Label16MouseDown()
{
    // Black lasts until the pointer next moves over the label (yellow) or leaves it (red), as no
    // release handler here sets a colour.
    Label16->setFontColor(QColor(0, 0, 0));
}

void TForm1::Label16MouseMove()
{
    Label16->setFontColor(QColor(255, 255, 0));
}

void TForm1::Label16MouseLeave()
{
    Label16->setFontColor(QColor(255, 0, 0));
}

void TForm1::Label16Click()
{
    showMessageBox(HelpMessage);
}
