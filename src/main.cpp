// Orvin Player: start the application, create the main window and the hidden
// video window, show the main window and run until it is closed.

#include "desktop/DesktopIntegration.h"
#include "desktop/FileHandOver.h"
#include "desktop/ProgramCommandLine.h"
#include "desktop/SoundStreamIdentity.h"
#include "desktop/WindowFileDrops.h"
#include "forms/HandedOverFile.h"
#include "forms/ListKeeper.h"
#include "forms/OrvinProgram.h"
#include "forms/ProgramTranslation.h"
#include "forms/StartupWarmUp.h"
#include "media/OneHeap.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/HandlerInvocation.h"

#include <cstdio>

namespace {
// Prints the usage, the version or the refusal; the exit status.
int answerCommandLine(const ProgramCommandLine& commandLine)
{
    const bool refused = commandLine.action == ProgramCommandLine::Action::Refuse;
    std::fputs(commandLine.message.toLocal8Bit().constData(), refused ? stderr : stdout);
    return refused ? 2 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    // --help, --version and an unknown option are answered before anything
    // else starts: no display, no engine. The toolkit's own options (one dash:
    // -platform, -display) are known only once the application has taken them.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    ProgramCommandLine commandLine = parseProgramCommandLine(rawArguments);
    if (!commandLine.refusedPossibleToolkitOption && commandLine.action != ProgramCommandLine::Action::Start) {
        // Answered in the desktop's language: translations need an
        // application object (one without a display).
        QCoreApplication answering(argc, argv);
        installProgramTranslation();
        return answerCommandLine(parseProgramCommandLine(rawArguments));
    }

    useOneHeapForAllThreads();
    // Before any thread starts: the sound server's names for the program.
    SoundStreamIdentity::prepareEnvironment();
    // The skin is pixel art: a screen of 150 % gets it at 200 %, whole skin
    // pixels, never smeared over one and a half screen pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    StartupWarmUp warmUp; // fonts and skin, while the application connects to the display
    GuardedApplication application(argc, argv);
    prepareApplication();
    if (commandLine.refusedPossibleToolkitOption) {
        // The application has taken its own options out of argv.
        QStringList remaining;
        for (int i = 0; i < argc; ++i)
            remaining << QString::fromLocal8Bit(argv[i]);
        commandLine = parseProgramCommandLine(remaining);
        if (commandLine.action != ProgramCommandLine::Action::Start) {
            warmUp.takeSkinPictures();
            return answerCommandLine(commandLine);
        }
    }
    // Started by the desktop while a player runs: that player takes the files.
    // (An early end waits for the warm-up while the application still
    // stands: its fontconfig set-up must not race the application's end.)
    // Asked to bring the last list back while a player runs: that player does.
    if ((commandLine.resume && commandLine.files.isEmpty() && askRunningPlayerToResume())
        || (commandLine.fromDesktop && handOverToRunningPlayer(commandLine.fileUrls()))) {
        warmUp.takeSkinPictures();
        return 0;
    }
    OrvinProgram program(warmUp.takeSkinPictures());
    QObject::connect(&program.Form1, &TForm1::closed, &application, &QApplication::quit, Qt::QueuedConnection);
    // One file from a shell: loaded as the program's one argument always was
    // (the engine starts while the window shows, the file loads once it is
    // shown). Several, or any from the desktop, are handed over as a drop is.
    const bool oneFileFromShell = !commandLine.fromDesktop && commandLine.files.size() == 1;
    const QStringList arguments = {QApplication::arguments().value(0), commandLine.files.value(0)};
    if (!commandLine.files.isEmpty() && (!oneFileFromShell || namesHandedOverFile(arguments)))
        program.Form1.MediaPlayer1->prepareEngine();
    program.Form1.show();
    DesktopIntegration desktop(program);
    // The list is kept from the start on; it is read back only when asked.
    ListKeeper keeper(program.Form1);
    if (commandLine.resume)
        invokeHandler([&program] { program.Form1.RestoreListClick(); });
    if (oneFileFromShell)
        loadHandedOverFile(program.Form1, arguments);
    else
        desktop.fileDrops().handOver(commandLine.fileUrls());
    return application.exec();
}
