#include "toolkit/TextLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TextLabel::TextLabel(QWidget* parent, QPoint place, QSize size, Sizing sizing, const QString& caption)
    : QWidget(parent), DescribedControl(*this, events), text(caption), sizing(sizing)
{
    setGeometry(QRect(place, size));
    setMouseTracking(true);
    fitToText();
}

void TextLabel::setCaption(const QString& caption)
{
    if (caption == text)
        return;
    const QString old = text;
    text = caption;
    fitToText();
    update();
    if (accessible.name.isEmpty())
        nameChanged(old, text); // a text is named by what it shows
}

void TextLabel::setTextFont(const QFont& font)
{
    setFont(font); // re-fits through changeEvent
    update();
}

void TextLabel::setFontColor(const QColor& value)
{
    if (value == colour)
        return;
    colour = value;
    update();
}

void TextLabel::setBackground(const QColor& value)
{
    if (value == background)
        return;
    background = value;
    update();
}

void TextLabel::setCentred(bool value)
{
    if (value == centred)
        return;
    centred = value;
    update();
}

// A text-width label is as wide as its text and one line high; an empty
// caption is measured as one space, so that the label never vanishes.
void TextLabel::fitToText()
{
    if (sizing != Sizing::TextWidth)
        return;
    const QFontMetrics metrics(font());
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    resize(metrics.horizontalAdvance(measured), metrics.height());
}

void TextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background.isValid())
        painter.fillRect(rect(), background);
    paintFocusMark(painter);
    if (text.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(colour);
    const bool centre = sizing == Sizing::FixedBox || centred;
    // No mnemonic flag: an ampersand is drawn as it is. One line: a line
    // break in a caption (a file name may hold one) is drawn as a space.
    const int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs | (centre ? Qt::AlignHCenter : Qt::AlignLeft);
    painter.drawText(rect(), flags, text);
}

void TextLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitToText();
    QWidget::changeEvent(event);
}

// Every mouse event is taken here, so a press never reaches the window or
// control beneath (it must not start a drag of the window).
void TextLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    router.press(this, event);
}

void TextLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    router.doubleClick(this, event);
}

void TextLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    router.move(this, event);
}

void TextLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    router.release(this, event);
}

void TextLabel::leaveEvent(QEvent*)
{
    router.leave();
}

bool TextLabel::event(QEvent* event)
{
    return takeKeyOrFocus(event) || QWidget::event(event);
}
