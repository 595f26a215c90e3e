// Orvin Player: start the application, create the main window and the hidden
// video window, show the main window and run until it is closed.

#include "desktop/DesktopIntegration.h"
#include "desktop/SoundStreamIdentity.h"
#include "forms/HandedOverFile.h"
#include "forms/OrvinProgram.h"
#include "forms/StartupWarmUp.h"
#include "media/OneHeap.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv)
{
    useOneHeapForAllThreads();
    // Before any thread starts: the sound server's names for the program.
    SoundStreamIdentity::prepareEnvironment();
    // The skin is pixel art: a screen of 150 % gets it at 200 %, whole skin
    // pixels, never smeared over one and a half screen pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    StartupWarmUp warmUp; // fonts and skin, while the application connects to the display
    GuardedApplication application(argc, argv);
    prepareApplication();
    OrvinProgram program(warmUp.takeSkinPictures());
    QObject::connect(&program.Form1, &TForm1::closed, &application, &QApplication::quit, Qt::QueuedConnection);
    // A file handed over by a file manager ("Open with"): the engine starts
    // while the window shows, and the file is loaded once it is shown.
    const QStringList arguments = QApplication::arguments();
    if (namesHandedOverFile(arguments))
        program.Form1.MediaPlayer1->prepareEngine();
    program.Form1.show();
    DesktopIntegration desktop(program);
    loadHandedOverFile(program.Form1, arguments);
    return application.exec();
}
