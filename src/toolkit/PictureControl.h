#pragma once

#include "toolkit/DescribedControl.h"
#include "toolkit/MouseEvents.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture on the skin. It shows a copy of a picture, either at the
// picture's own size (autoSize), clipped to the control, or stretched to the
// control. When transparent, the pixels with the colour of the picture's
// bottom-left pixel are not drawn (the mask is built once per picture). It
// takes the mouse over its whole rectangle. Hidden picture controls serve as
// holders of the pictures that buttons copy. A button or the seek bar is
// described to assistive technology and takes the keyboard (DescribedControl).
class PictureControl : public QWidget, public DescribedControl {
    Q_OBJECT
public:
    PictureControl(QWidget* parent, QPoint place, QSize size);

    void setPicture(const QImage& picture);
    // Shows a copy of the holder's picture (the holder is not changed).
    void copyPictureFrom(const PictureControl& holder);
    const QImage& picture() const { return image; }
    bool showsPictureOf(const PictureControl& holder) const;

    void setTransparent(bool value);
    void setStretch(bool value);
    void setAutoSize(bool value);
    void setHint(const QString& hint);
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

private:
    void rebuildPixmap();
    QImage image;
    QPixmap pixmap; // image with the transparent colour masked out
    bool transparent = false;
    bool stretch = false;
    bool autoSize = false;
    MouseEventRouter router{events};
};
