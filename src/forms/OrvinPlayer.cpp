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

const QString TForm1::PlaceholderText = QStringLiteral("<празно>");
const QString TForm1::PendingRowText = QStringLiteral("В процес на отваряне");
const QString TForm1::OpenErrorMessage = QStringLiteral("Грешка при отварянето на файла! Моля, опитайте пак.");
const QString TForm1::OpenDialogFilter = QStringLiteral(
    "Аудио Файлове|*.mp3;*.wav, *.ogg;*.wma;*.mp2;*.mp1;*.mp0;|Компакт диск файлове|*.cda;|"
    "Видео Файлове|*.mpg;*.avi;*.asf;*.wmv");
const QString TForm1::HelpMessage = QStringLiteral(
    "Отворете мултимедиен файл със съответния бутон и натиснете \"Възпроизведи\"."
    "Работата с плейлиста е проста - можете да добавяте, триете и променяте песни с десен клик върху тях. "
    "Песента се възпроизвеждат под ред като се взима следващата от плейлиста"
    "Ако искате след текущата да се възпроизведе друга, която не е следваща, просто я маркирайте."
    "\r\n\r\n"
    "Екипът на Orvin Player\r\n"
    "team@orvin-player.example.org\r\n"
    "https://orvin-player.example.org");

namespace {

QFont yellowTextFont() { return skinFont("MS Sans Serif", 11, false); }

constexpr QColor Yellow(255, 255, 0);
constexpr QColor Red(255, 0, 0);
constexpr QColor Navy(0, 0, 128);

} // namespace

TForm1::TForm1(QWidget* parent, const SkinPictures& skin)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Orvin Player"));
    setFont(skinFont("MS Sans Serif", 11, false));
    // Before any control exists: assistive technology may ask at once.
    SkinAccessibility::installFactory();
    createControls(skin);
    createMenu();
    createPlayOrderMenu();
    connectHandlers();
    describeForAssistiveTechnology();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createControls(const SkinPictures& skin)
{
    auto label = [this](QPoint place, QSize size, TextLabel::Sizing sizing, const char* caption) {
        return new TextLabel(this, place, size, sizing, QString::fromUtf8(caption));
    };
    auto yellowLabel = [&](QPoint place, const char* caption) {
        TextLabel* l = label(place, QSize(), TextLabel::Sizing::TextWidth, caption);
        l->setTextFont(yellowTextFont());
        l->setFontColor(Yellow);
        return l;
    };
    auto picture = [this, &skin](QPoint place, const char* skinName, bool transparent) {
        auto* p = new PictureControl(this, place, QSize());
        p->setAutoSize(true);
        p->setTransparent(transparent);
        p->setPicture(skin.load(skinName));
        return p;
    };
    auto holder = [this, &skin](const char* skinName) {
        auto* p = new PictureControl(this, QPoint(0, 0), QSize());
        p->setAutoSize(true);
        p->setPicture(skin.load(skinName));
        p->hide();
        return p;
    };

    Label1 = label({72, 64}, {32, 13}, TextLabel::Sizing::FixedBox, "Label1");
    Label1->setBackground(palette().color(QPalette::Button));
    Image1 = picture({0, 0}, "background", false);
    Image2 = picture({112, 280}, "play-normal", true);
    Image2->setHint(QStringLiteral("Възпроизведи"));
    Image3 = holder("play-hover");
    Image4 = holder("play-pressed");
    Image5 = holder("play-normal");
    Image6 = holder("pause-normal");
    Image7 = holder("pause-pressed");
    Image8 = holder("pause-hover");
    Image9 = new PictureControl(this, {120, 224}, {441, 6});
    Image9->setTransparent(true);
    Image9->setPicture(skin.load("seek-track"));
    Image11 = new PictureControl(this, {123, 225}, {48, 4});
    Image11->setStretch(true);
    Image11->setPicture(skin.load("seek-fill"));
    Image10 = picture({124, 224}, "seek-thumb", true);
    Label3 = label({0, 552}, {32, 13}, TextLabel::Sizing::FixedBox, "Label3");
    Label3->setBackground(palette().color(QPalette::Button));
    Label3->hide();
    Image12 = picture({200, 360}, "forward-normal", true);
    Image12->setHint(QStringLiteral("Превърти напред"));
    Image13 = holder("forward-pressed");
    Image14 = holder("forward-hover");
    Image15 = holder("forward-normal");
    Image16 = holder("rewind-normal");
    Image17 = holder("rewind-pressed");
    Image18 = holder("rewind-hover");
    Image19 = picture({304, 384}, "rewind-normal", true);
    Image19->setHint(QStringLiteral("Превърти назад"));
    Image20 = picture({416, 360}, "stop-normal", true);
    Image20->setHint(QStringLiteral("Стоп"));
    Image21 = holder("stop-pressed");
    Image22 = holder("stop-hover");
    Image23 = holder("stop-normal");
    Image24 = picture({496, 280}, "open-normal", true);
    Image24->setHint(QStringLiteral("Отвори"));
    Image25 = holder("open-hover");
    Image26 = holder("open-pressed");
    Image27 = holder("open-normal");
    Label11 = label({124, 208}, QSize(), TextLabel::Sizing::TextWidth, "0%");
    Label11->setTextFont(skinFont("Times New Roman", 16, true));
    Label11->setFontColor(Navy);
    Label11->setCentred(true);
    Label11->hide();
    Label8 = label({256, 128}, {145, 33}, TextLabel::Sizing::FixedBox, "00:00");
    Label8->setTextFont(skinFont("Times New Roman", 27, true));
    Label8->setFontColor(QColor(0, 255, 0));
    Label7 = yellowLabel({360, 96}, "00:00");
    Label6 = yellowLabel({280, 96}, "Общо време:");
    Label5 = yellowLabel({288, 80}, "Изминали:");
    Label2 = yellowLabel({360, 80}, "0%");
    Label10 = yellowLabel({360, 112}, "00:00");
    Label9 = yellowLabel({264, 112}, "Оставащо време:");
    Label12 = label({181, 250}, {300, 25}, TextLabel::Sizing::FixedBox, "Стоп");
    Label12->setTextFont(skinFont("MS Sans Serif", 11, true));
    Label12->setFontColor(QColor(82, 82, 82));
    Label13 = label({180, 249}, {300, 25}, TextLabel::Sizing::FixedBox, "Стоп");
    Label13->setTextFont(skinFont("MS Sans Serif", 11, true));
    Label13->setFontColor(Navy);
    Label14 = label({104, 136}, {113, 13}, TextLabel::Sizing::FixedBox, "Няма");
    Label14->setTextFont(skinFont("MS Sans Serif", 11, true));
    Label14->setFontColor(Red);
    Label14->setHint(QStringLiteral("Неизвестно съдържание"));
    Label15 = label({136, 120}, QSize(), TextLabel::Sizing::TextWidth, "Тип файл:");
    Label15->setTextFont(skinFont("MS Sans Serif", 11, false));
    Label15->setFontColor(Red);
    Image28 = holder("close-hover");
    Image29 = holder("close-pressed");
    Image30 = holder("close-normal");
    Image31 = picture({488, 112}, "close-normal", true);
    Image32 = holder("minimise-pressed");
    Image33 = holder("minimise-hover");
    Image34 = holder("minimise-normal");
    Image35 = picture({512, 136}, "minimise-normal", true);
    Label16 = label({536, 160}, QSize(), TextLabel::Sizing::TextWidth, "?");
    Label16->setTextFont(skinFont("MS Sans Serif", 16, true));
    Label16->setFontColor(Red);
    MediaPlayer1 = new MediaDevice(this);
    Panel1 = new BevelPanel(this, {232, 45}, {193, 25}, BevelPanel::Bevel::Raised, Yellow);
    Label4 = new TextLabel(Panel1, {17, 2}, {152, 20}, TextLabel::Sizing::FixedBox,
                           QStringLiteral("Няма заредена песен"));
    Label4->setTextFont(skinFont("Times New Roman", 16, true));
    Label4->setFontColor(Qt::black);
    StringGrid1 = new StringGrid(this, {240, 480}, {158, 89}, 158);
    StringGrid1->setColours(QColor(234, 20, 20), QColor(0, 255, 0));
    StringGrid1->setFont(skinFont("MS Sans Serif", 13, true));
    StringGrid2 = new StringGrid(this, {392, 520}, {241, 49}, 500);
    StringGrid2->hide();

    // Building the file dialog costs about half of a bare window's start-up:
    // it is built when it is first opened.
    OpenDialog1.setFactory([this] {
        auto* dialog = new QFileDialog(this, QStringLiteral("Отваряне на файл"));
        dialog->setObjectName(QStringLiteral("OpenDialog1"));
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile); // a typed name need not exist
        dialog->setSizeGripEnabled(true);
        dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
        QStringList nameFilters;
        for (const FileDialogFilterEntry& entry : parseFileDialogFilter(OpenDialogFilter))
            nameFilters << qtNameFilter(entry);
        dialog->setNameFilters(nameFilters);
        dialog->selectNameFilter(nameFilters.value(0));
        // The dialog is kept for the next open: its list of typed-name
        // completions must not stay behind on the main window.
        letCompletionsCloseWithDialog(dialog);
        return dialog;
    });

    Timer1 = new ComponentTimer(1000, true, this);
    Timer2 = new ComponentTimer(10, false, this);
    Timer3 = new ComponentTimer(500, false, this);
    Timer4 = new ComponentTimer(500, true, this);

#define NAMED(control) std::pair<QObject*, const char*>(control, #control)
    for (auto [control, name] :
         {NAMED(Label1),  NAMED(Image1),  NAMED(Image2),  NAMED(Image3),  NAMED(Image4),  NAMED(Image5),
          NAMED(Image6),  NAMED(Image7),  NAMED(Image8),  NAMED(Image9),  NAMED(Image11), NAMED(Image10),
          NAMED(Label3),  NAMED(Image12), NAMED(Image13), NAMED(Image14), NAMED(Image15), NAMED(Image16),
          NAMED(Image17), NAMED(Image18), NAMED(Image19), NAMED(Image20), NAMED(Image21), NAMED(Image22),
          NAMED(Image23), NAMED(Image24), NAMED(Image25), NAMED(Image26), NAMED(Image27), NAMED(Label11),
          NAMED(Label8),  NAMED(Label7),  NAMED(Label6),  NAMED(Label5),  NAMED(Label2),  NAMED(Label10),
          NAMED(Label9),  NAMED(Label12), NAMED(Label13), NAMED(Label14), NAMED(Label15), NAMED(Image28),
          NAMED(Image29), NAMED(Image30), NAMED(Image31), NAMED(Image32), NAMED(Image33), NAMED(Image34),
          NAMED(Image35), NAMED(Label16), NAMED(MediaPlayer1), NAMED(Panel1), NAMED(Label4),
          NAMED(StringGrid1), NAMED(StringGrid2), NAMED(Timer1), NAMED(Timer2),
          NAMED(Timer3), NAMED(Timer4)})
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
        setAttribute(Qt::WA_TranslucentBackground);
        Image1->setTransparent(true);
        // What lies on the blue parts (the hidden Label1) is clipped to the
        // outline, as the window shape clips it under X11.
        const QRegion outline = mask();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != Image1 && !QRegion(child->geometry()).subtracted(outline).isEmpty())
                child->setMask(outline.translated(-child->pos()));
        }
    }
    move(161, 111);
}

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    az1 = PopupMenu1->addAction(QStringLiteral("Смени маркирания файл с друг"));
    N1 = PopupMenu1->addAction(QStringLiteral("Изтрий"));
    N4 = PopupMenu1->addMenu(QStringLiteral("Премести"));
    N3 = N4->addAction(QStringLiteral("нагоре"));
    N5 = N4->addAction(QStringLiteral("надолу"));
    N6 = PopupMenu1->addMenu(QStringLiteral("Добави файл"));
    N7 = N6->addAction(QStringLiteral("над текущия"));
    N8 = N6->addAction(QStringLiteral("под текущия"));
    N2 = PopupMenu1->addAction(QStringLiteral("Затвори програмата"));
    StringGrid1->setContextMenu(PopupMenu1);
}

void TForm1::connectHandlers()
{
    Image1->events.OnMouseDown = [this](Qt::MouseButton b, QPoint) { Image1MouseDown(b); };
    Image1->events.OnMouseMove = [this](QPoint) { Image1MouseMove(); };
    Image1->events.OnMouseUp = [this](Qt::MouseButton, QPoint) { Image1MouseUp(); };

    struct Button {
        PictureControl* control;
        void (TForm1::*down)();
        void (TForm1::*move)();
        void (TForm1::*up)();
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
        b.control->events.OnMouseDown = [this, f = b.down](Qt::MouseButton, QPoint) { (this->*f)(); };
        b.control->events.OnMouseMove = [this, f = b.move](QPoint) { (this->*f)(); };
        b.control->events.OnMouseUp = [this, f = b.up](Qt::MouseButton, QPoint) { (this->*f)(); };
        if (b.click)
            b.control->events.OnClick = [this, f = b.click] { (this->*f)(); };
    }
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
    MediaPlayer1->setComingFileSource([this] { return ComingFileNow(); });

    StringGrid1->OnSelectCell = [this](int row) { StringGrid1SelectCell(row); };
    StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
    StringGrid1->OnContextPopup = [this](QPoint position) { StringGrid1ContextPopup(position); };

    const std::pair<QAction*, void (TForm1::*)()> commands[] = {
        {az1, &TForm1::az1Click}, {N1, &TForm1::N1Click}, {N3, &TForm1::N3Click}, {N5, &TForm1::N5Click},
        {N7, &TForm1::N7Click},   {N8, &TForm1::N8Click}, {N2, &TForm1::N2Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, f = handler] { invokeHandler([this, f] { (this->*f)(); }); });
}

void TForm1::FormCreate()
{
    StringGrid1->setCell(0, PlaceholderText);
    LayOutSeekBar();
    TitleChanged = false;
}

void TForm1::LayOutSeekBar()
{
    Image9->resize(Image10->width() + 408, Image9->height());
    Image9->move(Image10->x() - 4, Image9->y());
    Image9->move(Image9->x(), Image10->y() + Image10->height() / 2);
    Image11->resize(Image10->x() - Image11->x(), Image11->height());
    Image11->move(Image11->x(), Image9->y() + 1);
}

void TForm1::SetStatus(const QString& text)
{
    Label12->setCaption(text);
    Label13->setCaption(text);
}

void TForm1::RepaintNow()
{
    repaint();
}

void TForm1::SetVideoWindowVisible(bool visible)
{
    if (!Form2)
        return;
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
    emit closed();
}

void TForm1::changeEvent(QEvent* event)
{
    // A wind key let go while another window had the keyboard: the winding
    // ends as a release would end it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && heldWindKey != 0)
        releaseHeldWindKey();
    if (event->type() == QEvent::WindowStateChange && Form2) {
        if (isMinimized()) {
            videoHiddenWhileMinimised = Form2->isVisible();
            Form2->hide();
        } else if (videoHiddenWhileMinimised) {
            videoHiddenWhileMinimised = false;
            Form2->show();
        }
    }
    QWidget::changeEvent(event);
}
