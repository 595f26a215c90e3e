#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the program was asked to do on its command line, read by Qt's parser
// before any window exists (so --help and --version need no display).
// The usage and the refusals are in the language in use once the program's
// translation is installed.
struct ProgramCommandLine {
    Q_DECLARE_TR_FUNCTIONS(ProgramCommandLine)
public:
    enum class Action { Start, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Start;
    QString message;        // the usage, the version or the error, as printed
    bool fromDesktop = false; // started by the menu entry or a file manager
    bool resume = false;      // bring the last list back (in the running player, if one runs)
    QStringList files;      // the file arguments, as given
    // A single-dash option was refused that the toolkit may take for itself
    // (-platform, -display, ...): ask again once the application has removed
    // its own options.
    bool refusedPossibleToolkitOption = false;

    // The file arguments as URLs: paths made absolute against the current
    // folder, "file:" URLs taken as they are, other addresses kept (and
    // skipped later, never followed).
    QList<QUrl> fileUrls() const;
};

// The option the desktop entry passes: files handed over by the desktop may
// go to a player that already runs.
inline constexpr const char* FromDesktopOption = "from-desktop";
// The option that brings the last list back.
inline constexpr const char* ResumeOption = "resume";

ProgramCommandLine parseProgramCommandLine(const QStringList& arguments);
