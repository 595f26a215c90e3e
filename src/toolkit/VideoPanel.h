#pragma once

#include "media/VideoSurface.h"
#include "toolkit/BevelPanel.h"

#include <QImage>

// The video window's panel: draws its own face (colour, sunken frame,
// caption) and, while a frame is shown, the media device's picture over it.
class VideoPanel : public BevelPanel, public VideoSurface {
    Q_OBJECT
public:
    VideoPanel(QWidget* parent, QPoint place, QSize size);

    QSize surfaceSize() const override { return size(); }
    void showFrame(const QImage& frame) override;
    void clearFrame() override;
    bool hasFrame() const { return !frame.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage frame;
};
