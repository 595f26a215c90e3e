// orvin-skingen OUTDIR: draws every picture of the skin and writes it into
// OUTDIR as a 24-bit BMP. The output is the same, byte for byte, on every run.
// orvin-skingen --icons OUTDIR: draws the program's icon into OUTDIR as the
// hicolor theme lays it out (SIZExSIZE/apps/orvin-player.png).

#include "BackgroundPainter.h"
#include "ButtonPainter.h"
#include "IconPainter.h"
#include "SeekBarPainter.h"
#include "SkinGeometry.h"
#include "WindowButtonPainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// Goes to paintButton for every transport picture except the hover and pressed ones of rows that
// set whiteWhenActive.
const Rgb blue{0, 0, 255};
const Rgb white{255, 255, 255};

// One row of the table below. The name becomes the stem of the file names, and place is the top
// left corner of the background piece the button is painted against.
struct TransportButton {
    const char* name;
    ButtonSymbol symbol;
    QPoint place;
    // Fast-forward and rewind have white corners in their hover and pressed pictures.
    bool whiteWhenActive;
};

// Each row yields one file per entry in states, so these six rows give 18 pictures. Play and pause
// share playPlace, so both are blended with the same piece of background.
const TransportButton transportButtons[] = {
    {"play", ButtonSymbol::Play, skin::playPlace, false},
    {"pause", ButtonSymbol::Pause, skin::playPlace, false},
    {"forward", ButtonSymbol::Forward, skin::forwardPlace, true},
    {"rewind", ButtonSymbol::Rewind, skin::rewindPlace, true},
    {"stop", ButtonSymbol::Stop, skin::stopPlace, false},
    {"open", ButtonSymbol::Open, skin::openPlace, false},
};

struct StateName {
    ButtonState state;
    const char* name;
};

// Sets which states are drawn for the transport buttons and the suffix of each file name. Window
// buttons find their suffix here too, through stateName, so a state used in commandInks needs an
// entry here.
const StateName states[] = {
    {ButtonState::Normal, "normal"}, {ButtonState::Hover, "hover"}, {ButtonState::Pressed, "pressed"}};

struct CommandInk {
    ButtonState state;
    Rgb ink;
};

const CommandInk commandInks[] = {
    {ButtonState::Normal, {222, 18, 18}}, {ButtonState::Hover, {255, 140, 0}}, {ButtonState::Pressed, {0, 0, 0}}};

// Searches states from the front. A state without an entry gives an empty string, which would turn
// a name such as close-hover.bmp into close-.bmp.
const char* stateName(ButtonState state)
{
    for (const StateName& s : states)
        if (s.state == state)
            return s.name;
    return "";
}

// Remembers failure instead of stopping at it: one picture that can't be saved is reported, the
// others are still attempted, and main asks ok() once at the end.
class SkinWriter {
public:
    explicit SkinWriter(const QDir& folder) : folder(folder) {}

    void write(const QString& name, const QImage& picture)
    {
        const QString path = folder.filePath(name);
        // The conversion to RGB888 drops any alpha channel and fixes the depth at 24 bits,
        // whatever format the painter returned.
        if (!picture.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
            std::fprintf(stderr, "orvin-skingen: cannot write %s\n", qPrintable(path));
            failed = true;
        }
    }

    bool ok() const { return !failed; }

private:
    QDir folder;
    bool failed = false;
};

// Returns the exit code for main. Unlike SkinWriter it stops at the first failure, leaving the
// sizes already written in place.
int writeIcons(const QDir& folder)
{
    for (const int size : {48, 128, 256}) {
        // Both %1 marks take the same number, so 48 gives 48x48/apps/orvin-player.png.
        const QString path = folder.filePath(QString("%1x%1/apps/orvin-player.png").arg(size));
        // The size and apps folders must exist before save, which doesn't create them. mkpath also
        // succeeds when they are already there, so a second run works.
        if (!QDir().mkpath(QFileInfo(path).path()) || !paintIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "orvin-skingen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

} // namespace

// Exit codes: 0 for success, help and version, 1 when a folder or picture can't be written, 2 for
// a wrong command line.
int main(int argc, char* argv[])
{
    // No application object is created, so the arguments are gathered by hand. The program name
    // stays first because parse() skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the pictures of Orvin Player's skin (24-bit BMP files) "
                                                    "into OUTDIR, or with --icons the program's icon as the "
                                                    "hicolor theme lays it out (SIZExSIZE/apps/orvin-player.png)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption icons(QStringLiteral("icons"), QStringLiteral("Draw the icon instead of the skin."));
    parser.addOption(icons);
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("The folder to write into (created)."));
    // parse() only reports errors, whereas process() would print and exit by itself; this keeps
    // the message and exit code 2 under main's control.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "orvin-skingen: %s\nTry 'orvin-skingen --help' for more information.\n",
                     qPrintable(parser.errorText()));
        return 2;
    }
    // Help and version are answered before the positional arguments are counted, so they work
    // without OUTDIR.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // The parser names the program only once an application object exists.
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("orvin-skingen"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        // The strings are joined at compile time, so ORVIN_VERSION must be defined as a string
        // literal.
        std::puts("orvin-skingen " ORVIN_VERSION);
        return 0;
    }
    const QStringList outputs = parser.positionalArguments();
    if (outputs.size() != 1) {
        std::fprintf(stderr, "orvin-skingen: name one output folder\nusage: orvin-skingen [--icons] OUTDIR\n");
        return 2;
    }
    if (parser.isSet(icons))
        return writeIcons(QDir(outputs.constFirst()));
    const QDir folder(outputs.constFirst());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "orvin-skingen: cannot create %s\n", qPrintable(outputs.constFirst()));
        return 1;
    }
    SkinWriter writer(folder);

    // Painted once and kept, because the buttons and the seek thumb below are blended against
    // pieces cut from it.
    const QImage background = paintBackground();
    writer.write("background.bmp", background);

    for (const TransportButton& button : transportButtons) {
        const QImage under = background.copy(QRect(button.place, skin::buttonSize));
        for (const StateName& s : states) {
            // This local hides the colour of the same name, hence ::white below. Forward in hover
            // gets white; forward in normal and play in any state get blue.
            const bool white = button.whiteWhenActive && s.state != ButtonState::Normal;
            writer.write(QString("%1-%2.bmp").arg(button.name, s.name),
                         paintButton(button.symbol, s.state, white ? ::white : blue, under));
        }
    }

    // Two commands with three inks each give six files, close-normal.bmp to minimise-pressed.bmp.
    for (const auto& [name, command, place] : {std::tuple{"close", WindowCommand::Close, skin::closePlace},
                                              std::tuple{"minimise", WindowCommand::Minimise, skin::minimisePlace}}) {
        const QImage under = background.copy(QRect(place, skin::windowButtonSize));
        for (const CommandInk& ink : commandInks)
            writer.write(QString("%1-%2.bmp").arg(name, stateName(ink.state)),
                         paintWindowButton(command, ink.ink, under));
    }

    writer.write("seek-track.bmp", paintSeekTrack());
    writer.write("seek-fill.bmp", paintSeekFill());
    // Only the thumb needs a piece of background, cut at thumbPlace; the track and fill are
    // painted without one.
    writer.write("seek-thumb.bmp", paintSeekThumb(background.copy(QRect(skin::thumbPlace, skin::thumbSize))));
    return writer.ok() ? 0 : 1;
}
