// The program in the desktop's language, read back from the real window, its
// menu, its accessible names, the help message, the real Open dialog and the
// real binary's --help: a table of environments (LANG, LANGUAGE, LC_*), each
// run in a process of its own (the language is chosen once per process, by
// the program's own start-up code). Bulgarian runs show no Latin word but
// names and formats, English runs no Cyrillic; and no English text is wider
// than the place the Bulgarian one has.

#include "core/MediaKind.h"
#include "desktop/WindowFileDrops.h"
#include "forms/OrvinProgram.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

// One executable plays both parts: windowReport starts this same binary with this word as its
// first argument, and main then takes the child's path instead of running the tests.
const char* const ReportOption = "--report";

// ORVIN_LANGUAGE_PICTURES=FOLDER: the child also saves what it read as
// pictures (the window, the Open dialog, the help message, the menu), to
// look at them.
void savePicture(QWidget* widget, const char* name)
{
    // An unset variable reads as empty, and then nothing is saved. The children inherit the
    // variable, because environmentOf removes just the language settings. File names are fixed, so
    // a later run replaces the pictures of an earlier one in the same folder.
    const QString folder = qEnvironmentVariable("ORVIN_LANGUAGE_PICTURES");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

QString withoutMnemonics(QString text)
{
    // An ampersand goes if a non-space follows it: "&Open" becomes "Open". In "A && B" the first
    // one is followed by the second and goes, the second is followed by a space and stays, which
    // leaves "A & B", as Qt would draw it.
    return text.remove(QRegularExpression(QStringLiteral("&(?=\\S)")));
}

// --- the child: starts the program's window and tells what it shows ---

class Report {
public:
    void text(const QString& where, const QString& text)
    {
        // Blank texts are dropped here, so callers may pass empty tool tips, separators and
        // missing descriptions, and the minimum count the test asks for is met by real texts
        // alone.
        if (!text.trimmed().isEmpty())
            texts.append(QJsonObject{{"where", where}, {"text", withoutMnemonics(text)}});
    }
    // A text's width in a label's font against the label's place.
    void width(const QString& what, int width, int place)
    {
        // A place of 0 stands for a label that grows with its text. englishFitsTheSkin then has
        // just the Bulgarian width under the same key to compare with.
        widths.append(QJsonObject{{"what", what}, {"width", width}, {"place", place}});
    }
    QByteArray json() const { return QJsonDocument(QJsonObject{{"texts", texts}, {"widths", widths}}).toJson(); }

private:
    QJsonArray texts;
    QJsonArray widths;
};

void readAccessible(Report& report, QWidget* widget)
{
    // Qt may have no accessible interface for a widget, hence the null check. The walk goes one
    // level down; reportWindow reaches the deeper widgets of the main form by calling this for its
    // descendants too.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return;
    report.text(QStringLiteral("accessible name of ") + widget->objectName(), accessible->text(QAccessible::Name));
    report.text(QStringLiteral("accessible description of ") + widget->objectName(),
                accessible->text(QAccessible::Description));
    for (int i = 0; i < accessible->childCount(); ++i) {
        // An interface can count a child it returns as null, so the pointer is tested before it is
        // read.
        if (QAccessibleInterface* child = accessible->child(i)) {
            report.text(QStringLiteral("accessible child of ") + widget->objectName(), child->text(QAccessible::Name));
            report.text(QStringLiteral("accessible child of ") + widget->objectName(),
                        child->text(QAccessible::Description));
        }
    }
}

// Walks submenus by recursion under the same heading. The menu need not be open for this, as the
// texts come from its actions.
void readMenu(Report& report, const QString& where, QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // Qt keeps a shortcut after a tab in the action's text: "Copy\tCtrl+C" is reported as
        // "Copy".
        report.text(where, action->text().section(QLatin1Char('\t'), 0, 0)); // (without its shortcut)
        if (action->menu())
            readMenu(report, where, action->menu());
    }
}

// Finds the dialog's parts as child widgets, which works for a dialog Qt builds from its own
// widgets; a native one would have no such children. show() returns at once, unlike exec(), so the
// reading can go on here after a short turn of the event loop.
void readOpenDialog(Report& report, QFileDialog* dialog, const QString& folder)
{
    dialog->setDirectory(folder);
    dialog->show();
    QTest::qWait(50);
    savePicture(dialog, "open-dialog");
    report.text(QStringLiteral("Open dialog title"), dialog->windowTitle());
    for (QLabel* label : dialog->findChildren<QLabel*>())
        report.text(QStringLiteral("Open dialog label"), label->text());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        report.text(QStringLiteral("Open dialog button"), button->text());
        report.text(QStringLiteral("Open dialog button hint"), button->toolTip());
    }
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        // A path can hold Latin folder names, which would count as foreign words in a Bulgarian
        // run.
        if (box->objectName() == QLatin1String("lookInCombo")) // the folder's path
            continue;
        for (int i = 0; i < box->count(); ++i)
            report.text(QStringLiteral("Open dialog filter"), box->itemText(i));
    }
    for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
        QAbstractItemModel* model = view->header()->model();
        for (int i = 0; i < model->columnCount(); ++i)
            report.text(QStringLiteral("Open dialog column"), model->headerData(i, Qt::Horizontal).toString());
    }
    // The list's own menu and the name field's edit menu.
    for (QAction* action : dialog->findChildren<QAction*>())
        report.text(QStringLiteral("Open dialog action"), action->text());
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // createStandardContextMenu hands ownership to the caller, so the pointer deletes the menu
        // after reading. Its entries include Qt's own Copy, one of the words
        // everythingInOneLanguage looks for.
        std::unique_ptr<QMenu> menu(name->createStandardContextMenu());
        readMenu(report, QStringLiteral("edit field menu"), menu.get());
    }
    // Rejecting closes the dialog with no file chosen.
    dialog->reject();
}

void readHelpMessage(Report& report, TForm1& form)
{
    // The box is modal: read it from inside its own loop, then close it.
    QTimer poll;
    // Each tick looks for an active message box. The cast gives null both when nothing is modal
    // and when the modal widget is of another type, and the timer simply tries again 20 ms later.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        savePicture(box, "help-message");
        report.text(QStringLiteral("help message"), box->text());
        report.text(QStringLiteral("help message title"), box->windowTitle());
        for (QAbstractButton* button : box->buttons())
            report.text(QStringLiteral("help message button"), button->text());
        box->accept();
    });
    // The timer must run before the click: Label16Click does not return while the box is open, and
    // it is the tick inside the box's own loop that closes it.
    poll.start(20);
    form.Label16Click();
}

// Every text a status line or a kind label can show, as the program shows it,
// measured in that label's font.
void measureChangingTexts(Report& report, TForm1& form)
{
    // These are the Bulgarian source strings, used as lookup keys in the TForm1 context.
    // translate() returns the source itself when no translation is loaded, so a key spelled
    // differently from the catalogue's would come back in Bulgarian and fail an English run.
    const char* const statusTexts[] = {"Стоп", "Отваряне", "Отваряне на файл... Моля, изчакайте",
                                       "Файлът успешно отворен!", "Натиснете \"Възпроизведи\" за да чуете файла",
                                       "Възпроизвеждане", "Пауза", "Превъртане напред", "Превъртане назад"};
    const QFontMetrics status(form.Label13->font());
    for (const char* source : statusTexts) {
        const QString text = QCoreApplication::translate("TForm1", source);
        report.text(QStringLiteral("status line"), text);
        // The key contains the translated text, so an English entry usually has no Bulgarian
        // partner and is held to the label's own width.
        report.width(QStringLiteral("status: ") + text, status.horizontalAdvance(text), form.Label13->width());
    }
    const QFontMetrics kind(form.Label14->font());
    for (const char* file : {"a.mp3", "a.avi", "Track01.cda", "a.xyz"}) {
        // The name goes through the program's own two steps, to a kind text and then to a caption
        // and hint. A kind without a hint is left out whole, its caption and width included.
        const MediaKind k = ClassifyKindText(MediaKindText(QString::fromLatin1(file)));
        if (k.hint.isEmpty())
            continue;
        report.text(QStringLiteral("kind label"), k.caption);
        report.text(QStringLiteral("kind hint"), k.hint);
        report.width(QStringLiteral("kind: ") + k.caption, kind.horizontalAdvance(k.caption), form.Label14->width());
    }
    const QFontMetrics playlist(form.StringGrid1->font());
    for (const QString& row : {QString(TForm1::PlaceholderText), QString(TForm1::PendingRowText)})
        report.text(QStringLiteral("playlist row"), row);
    // The key carries no text, so both languages share it: the English placeholder may be as wide
    // as 158 px or the Bulgarian one, whichever is larger.
    report.width(QStringLiteral("playlist: placeholder"), playlist.horizontalAdvance(TForm1::PlaceholderText), 158);
    // These texts appear after particular events, so they are taken straight from the program's
    // functions, constants and translations instead of causing the events.
    report.text(QStringLiteral("play button hint, playing"), TForm1::PauseHint());
    report.text(QStringLiteral("open error"), TForm1::OpenErrorMessage);
    report.text(QStringLiteral("dropped items skipped"), WindowFileDrops::SkippedItemsMessage.arg(2));
    report.text(QStringLiteral("unknown error"), QCoreApplication::translate("DefaultErrorBox", "Непозната грешка"));
}

// The child's whole run. There is no exec(): the short waits turn the event loop, and the function
// returns once the report is printed.
int reportWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Must come before the program's windows are built, since the start-up code chooses the
    // language their texts are made in.
    prepareApplication();
    QTemporaryDir folder;
    Report report;
    {
        // The inner block destroys the program before the report is printed, while the application
        // object, which widgets need, still exists. The report is declared outside so that it
        // outlives the windows it describes.
        OrvinProgram program;
        TForm1& form = program.Form1;
        form.show();
        QTest::qWait(20);
        for (TextLabel* label : form.findChildren<TextLabel*>()) {
            // (The hidden flags' captions are state, never seen.)
            if (!label->isVisibleTo(&form) || label == form.Label1)
                continue;
            report.text(QStringLiteral("label ") + label->objectName(), label->caption());
            const QFontMetrics metrics(label->font());
            // A label as wide as its text has the room its Bulgarian text takes.
            report.width(label->objectName(), metrics.horizontalAdvance(label->caption()),
                         label->fixedBox() ? label->width() : 0);
        }
        for (QWidget* widget : form.findChildren<QWidget*>())
            report.text(QStringLiteral("hint of ") + widget->objectName(), widget->toolTip());
        // findChildren does not return the form itself, so the form is read separately from its
        // descendants.
        readAccessible(report, &form);
        for (QWidget* widget : form.findChildren<QWidget*>())
            readAccessible(report, widget);
        readAccessible(report, &program.Form2);
        readMenu(report, QStringLiteral("playlist menu"), form.PopupMenu1);
        savePicture(&form, "window");
        // popup() returns at once, where exec() would block. The menu is opened for its picture;
        // its texts were read above.
        form.PopupMenu1->popup(form.mapToGlobal(QPoint(300, 500)));
        QTest::qWait(20);
        savePicture(form.PopupMenu1, "menu");
        form.PopupMenu1->hide();
        readOpenDialog(report, form.OpenDialog1.get(), folder.path());
        readHelpMessage(report, form);
        measureChangingTexts(report, form);
    }
    // Standard output is the channel back to windowReport, so nothing else may be printed there or
    // the JSON will not parse.
    std::fputs(report.json().constData(), stdout);
    return 0;
}

// --- the test ---

struct Environment {
    QStringList settings; // NAME=value
};

// Starts from the test's own environment, so that libraries and paths still resolve, and then
// replaces what could sway the result.
QProcessEnvironment environmentOf(const QStringList& settings, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited language settings go first; otherwise the "nothing set" row would test the
    // developer's own locale. keys() returns a separate list, so removing entries does not disturb
    // the loop.
    for (const QString& name : environment.keys()) {
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    }
    // Offscreen drawing lets the children run without a display. HOME and the XDG folders point
    // into the temporary home, which keeps the user's own settings out of the run.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(xdg), home + QLatin1Char('/') + QString::fromLatin1(xdg));
    // Splits at the first equals sign: "LANG=en_US.UTF-8" gives LANG and en_US.UTF-8, and a
    // further equals sign would stay in the value. Coming last, these settings win over the ones
    // above.
    for (const QString& setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return environment;
}

// Runs a program to its end; its output (and its errors, unless left out).
enum class Errors { Kept, LeftOut };
// On a failed start or after two minutes the result is a null string and exitCode keeps its old
// value, so callers need a starting value that differs from the code they expect.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            int* exitCode = nullptr, Errors errors = Errors::Kept)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // With the errors sent to the null device, Qt's warnings cannot get into the JSON that
    // windowReport parses.
    if (errors == Errors::LeftOut)
        process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return QString();
    if (exitCode)
        *exitCode = process.exitCode();
    // Standard output comes first and the errors after it, whatever order they were written in.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Latin words a Bulgarian text may hold: names, addresses, options, formats.
QString withoutAllowedLatin(QString text)
{
    // Matching is case-sensitive. "Файлове (*.mp3)" loses "*.mp3" and passes, while a plain "mp3"
    // with no dot stays and is reported.
    static const QRegularExpression allowed(QStringLiteral(
        "https?://\\S+|\\S+@\\S+|\\*?\\.[a-z0-9]{2,4}\\b|--?[a-z][a-z-]*|Orvin Player|orvin-player|\\bQt\\b|"
        "\\b(MP3|WAV|OGG|WMA|MP2|MP1|MP0|MPG|AVI|ASF|WMV|CDA|CD|Alt|Ctrl|Shift)\\b|%\\d"));
    return text.remove(allowed);
}

// Two letters in a row make a word, so the "O" left over from "Ctrl+O" is not one. For Cyrillic a
// single letter is enough.
const QRegularExpression LatinWord(QStringLiteral("[A-Za-z]{2,}"));
const QRegularExpression Cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

QStringList textsOf(const QJsonObject& report)
{
    QStringList texts;
    for (const QJsonValue& entry : report.value(QLatin1String("texts")).toArray())
        texts << entry.toObject().value(QLatin1String("text")).toString();
    return texts;
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT
private:
    // The runs share this one home, so a file one child leaves there is seen by the next. It is
    // removed together with the test object.
    QTemporaryDir home;

    // A child that fails or prints no valid JSON gives an empty object, not an error. The callers'
    // checks on the number of texts, filters or widths are what turn that into a failure.
    QJsonObject windowReport(const QStringList& settings)
    {
        const QString out = run(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ReportOption)},
                                environmentOf(settings, home.path()), nullptr, Errors::LeftOut);
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    // Where a text breaks the language's rule, with the text.
    static QStringList foreignTexts(const QStringList& texts, const QString& language)
    {
        QStringList foreign;
        for (const QString& text : texts) {
            // The rule is lopsided: Bulgarian texts are checked after the permitted Latin is taken
            // out, other languages must have no Cyrillic at all.
            const bool wrong = language == QLatin1String("bg") ? withoutAllowedLatin(text).contains(LatinWord)
                                                                : text.contains(Cyrillic);
            if (wrong)
                foreign << text;
        }
        return foreign;
    }

private slots:
    void everythingInOneLanguage_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("language");
        // With no language named, or with the C locale, the program speaks Bulgarian.
        QTest::newRow("nothing set") << QStringList() << "bg";
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << "bg";
        QTest::newRow("LANG=bg_BG.UTF-8") << QStringList{"LANG=bg_BG.UTF-8"} << "bg";
        QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << "en";
        // German is neither of the two languages, so English is expected. In the next row the
        // country is Bulgaria but the language part, en, decides.
        QTest::newRow("LANG=de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << "en";
        QTest::newRow("LANG=en_BG.UTF-8") << QStringList{"LANG=en_BG.UTF-8"} << "en";
        // LANGUAGE outranks LANG, in both directions.
        QTest::newRow("LANG=bg_BG.UTF-8 LANGUAGE=en") << QStringList{"LANG=bg_BG.UTF-8", "LANGUAGE=en"} << "en";
        QTest::newRow("LANG=en_US.UTF-8 LANGUAGE=bg") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=bg"} << "bg";
        // LANGUAGE is a list in order of preference: de is not available, so bg is taken, although
        // LANG=de_DE.UTF-8 alone leads to English.
        QTest::newRow("LANG=de_DE.UTF-8 LANGUAGE=de:bg") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:bg"}
                                                         << "bg";
        // LC_ALL, and LC_MESSAGES in the row after it, outrank LANG.
        QTest::newRow("LC_ALL=en_US.UTF-8 LANG=bg_BG.UTF-8") << QStringList{"LC_ALL=en_US.UTF-8", "LANG=bg_BG.UTF-8"}
                                                             << "en";
        QTest::newRow("LC_MESSAGES=bg_BG.UTF-8 LANG=en_US.UTF-8")
            << QStringList{"LC_MESSAGES=bg_BG.UTF-8", "LANG=en_US.UTF-8"} << "bg";
    }
    void everythingInOneLanguage()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, language);
        const QJsonObject report = windowReport(settings);
        const QStringList texts = textsOf(report);
        // Without this floor an empty report would pass the search for foreign words below.
        QVERIFY2(texts.size() > 80, "the window told too little");
        const bool bulgarian = language == QLatin1String("bg");

        // Qt's own words in the Open dialog, the message box and the menus.
        QVERIFY2(texts.contains(bulgarian ? QStringLiteral("Отваряне") : QStringLiteral("Open")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // Comparing presence with the expected language checks both ways: the right wording must
        // be there and the other one must be absent.
        QCOMPARE(texts.contains(QStringLiteral("Look in:")), !bulgarian);
        QCOMPARE(texts.contains(QStringLiteral("Преглед на:")), bulgarian);
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Отказ") : QStringLiteral("Cancel")));
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Добре") : QStringLiteral("OK")));
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Копиране") : QStringLiteral("Copy")));
        // The program's own.
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Затвори програмата") : QStringLiteral("Close the program")));
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Плейлист") : QStringLiteral("Playlist")));
        // This one comes from measureChangingTexts, which reports the status texts whether or not
        // the window has shown them.
        QVERIFY(texts.contains(bulgarian ? QStringLiteral("Стоп") : QStringLiteral("Stopped")));
        QCOMPARE(foreignTexts(texts, language), QStringList());

        // The real binary's command line.
        int exitCode = -1;
        const QProcessEnvironment environment = environmentOf(settings, home.path());
        const QString help = run(QStringLiteral(ORVIN_PLAYER_PATH), {QStringLiteral("--help")}, environment, &exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY2(help.contains(bulgarian ? QStringLiteral("Използване: orvin-player [опции] [файлове...]")
                                         : QStringLiteral("Usage: orvin-player [options] [files...]")),
                 qPrintable(help));
        // An option the program does not know must end it with code 2. The message is read from
        // both output streams, so it may be on either.
        QString refusal = run(QStringLiteral(ORVIN_PLAYER_PATH), {QStringLiteral("--shuffle")}, environment,
                              &exitCode);
        QCOMPARE(exitCode, 2);
        // The allowed Latin covers "--shuffle" with its dashes but not the bare word, which would
        // count as foreign in a Bulgarian message.
        refusal.remove(QStringLiteral("shuffle")); // what the user typed
        QCOMPARE(foreignTexts(help.split(QLatin1Char('\n')) + refusal.split(QLatin1Char('\n')), language),
                 QStringList());
    }

    // The Open dialog's filters have their names translated, their patterns
    // (the kinds of files the player opens) kept.
    void filtersKeepTheirPatterns()
    {
        auto patterns = [this](const QString& language) {
            QStringList found;
            // Takes what lies between the first opening bracket and a closing one at the very end:
            // "Audio (*.mp3 *.wav)" gives "*.mp3 *.wav". A filter without brackets adds an empty
            // string and still counts. Brackets inside a filter's name would pull translated words
            // into the comparison.
            static const QRegularExpression inBrackets(QStringLiteral("\\((.*)\\)$"));
            for (const QJsonValue& entry : windowReport({QStringLiteral("LANGUAGE=") + language})
                                               .value(QLatin1String("texts"))
                                               .toArray()) {
                if (entry[QLatin1String("where")].toString() == QLatin1String("Open dialog filter"))
                    found << inBrackets.match(entry[QLatin1String("text")].toString()).captured(1);
            }
            return found;
        };
        const QStringList bulgarian = patterns(QStringLiteral("bg"));
        // The count keeps two empty lists, from two failed children, from comparing as equal. The
        // comparison after it also requires the same order.
        QCOMPARE(bulgarian.size(), 3);
        QCOMPARE(patterns(QStringLiteral("en")), bulgarian);
    }

    // Every English text fits where the Bulgarian one fits: no label cuts a
    // text the Bulgarian window shows whole.
    void englishFitsTheSkin()
    {
        const QJsonObject bulgarian = windowReport({QStringLiteral("LANGUAGE=bg")});
        const QJsonObject english = windowReport({QStringLiteral("LANGUAGE=en")});
        QHash<QString, int> bulgarianWidth;
        // Entries are matched by key, and a repeated key keeps its last width.
        for (const QJsonValue& entry : bulgarian.value(QLatin1String("widths")).toArray())
            bulgarianWidth.insert(entry[QLatin1String("what")].toString(), entry[QLatin1String("width")].toInt());
        const QJsonArray widths = english.value(QLatin1String("widths")).toArray();
        QVERIFY(widths.size() > 20);
        QStringList tooWide;
        for (const QJsonValue& entry : widths) {
            const QString what = entry[QLatin1String("what")].toString();
            const int width = entry[QLatin1String("width")].toInt();
            const int place = entry[QLatin1String("place")].toInt();
            // A text may fill its label or reach the width the Bulgarian text already takes. With
            // a place of 100 and a Bulgarian width of 120 the room is 120: 120 px passes, 121
            // fails. With no Bulgarian entry the second value is 0 and the place alone counts.
            const int room = std::max(place, bulgarianWidth.value(what, 0));
            if (width > room)
                tooWide << QStringLiteral("%1: %2 px in %3").arg(what).arg(width).arg(room);
        }
        QCOMPARE(tooWide, QStringList());
    }
};

int main(int argc, char** argv)
{
    // Tested before an application object is made, because a process can have just one and
    // reportWindow creates its own. The word counts only as the first argument; other arguments go
    // to Qt Test.
    if (argc > 1 && qstrcmp(argv[1], ReportOption) == 0)
        return reportWindow(argc, argv);
    QApplication application(argc, argv);
    LanguagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_languages.moc"
