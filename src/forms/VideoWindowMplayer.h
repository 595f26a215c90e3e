#pragma once

#include "toolkit/TextLabel.h"
#include "toolkit/VideoPanel.h"

#include <QPoint>
#include <QWidget>

// The video window: a borderless window whose panel shows the picture of
// video files. It has no taskbar entry of its own and is moved by dragging.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // owner: the main window, with which this window is minimised and closed.
    explicit TForm2(QWidget* owner);

    QWidget* ClientArea; // inside the 1-pixel border; clips the panel
    VideoPanel* Panel1;
    TextLabel* Label1; // drag flag
    QPoint VideoDragAnchor{0, 0};

    void FormCreate();
    void FormResize();
    void DragMouseDown(Qt::MouseButton button);
    void DragMouseMove();
    void DragMouseUp();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint lastPointerOnScreen() const;
    bool pointerOnWindowEvent = false;
    MouseHandlers windowEvents;
    MouseEventRouter windowRouter{windowEvents};
};
