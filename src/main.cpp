// Orvin Player: start the application, create the main window and the hidden
// video window, show the main window and run until it is closed.

#include "forms/OrvinProgram.h"
#include "forms/StartupWarmUp.h"
#include "toolkit/GuardedApplication.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    // The skin is pixel art: a screen of 150 % gets it at 200 %, whole skin
    // pixels, never smeared over one and a half screen pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    StartupWarmUp warmUp; // fonts and skin, while the application connects to the display
    GuardedApplication application(argc, argv);
    prepareApplication();
    OrvinProgram program(warmUp.takeSkinPictures());
    QObject::connect(&program.Form1, &TForm1::closed, &application, &QApplication::quit, Qt::QueuedConnection);
    // A file handed over by a file manager ("Open with") is loaded into the
    // first row as if it had been chosen in the Open dialog; the engine
    // starts while the window shows.
    const QStringList arguments = QApplication::arguments();
    const bool fileHandedOver = arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile();
    if (fileHandedOver)
        program.Form1.MediaPlayer1->prepareEngine();
    program.Form1.show();
    if (fileHandedOver)
        program.Form1.LoadTrackFromPath(QFileInfo(arguments.at(1)).absoluteFilePath());
    return application.exec();
}
