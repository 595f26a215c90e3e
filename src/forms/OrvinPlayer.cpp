/*
 * Builds the skinned main window from a table of controls and connects it to its handlers.
 * Construction goes in a fixed order: controls, menus, handlers, then the first row's text and the
 * seek bar's layout, since each step uses pointers or sizes the earlier ones set. From then on
 * mouse events, timers and menu commands call member functions of the window. The video window may
 * not exist yet; when it does, it is hidden and brought back together with this one.
 */
#include "forms/OrvinPlayer.h"

#include "core/FileDialogFilter.h"
#include "forms/SkinFonts.h"
#include "forms/SkinPictures.h"
#include "forms/VideoWindowMplayer.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/KeptDialogCompletion.h"
#include "toolkit/SkinAccessibility.h"

#include <QApplication>
#include <QCloseEvent>

// More than a caption: WindowFileDrops compares cells with this text to find out whether a row is
// empty. An empty row must therefore be filled from this constant, not from a copy of the words.
const SourceText TForm1::PlaceholderText{"TForm1", QT_TRANSLATE_NOOP("TForm1", "<празно>")};
const SourceText TForm1::PendingRowText{"TForm1", QT_TRANSLATE_NOOP("TForm1", "В процес на отваряне")};
const SourceText TForm1::OpenErrorMessage{
    "TForm1", QT_TRANSLATE_NOOP("TForm1", "Грешка при отварянето на файла! Моля, опитайте пак.")};
//: Names and patterns of the Open dialog's three filters: translate the names
//: only, keep every | ; , and pattern as it is.
const SourceText TForm1::OpenDialogFilter{
    "TForm1", QT_TRANSLATE_NOOP("TForm1", "Аудио Файлове|*.mp3;*.wav, *.ogg;*.wma;*.mp2;*.mp1;*.mp0;|"
                                          "Компакт диск файлове|*.cda;|Видео Файлове|*.mpg;*.avi;*.asf;*.wmv")};
const SourceText TForm1::HelpMessage{
    "TForm1",
    QT_TRANSLATE_NOOP("TForm1",
                      "Отворете мултимедиен файл със съответния бутон и натиснете \"Възпроизведи\"."
                      "Работата с плейлиста е проста - можете да добавяте, триете и променяте песни с десен "
                      "клик върху тях. "
                      "Песента се възпроизвеждат под ред като се взима следващата от плейлиста"
                      "Ако искате след текущата да се възпроизведе друга, която не е следваща, просто я "
                      "маркирайте."
                      "\r\n\r\n"
                      "Екипът на Orvin Player\r\n"
                      "team@orvin-player.example.org\r\n"
                      "https://orvin-player.example.org")};

namespace {

constexpr QColor Yellow(255, 255, 0);
constexpr QColor Red(255, 0, 0);
constexpr QColor Navy(0, 0, 128);
constexpr QColor Lime(0, 255, 0);
constexpr QColor Grey(82, 82, 82);
constexpr QColor Black(0, 0, 0);

// A label's font: family, character height in pixels, bold; and its colour.
struct Look {
    const char* family; // nullptr: the window's font and text colour
    int height;
    bool bold;
    QColor colour;
};
// applyLook() returns at the null family, so the other three values are not used and the label
// keeps the font it inherits.
constexpr Look WindowFont{nullptr, 0, false, {}};
constexpr Look YellowText{"MS Sans Serif", 11, false, Yellow};

// The first five kinds go with picture controls, the last four with labels; createControls() turns
// them into settings. Background and Holder get the same settings there: what hides a holder is
// the shown column, not its kind.
enum class Kind {
    Picture,     // as large as its picture, drawn without its bottom-left pixel's colour
    Background,  // as large as its picture, opaque
    Holder,      // hidden: holds one of a button's pictures
    Clipped,     // a fixed box, its picture drawn from the left edge without that colour
    Stretched,   // a fixed box, its picture stretched over it
    Text,        // a label as wide as its text, growing right from its left edge
    Centred,     // a label as wide as its text, centred
    Box,         // a label of a fixed box, its text centred and clipped
    Flag,        // a hidden flag: a fixed box with the window's background colour
};

// QT_TRANSLATE_NOOP3 expands to a braced text and comment, which fill these two members in this
// order. An empty {} leaves text null, and the control then gets no hint.
struct Hint {
    const char* text;
    const char* comment; // "hint": tells a button's hint from the same word elsewhere
};

// One control of the main window. Captions and hints are the texts shown at
// start; those marked for translation show in the language in use.
struct Line {
    // Of picture and label exactly one is set, and createControls() branches on picture. As
    // pointers to members they name the field of the window that receives the new control, so the
    // table can be constant and shared by all windows.
    PictureControl* TForm1::*picture;
    TextLabel* TForm1::*label;
    const char* name;
    Kind kind;
    QPoint place;
    QSize size;         // of a fixed box
    const char* skin;   // a picture control's picture
    Look look;          // a label's font and colour
    // Only marked for translation here and passed through tr() when the control is made, because
    // no translation is installed yet when constants are initialised. A caption without a
    // translation, such as "00:00", comes back from tr() as it is.
    const char* caption;
    Hint hint;          // a tooltip; a button's hint names it for a screen reader
    bool shown;
};

// Both fill the first three members of a Line; the member's own spelling becomes the control's
// object name.
#define PICTURE(member) &TForm1::member, nullptr, #member
#define LABEL(member) nullptr, &TForm1::member, #member

// The controls in the order of creation: a later one lies above an earlier one.
// clang-format off
const Line Lines[] = {
//   control           kind              place       size       skin                look                                 caption                                         hint                                                           shown
    {LABEL(Label1),    Kind::Flag,       {72, 64},   {32, 13},  nullptr,            WindowFont,                          "Label1",                                       {},                                                            true},
    {PICTURE(Image1),  Kind::Background, {0, 0},     {},        "background",       {},                                  nullptr,                                        {},                                                            true},
    {PICTURE(Image2),  Kind::Picture,    {112, 280}, {},        "play-normal",      {},                                  nullptr,                                        QT_TRANSLATE_NOOP3("TForm1", "Възпроизведи", "hint"),          true},
    {PICTURE(Image3),  Kind::Holder,     {},         {},        "play-hover",       {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image4),  Kind::Holder,     {},         {},        "play-pressed",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image5),  Kind::Holder,     {},         {},        "play-normal",      {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image6),  Kind::Holder,     {},         {},        "pause-normal",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image7),  Kind::Holder,     {},         {},        "pause-pressed",    {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image8),  Kind::Holder,     {},         {},        "pause-hover",      {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image9),  Kind::Clipped,    {120, 224}, {441, 6},  "seek-track",       {},                                  nullptr,                                        {},                                                            true},
    {PICTURE(Image11), Kind::Stretched,  {123, 225}, {48, 4},   "seek-fill",        {},                                  nullptr,                                        {},                                                            true},
    {PICTURE(Image10), Kind::Picture,    {124, 224}, {},        "seek-thumb",       {},                                  nullptr,                                        {},                                                            true},
    {LABEL(Label3),    Kind::Flag,       {0, 552},   {32, 13},  nullptr,            WindowFont,                          "Label3",                                       {},                                                            false},
    {PICTURE(Image12), Kind::Picture,    {200, 360}, {},        "forward-normal",   {},                                  nullptr,                                        QT_TRANSLATE_NOOP3("TForm1", "Превърти напред", "hint"),       true},
    {PICTURE(Image13), Kind::Holder,     {},         {},        "forward-pressed",  {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image14), Kind::Holder,     {},         {},        "forward-hover",    {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image15), Kind::Holder,     {},         {},        "forward-normal",   {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image16), Kind::Holder,     {},         {},        "rewind-normal",    {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image17), Kind::Holder,     {},         {},        "rewind-pressed",   {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image18), Kind::Holder,     {},         {},        "rewind-hover",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image19), Kind::Picture,    {304, 384}, {},        "rewind-normal",    {},                                  nullptr,                                        QT_TRANSLATE_NOOP3("TForm1", "Превърти назад", "hint"),        true},
    {PICTURE(Image20), Kind::Picture,    {416, 360}, {},        "stop-normal",      {},                                  nullptr,                                        QT_TRANSLATE_NOOP3("TForm1", "Стоп", "hint"),                  true},
    {PICTURE(Image21), Kind::Holder,     {},         {},        "stop-pressed",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image22), Kind::Holder,     {},         {},        "stop-hover",       {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image23), Kind::Holder,     {},         {},        "stop-normal",      {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image24), Kind::Picture,    {496, 280}, {},        "open-normal",      {},                                  nullptr,                                        QT_TRANSLATE_NOOP3("TForm1", "Отвори", "hint"),                true},
    {PICTURE(Image25), Kind::Holder,     {},         {},        "open-hover",       {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image26), Kind::Holder,     {},         {},        "open-pressed",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image27), Kind::Holder,     {},         {},        "open-normal",      {},                                  nullptr,                                        {},                                                            false},
    {LABEL(Label11),   Kind::Centred,    {124, 208}, {},        nullptr,            {"Times New Roman", 16, true, Navy}, "0%",                                           {},                                                            false},
    {LABEL(Label8),    Kind::Box,        {256, 128}, {145, 33}, nullptr,            {"Times New Roman", 27, true, Lime}, "00:00",                                        {},                                                            true},
    {LABEL(Label7),    Kind::Text,       {360, 96},  {},        nullptr,            YellowText,                          "00:00",                                        {},                                                            true},
    {LABEL(Label6),    Kind::Text,       {280, 96},  {},        nullptr,            YellowText,                          QT_TRANSLATE_NOOP("TForm1", "Общо време:"),     {},                                                            true},
    {LABEL(Label5),    Kind::Text,       {288, 80},  {},        nullptr,            YellowText,                          QT_TRANSLATE_NOOP("TForm1", "Изминали:"),       {},                                                            true},
    {LABEL(Label2),    Kind::Text,       {360, 80},  {},        nullptr,            YellowText,                          "0%",                                           {},                                                            true},
    {LABEL(Label10),   Kind::Text,       {360, 112}, {},        nullptr,            YellowText,                          "00:00",                                        {},                                                            true},
    {LABEL(Label9),    Kind::Text,       {264, 112}, {},        nullptr,            YellowText,                          QT_TRANSLATE_NOOP("TForm1", "Оставащо време:"), {},                                                            true},
    {LABEL(Label12),   Kind::Box,        {181, 250}, {300, 25}, nullptr,            {"MS Sans Serif", 11, true, Grey},   QT_TRANSLATE_NOOP("TForm1", "Стоп"),            {},                                                            true},
    {LABEL(Label13),   Kind::Box,        {180, 249}, {300, 25}, nullptr,            {"MS Sans Serif", 11, true, Navy},   QT_TRANSLATE_NOOP("TForm1", "Стоп"),            {},                                                            true},
    {LABEL(Label14),   Kind::Box,        {104, 136}, {113, 13}, nullptr,            {"MS Sans Serif", 11, true, Red},    QT_TRANSLATE_NOOP("TForm1", "Няма"),            QT_TRANSLATE_NOOP3("TForm1", "Неизвестно съдържание", "hint"), true},
    {LABEL(Label15),   Kind::Text,       {136, 120}, {},        nullptr,            {"MS Sans Serif", 11, false, Red},   QT_TRANSLATE_NOOP("TForm1", "Тип файл:"),       {},                                                            true},
    {PICTURE(Image28), Kind::Holder,     {},         {},        "close-hover",      {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image29), Kind::Holder,     {},         {},        "close-pressed",    {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image30), Kind::Holder,     {},         {},        "close-normal",     {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image31), Kind::Picture,    {488, 112}, {},        "close-normal",     {},                                  nullptr,                                        {},                                                            true},
    {PICTURE(Image32), Kind::Holder,     {},         {},        "minimise-pressed", {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image33), Kind::Holder,     {},         {},        "minimise-hover",   {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image34), Kind::Holder,     {},         {},        "minimise-normal",  {},                                  nullptr,                                        {},                                                            false},
    {PICTURE(Image35), Kind::Picture,    {512, 136}, {},        "minimise-normal",  {},                                  nullptr,                                        {},                                                            true},
    {LABEL(Label16),   Kind::Text,       {536, 160}, {},        nullptr,            {"MS Sans Serif", 16, true, Red},    "?",                                            {},                                                            true},
};
// After them: the media device, the title's panel with its label, the two grids.
constexpr QPoint Panel1Place{232, 45};
constexpr QSize Panel1Size{193, 25};
constexpr QPoint Label4Place{17, 2}; // inside Panel1
constexpr QSize Label4Size{152, 20};
const char* const Label4Caption = QT_TRANSLATE_NOOP("TForm1", "Няма заредена песен");
constexpr QPoint StringGrid1Place{240, 480};
constexpr QSize StringGrid1Size{158, 89};
constexpr QPoint StringGrid2Place{392, 520};
constexpr QSize StringGrid2Size{241, 49};
// clang-format on

#undef PICTURE
#undef LABEL

void applyLook(TextLabel* label, const Look& look)
{
    if (!look.family)
        return;
    label->setTextFont(skinFont(look.family, look.height, look.bold));
    label->setFontColor(look.colour);
}

} // namespace

TForm1::TForm1(QWidget* parent, const SkinPictures& skin)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Orvin Player"));
    // Labels with the WindowFont look set no font of their own: they take this one, as Qt hands a
    // parent's font down to its children.
    setFont(skinFont("MS Sans Serif", 11, false));
    // Before any control exists: assistive technology may ask at once.
    SkinAccessibility::installFactory();
    // Has to come before the menus and handlers: createMenu() attaches its menu to StringGrid1,
    // and connectHandlers() goes through the pointers to the controls as well as the menu actions.
    createControls(skin);
    createMenu();
    createKeptListMenu();
    createPlayOrderMenu();
    connectHandlers();
    describeForAssistiveTechnology();
    // Last, because the seek bar is laid out from the size of Image10, which is known once its
    // picture is loaded.
    FormCreate();
}

TForm1::~TForm1() = default;

// Makes the table's controls first, then those that need more than a table row, and ends with the
// window's size and outline. These come last because the size is that of Image1 with its picture
// loaded, and the Wayland clipping goes over the finished children.
void TForm1::createControls(const SkinPictures& skin)
{
    for (const Line& line : Lines) {
        QWidget* control = nullptr;
        if (line.picture) {
            auto* p = new PictureControl(this, line.place, line.size);
            switch (line.kind) {
            case Kind::Picture:
                p->setAutoSize(true);
                p->setTransparent(true);
                break;
            case Kind::Background:
            case Kind::Holder:
                p->setAutoSize(true);
                break;
            case Kind::Clipped:
                p->setTransparent(true);
                break;
            case Kind::Stretched:
                p->setStretch(true);
                break;
            default:
                break;
            }
            // A button's normal picture is asked for twice: Image2 starts with play-normal and the
            // hidden Image5 holds it too, so it is still at hand while the button shows another
            // one.
            p->setPicture(skin.load(line.skin));
            if (line.hint.text)
                p->setHint(tr(line.hint.text, line.hint.comment));
            this->*line.picture = p;
            control = p;
        } else {
            // Box and Flag keep the table's size whatever they say: Label8 stays 145 by 33 for any
            // time shown. Text and Centred get an invalid QSize instead, and their width follows
            // the caption.
            const bool fixed = line.kind == Kind::Box || line.kind == Kind::Flag;
            auto* l = new TextLabel(this, line.place, fixed ? line.size : QSize(),
                                    fixed ? TextLabel::Sizing::FixedBox : TextLabel::Sizing::TextWidth,
                                    tr(line.caption));
            applyLook(l, line.look);
            if (line.kind == Kind::Flag)
                l->setBackground(palette().color(QPalette::Button));
            if (line.kind == Kind::Centred)
                l->setCentred(true);
            if (line.hint.text)
                l->setHint(tr(line.hint.text, line.hint.comment));
            this->*line.label = l;
            control = l;
        }
        control->setObjectName(QLatin1String(line.name));
        // Label1 is marked as shown and still not seen: it is created before Image1, whose opaque
        // background then lies over it. Moving its row below Image1 would bring it into view.
        if (!line.shown)
            control->hide();
    }
    MediaPlayer1 = new MediaDevice(this);
    Panel1 = new BevelPanel(this, Panel1Place, Panel1Size, BevelPanel::Bevel::Raised, Yellow);
    // A child of Panel1, so its place counts from the panel's corner: (17, 2) inside a panel at
    // (232, 45) is (249, 47) in the window.
    Label4 = new TextLabel(Panel1, Label4Place, Label4Size, TextLabel::Sizing::FixedBox, tr(Label4Caption));
    applyLook(Label4, {"Times New Roman", 16, true, Black});
    StringGrid1 = new StringGrid(this, StringGrid1Place, StringGrid1Size, 158);
    StringGrid1->setColours(QColor(234, 20, 20), Lime);
    StringGrid1->setFont(skinFont("MS Sans Serif", 13, true));
    StringGrid2 = new StringGrid(this, StringGrid2Place, StringGrid2Size, 500);
    // Works as storage, not as a display: it holds the paths behind the rows of StringGrid1, and
    // ListKeeper notices changed files by its write count.
    StringGrid2->hide();

    // Building the file dialog costs about half of a bare window's start-up:
    // it is built when it is first opened.
    OpenDialog1.setFactory([this] {
        // Runs at the first use of OpenDialog1, not here, so the texts are translated into the
        // language in use at that moment. The window as parent owns the dialog; OnFirstUse keeps a
        // plain pointer.
        auto* dialog = new QFileDialog(this, tr("Отваряне на файл"));
        dialog->setObjectName(QStringLiteral("OpenDialog1"));
        // Qt's own widget dialog is needed for the settings below: a native one would not follow
        // them all, the size grip for example.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile); // a typed name need not exist
        dialog->setSizeGripEnabled(true);
        // Clears this one bit and keeps the others, so that a pattern such as *.mp3 matches
        // SONG.MP3 as well.
        dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
        QStringList nameFilters;
        // WindowFileDrops builds its media kinds from the same text, so a pattern added to
        // OpenDialogFilter reaches both this dialog and the files handed over.
        for (const FileDialogFilterEntry& entry : parseFileDialogFilter(OpenDialogFilter))
            nameFilters << qtNameFilter(entry);
        dialog->setNameFilters(nameFilters);
        // value(0) gives an empty string for an empty list, where at(0) would be out of range.
        dialog->selectNameFilter(nameFilters.value(0));
        // The dialog is kept for the next open: its list of typed-name
        // completions must not stay behind on the main window.
        letCompletionsCloseWithDialog(dialog);
        return dialog;
    });

    // The handlers are set later, in connectHandlers(). No tick can come in between, as timers
    // fire from the event loop and the constructor does not return to it.
    Timer1 = new ComponentTimer(1000, true, this);
    Timer2 = new ComponentTimer(10, false, this);
    Timer3 = new ComponentTimer(500, false, this);
    Timer4 = new ComponentTimer(500, true, this);

#define NAMED(control) std::pair<QObject*, const char*>(control, #control)
    for (auto [control, name] : {NAMED(MediaPlayer1), NAMED(Panel1), NAMED(Label4), NAMED(StringGrid1),
                                 NAMED(StringGrid2), NAMED(Timer1), NAMED(Timer2), NAMED(Timer3), NAMED(Timer4)})
        control->setObjectName(QLatin1String(name));
#undef NAMED

    // The window is as large as its background; its pure-blue parts are not
    // part of it, so they are neither drawn nor hit.
    setFixedSize(Image1->size());
    // (Off-screen platforms have no window shapes.)
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(skin.backgroundOutline());
    // A Wayland compositor takes the mask only as the input region: there the
    // blue parts are drawn fully transparent to keep the window's outline.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Must be set before the window is first shown, because whether its surface has an alpha
        // channel is settled when that is created.
        setAttribute(Qt::WA_TranslucentBackground);
        // Made opaque by its Background kind; now the colour of its bottom-left pixel is left
        // undrawn as well.
        Image1->setTransparent(true);
        // What lies on the blue parts (the hidden Label1) is clipped to the
        // outline, as the window shape clips it under X11.
        const QRegion outline = mask();
        // Direct children are enough: Label4 lies in Panel1 and is clipped along with it.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // What remains after the subtraction sticks out of the outline; a child wholly inside
            // leaves nothing and needs no mask. A mask is in the child's own coordinates, hence
            // the shift by its position: for Label1 at (72, 64), that point of the window becomes
            // (0, 0).
            if (child != Image1 && !QRegion(child->geometry()).subtracted(outline).isEmpty())
                child->setMask(outline.translated(-child->pos()));
        }
    }
    // The place on the screen at start. Wayland compositors place windows themselves and take no
    // notice of it.
    move(161, 111);
}

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    az1 = PopupMenu1->addAction(tr("Смени маркирания файл с друг"));
    N1 = PopupMenu1->addAction(tr("Изтрий"));
    // N4, like N6, is a submenu that only opens, so connectHandlers() has no command for it.
    N4 = PopupMenu1->addMenu(tr("Премести"));
    N3 = N4->addAction(tr("нагоре"));
    N5 = N4->addAction(tr("надолу"));
    N6 = PopupMenu1->addMenu(tr("Добави файл"));
    N7 = N6->addAction(tr("над текущия"));
    N8 = N6->addAction(tr("под текущия"));
    N2 = PopupMenu1->addAction(tr("Затвори програмата"));
    StringGrid1->setContextMenu(PopupMenu1);
}

void TForm1::connectHandlers()
{
    // Image1 lies below the other visible controls and gets the presses that fall beside them. Its
    // press handler is the only one that is told which mouse button it was.
    Image1->events.OnMouseDown = [this](Qt::MouseButton b, QPoint) { Image1MouseDown(b); };
    Image1->events.OnMouseMove = [this](QPoint) { Image1MouseMove(); };
    Image1->events.OnMouseUp = [this](Qt::MouseButton, QPoint) { Image1MouseUp(); };

    struct Button {
        PictureControl* control;
        void (TForm1::*down)();
        void (TForm1::*move)();
        void (TForm1::*up)();
        // Null for Image12, Image19 and Image10, which have handlers for press, move and release
        // but none for a click.
        void (TForm1::*click)();
    };
    const Button buttons[] = {
        {Image2, &TForm1::Image2MouseDown, &TForm1::Image2MouseMove, &TForm1::Image2MouseUp, &TForm1::Image2Click},
        {Image12, &TForm1::Image12MouseDown, &TForm1::Image12MouseMove, &TForm1::Image12MouseUp, nullptr},
        {Image19, &TForm1::Image19MouseDown, &TForm1::Image19MouseMove, &TForm1::Image19MouseUp, nullptr},
        {Image20, &TForm1::Image20MouseDown, &TForm1::Image20MouseMove, &TForm1::Image20MouseUp, &TForm1::Image20Click},
        {Image24, &TForm1::Image24MouseDown, &TForm1::Image24MouseMove, &TForm1::Image24MouseUp, &TForm1::Image24Click},
        {Image31, &TForm1::Image31MouseDown, &TForm1::Image31MouseMove, &TForm1::Image31MouseUp, &TForm1::Image31Click},
        {Image35, &TForm1::Image35MouseDown, &TForm1::Image35MouseMove, &TForm1::Image35MouseUp, &TForm1::Image35Click},
        {Image10, &TForm1::Image10MouseDown, &TForm1::Image10MouseMove, &TForm1::Image10MouseUp, nullptr},
    };
    for (const Button& b : buttons) {
        // f is a copy of the member pointer. The table ends with this method while the events come
        // later, so a lambda that held b by reference would read a dead object.
        b.control->events.OnMouseDown = [this, f = b.down](Qt::MouseButton, QPoint) { (this->*f)(); };
        b.control->events.OnMouseMove = [this, f = b.move](QPoint) { (this->*f)(); };
        b.control->events.OnMouseUp = [this, f = b.up](Qt::MouseButton, QPoint) { (this->*f)(); };
        // Without this test a control with no click handler would get a lambda around a null
        // member pointer, and a click on it would crash.
        if (b.click)
            b.control->events.OnClick = [this, f = b.click] { (this->*f)(); };
    }
    // The fill lies above the track and takes the clicks on the part it covers, so both need the
    // handler. Each passes itself, since they start at different places: Image9 at x 120, Image11
    // at 123.
    Image9->events.OnClick = [this] { Image9Click(Image9); };
    Image11->events.OnClick = [this] { Image9Click(Image11); };

    Label16->events.OnMouseDown = [this](Qt::MouseButton, QPoint) { Label16MouseDown(); };
    Label16->events.OnMouseMove = [this](QPoint) { Label16MouseMove(); };
    Label16->events.OnMouseLeave = [this] { Label16MouseLeave(); };
    Label16->events.OnClick = [this] { Label16Click(); };

    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    Timer3->OnTimer = [this] { Timer3Timer(); };
    Timer4->OnTimer = [this] { Timer4Timer(); };
    // The end of a track is handled by the progress tick: it comes at once.
    connect(MediaPlayer1, &MediaDevice::playedToEnd, Timer1, &ComponentTimer::fireNow);
    // A function and not a file name, so the device gets the answer that holds when it asks, after
    // whatever has changed in the list by then.
    MediaPlayer1->setComingFileSource([this] { return ComingFileNow(); });

    StringGrid1->OnSelectCell = [this](int row) { StringGrid1SelectCell(row); };
    StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
    StringGrid1->OnContextPopup = [this](QPoint position) { StringGrid1ContextPopup(position); };

    const std::pair<QAction*, void (TForm1::*)()> commands[] = {
        {az1, &TForm1::az1Click}, {N1, &TForm1::N1Click}, {N3, &TForm1::N3Click}, {N5, &TForm1::N5Click},
        {N7, &TForm1::N7Click},   {N8, &TForm1::N8Click}, {N2, &TForm1::N2Click},
    };
    // The handler is copied into f because the commands table is gone by the time an action is
    // triggered.
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, f = handler] { invokeHandler([this, f] { (this->*f)(); }); });
}

void TForm1::FormCreate()
{
    // The list starts with one empty row, not with none, so the first file has a current row to go
    // into.
    StringGrid1->setCell(0, PlaceholderText);
    LayOutSeekBar();
    TitleChanged = false;
}

// The thumb Image10 is the fixed point, and track and fill are placed from it; a call while it
// stands elsewhere moves the track along. With the thumb at x 124 and W wide, the track starts at
// 120 and is W + 408 wide, so it reaches 404 pixels past the thumb's right edge.
void TForm1::LayOutSeekBar()
{
    Image9->resize(Image10->width() + 408, Image9->height());
    Image9->move(Image10->x() - 4, Image9->y());
    // Puts the track's top at half the thumb's height, rounded down: a thumb 15 pixels high at y
    // 224 gives 224 + 7 = 231.
    Image9->move(Image9->x(), Image10->y() + Image10->height() / 2);
    // The fill ends where the thumb begins. At start that is 124 - 123 = 1 pixel, in place of the
    // 48 given in the table.
    Image11->resize(Image10->x() - Image11->x(), Image11->height());
    // Uses the y that Image9 has just been given, so it has to follow that move. One pixel down, a
    // fill 4 high in a track 6 high leaves one pixel free above and below.
    Image11->move(Image11->x(), Image9->y() + 1);
}

void TForm1::SetStatus(const QString& text)
{
    // The same text twice, one pixel apart: the grey Label12 is the shadow of the navy Label13
    // above it. Changing one alone would leave the old status showing behind the new.
    Label12->setCaption(text);
    Label13->setCaption(text);
}

void TForm1::RepaintNow()
{
    // repaint() draws before it returns, where update() would wait for the event loop; a handler
    // that is still busy can thus show its changes.
    repaint();
}

void TForm1::SetVideoWindowVisible(bool visible)
{
    if (!Form2)
        return;
    // While minimised only the wish is noted. If a video is to appear now, the flag becomes true,
    // the window stays hidden, and changeEvent() shows it on restoring; a later call with false
    // takes that back.
    if (isMinimized()) {
        // The video window comes back with the main window when it is restored.
        videoHiddenWhileMinimised = visible;
        Form2->hide();
        return;
    }
    Form2->setVisible(visible);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (Form2)
        Form2->hide();
    // ListKeeper answers this signal with keepNow(), which returns once the writer has finished,
    // so the closing goes on only after the list has been dealt with.
    emit closed();
}

// Does two separate jobs. ActivationChange comes both when the window gains and when it loses the
// keyboard, so isActiveWindow() picks out the loss; a change of window state takes the video
// window along.
void TForm1::changeEvent(QEvent* event)
{
    // A wind key let go while another window had the keyboard: the winding
    // ends as a release would end it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && heldWindKey != 0)
        releaseHeldWindKey();
    if (event->type() == QEvent::WindowStateChange && Form2) {
        if (isMinimized()) {
            // Read before hide(), after which it would always be false. A video window that was
            // already hidden stays so when the main window returns.
            videoHiddenWhileMinimised = Form2->isVisible();
            Form2->hide();
        } else if (videoHiddenWhileMinimised) {
            // Used up here, so that a later change of state, such as maximising, does not bring
            // back a video window hidden since.
            videoHiddenWhileMinimised = false;
            Form2->show();
        }
    }
    QWidget::changeEvent(event);
}
