/*
 * Sorts the program's arguments into a result that the caller acts on; nothing is printed and the
 * program is not ended here. Arguments that cannot be parsed give Refuse with a message, and help
 * or version give their text. The options and files are filled in whenever parsing succeeded, and
 * fileUrls later turns those files into addresses.
 */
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
    parser.setApplicationDescription(ProgramCommandLine::tr("Orvin Player: малък мултимедиен плейър."));
    // Named here rather than by addHelpOption: Qt's words for them have no
    // translations of their own.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  ProgramCommandLine::tr("Показва тази помощ."));
    QCommandLineOption helpAll(QStringLiteral("help-all"), ProgramCommandLine::tr("Показва тази помощ."));
    // The option is accepted and answered with the same text as help, but not listed in it.
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(help);
    parser.addOption(helpAll);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption fromDesktop(
        QString::fromLatin1(FromDesktopOption),
        ProgramCommandLine::tr("Файловете идват от работния плот (меню или файлов мениджър): поема ги "
                               "плейърът, който вече работи."));
    parser.addOption(fromDesktop);
    const QCommandLineOption resume(
        QString::fromLatin1(ResumeOption),
        ProgramCommandLine::tr("Връща последния списък, текущия и маркирания ред и мястото в текущия файл "
                               "(в плейъра, който вече работи, ако има такъв). Без него плейърът започва "
                               "празен."));
    parser.addOption(resume);
    parser.addPositionalArgument(ProgramCommandLine::tr("файлове"),
                                 ProgramCommandLine::tr("Мултимедийни файлове, папки или плейлисти (.m3u, .m3u8, "
                                                        ".pls). Един файл се зарежда в първия ред, готов за "
                                                        "възпроизвеждане."),
                                 ProgramCommandLine::tr("[файлове...]"));

    ProgramCommandLine result;
    // The default covers an empty argument list.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("orvin-player"))).fileName();
    // parse only reports failure, whereas QCommandLineParser::process would print the error and
    // end the program itself.
    if (!parser.parse(arguments)) {
        result.action = ProgramCommandLine::Action::Refuse;
        result.message =
            ProgramCommandLine::tr("%1: %2\nЗа повече информация: „%1 --help“.\n").arg(program, parser.errorText());
        // Looks for words with a single dash, the way toolkit options are often written: -style
        // sets the flag, --style does not. The program's name is skipped, and words after -- are
        // not options.
        for (const QString& argument : arguments.mid(1)) {
            if (argument == QLatin1String("--"))
                break;
            if (argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--")))
                result.refusedPossibleToolkitOption = true;
        }
        return result;
    }
    // Help is tested first, so it wins when version is given as well.
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        result.action = ProgramCommandLine::Action::ShowHelp;
        // The parser names the program by the path it was started as, or,
        // before an application object exists, not at all: its file name.
        result.message = parser.helpText();
        const QString named = QCoreApplication::instance() ? QCoreApplication::arguments().value(0)
                                                           : QStringLiteral("<executable_name>");
        // Only the first occurrence is replaced: ./bin/orvin-player in the usage line becomes
        // orvin-player. An empty name must be ruled out, because it would be found at 0 and the
        // program's name put in front of the whole text.
        if (const qsizetype at = result.message.indexOf(named); !named.isEmpty() && at >= 0)
            result.message.replace(at, named.size(), program);
    } else if (parser.isSet(version)) {
        result.action = ProgramCommandLine::Action::ShowVersion;
        result.message = QStringLiteral("Orvin Player " ORVIN_VERSION "\n");
    }
    // Filled in beside help or version too, so the caller has to look at action first. A refused
    // command line has returned before this and keeps the defaults.
    result.fromDesktop = parser.isSet(fromDesktop);
    result.resume = parser.isSet(resume);
    result.files = parser.positionalArguments();
    return result;
}
