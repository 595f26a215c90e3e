#pragma once

#include <QTimer>
#include <QWidget>

// A short note drawn over the skin for a moment (the volume after a key or
// the wheel changed it), apart from every text of the window, and handed to
// a screen reader as a notification. It takes no mouse or focus.
class VolumeOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShownMs = 1500;

    explicit VolumeOverlay(QWidget* parent);
    // Shows the text centred over the parent, from now for ShownMs.
    void showText(const QString& text);
    QString text() const { return shownText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText;
    QTimer hideTimer;
};
