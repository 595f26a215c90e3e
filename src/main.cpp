// Orvin Player: start the application, create the main window and the hidden
// video window, show the main window and run until it is closed.

#include "forms/OrvinProgram.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    prepareApplication();
    OrvinProgram program;
    QObject::connect(&program.Form1, &TForm1::closed, &application, &QApplication::quit, Qt::QueuedConnection);
    program.Form1.show();
    return application.exec();
}
