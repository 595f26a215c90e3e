#include "desktop/ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QList<QUrl> ProgramCommandLine::fileUrls() const
{
    static const QRegularExpression addressScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QList<QUrl> urls;
    for (const QString& file : files) {
        if (addressScheme.match(file).hasMatch())
            urls << QUrl(file, QUrl::StrictMode);
        else
            urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    }
    return urls;
}

ProgramCommandLine parseProgramCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvin Player: a small skinned media player."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption fromDesktop(QString::fromLatin1(FromDesktopOption),
                                         QStringLiteral("The files come from the desktop (a menu entry or a file "
                                                        "manager): a player already running takes them."));
    parser.addOption(fromDesktop);
    const QCommandLineOption resume(QString::fromLatin1(ResumeOption),
                                    QStringLiteral("Bring back the last list, its current and marked rows and the "
                                                   "place in the current file (in the player already running, "
                                                   "if there is one). Without it the player starts empty."));
    parser.addOption(resume);
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Media files, folders or playlists (.m3u, .m3u8, .pls). One file "
                                                "is loaded into the first row, ready to play."),
                                 QStringLiteral("[files...]"));

    ProgramCommandLine result;
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("orvin-player"))).fileName();
    if (!parser.parse(arguments)) {
        result.action = ProgramCommandLine::Action::Refuse;
        result.message = program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\nTry '") + program
                       + QStringLiteral(" --help' for more information.\n");
        for (const QString& argument : arguments.mid(1)) {
            if (argument == QLatin1String("--"))
                break;
            if (argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--")))
                result.refusedPossibleToolkitOption = true;
        }
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = ProgramCommandLine::Action::ShowHelp;
        // The parser names the program only once an application object exists.
        result.message = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
    } else if (parser.isSet(version)) {
        result.action = ProgramCommandLine::Action::ShowVersion;
        result.message = QStringLiteral("Orvin Player " ORVIN_VERSION "\n");
    }
    result.fromDesktop = parser.isSet(fromDesktop);
    result.resume = parser.isSet(resume);
    result.files = parser.positionalArguments();
    return result;
}
