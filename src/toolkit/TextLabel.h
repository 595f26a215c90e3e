#pragma once

#include "toolkit/DescribedControl.h"
#include "toolkit/MouseEvents.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// A label on the skin. Either it takes the width of its text and grows to
// the right from its left edge (the height is the font's line height), or it keeps a
// fixed box and centres its text in it, clipped. No background unless one is
// set. Text is shown literally (an ampersand is a character). A press on a
// label is consumed: it never reaches the control beneath. A read-out, a
// caption or the help label is described to assistive technology
// (DescribedControl).
class TextLabel : public QWidget, public DescribedControl {
    Q_OBJECT
public:
    enum class Sizing { TextWidth, FixedBox };

    TextLabel(QWidget* parent, QPoint place, QSize size, Sizing sizing, const QString& caption);

    const QString& caption() const { return text; }
    bool fixedBox() const { return sizing == Sizing::FixedBox; }
    void setCaption(const QString& caption); // repaints only when it changes

    void setTextFont(const QFont& font);
    QColor fontColor() const { return colour; }
    void setFontColor(const QColor& colour);
    void setBackground(const QColor& colour); // invalid colour: none
    void setCentred(bool value); // a text-width label can centre too (within its width)
    void setHint(const QString& hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }

    MouseHandlers events;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent*) override; // keys and focus: DescribedControl first
    void changeEvent(QEvent*) override; // a new font re-fits a text-width label

private:
    void fitToText();
    QString text;
    QColor colour{Qt::black};
    QColor background; // invalid: none
    Sizing sizing;
    bool centred = false;
    MouseEventRouter router{events};
};
