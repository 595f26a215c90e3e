#include "forms/VideoWindowMplayer.h"

#include "forms/SkinFonts.h"
#include "forms/WindowDrag.h"
#include "toolkit/SkinAccessibility.h"
#include "toolkit/TaskbarEntry.h"

#include <QMouseEvent>

namespace {
constexpr int Border = 1;
} // namespace

TForm2::TForm2(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setFont(skinFont("MS Sans Serif", 11, false));
    setAutoFillBackground(true); // the border in the window colour
    setMouseTracking(true);
    keepOffTheTaskbar(this);

    // As laid out: a 200 x 175 client area inside the 1-pixel border.
    resize(200 + 2 * Border, 175 + 2 * Border);
    ClientArea = new QWidget(this);
    ClientArea->setGeometry(Border, Border, 200, 175);
    Panel1 = new VideoPanel(ClientArea, {0, 0}, {200, 175});
    Panel1->setCaption(QStringLiteral("Panel1"));
    Label1 = new TextLabel(ClientArea, {0, 0}, {6, 13}, TextLabel::Sizing::FixedBox, QStringLiteral("0"));
    Label1->hide();
    move(160, 55);
    // Assistive technology finds a named window with nothing to use in it.
    SkinAccessibility::describeWindow(this, tr("Orvin Player – видео"), {});

    for (auto* handlers : {&Panel1->events, &windowEvents}) {
        const bool onWindow = handlers == &windowEvents;
        handlers->OnMouseDown = [this, onWindow](Qt::MouseButton b, QPoint) { pointerOnWindowEvent = onWindow; DragMouseDown(b); };
        handlers->OnMouseMove = [this, onWindow](QPoint) { pointerOnWindowEvent = onWindow; DragMouseMove(); };
        handlers->OnMouseUp = [this, onWindow](Qt::MouseButton, QPoint) { pointerOnWindowEvent = onWindow; DragMouseUp(); };
    }
    FormCreate();
}

void TForm2::FormCreate()
{
    resize(Panel1->width(), height());
    FormResize();
    resize(width(), Panel1->height());
    FormResize();
    ClientArea->resize(width() - 2 * Border, height() - 2 * Border);
}

// The panel takes the window's outer size; the client area cuts its two
// rightmost columns and two bottom rows off.
void TForm2::FormResize()
{
    Panel1->resize(size());
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    FormResize();
    QWidget::resizeEvent(event);
}

void TForm2::DragMouseDown(Qt::MouseButton button)
{
    if (WindowDrag::handToWindowSystem(this, button))
        return;
    Label1->setCaption(QStringLiteral("1"));
    VideoDragAnchor = lastPointerOnScreen();
}

void TForm2::DragMouseMove()
{
    if (Label1->caption() != QLatin1String("1"))
        return;
    WindowDrag::follow(this, VideoDragAnchor, lastPointerOnScreen());
}

// The pointer's screen position at the event being handled, on the panel or
// on the window's border.
QPoint TForm2::lastPointerOnScreen() const
{
    return pointerOnWindowEvent ? windowEvents.pointerOnScreen : Panel1->events.pointerOnScreen;
}

void TForm2::DragMouseUp()
{
    Label1->setCaption(QStringLiteral("0"));
}

void TForm2::mousePressEvent(QMouseEvent* event)
{
    windowRouter.press(this, event);
}

void TForm2::mouseDoubleClickEvent(QMouseEvent* event)
{
    windowRouter.doubleClick(this, event);
}

void TForm2::mouseMoveEvent(QMouseEvent* event)
{
    windowRouter.move(this, event);
}

void TForm2::mouseReleaseEvent(QMouseEvent* event)
{
    windowRouter.release(this, event);
}
