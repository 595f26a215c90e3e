// orvin-screenshot PLAYER OUTPUT.png [MARGIN]
//
// On an X server without a desktop (Xvfb): paints a desktop backdrop, starts
// the player above it, waits until its window has been drawn and stays
// unchanged, then saves the screen around the main window as a PNG and ends
// the player. Used by scripts/screenshot for the README picture.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace {

// The main window's place and size as the program lays it out.
const QRect MainWindow(161, 111, 640, 624);

// A calm gradient desktop, so that the window's outline and its see-through
// slot read as such.
class Backdrop : public QWidget {
public:
    Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0x4a, 0x80, 0xb8));
        gradient.setColorAt(1, QColor(0x22, 0x4a, 0x78));
        painter.fillRect(rect(), gradient);
    }
};

void pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

QImage grab(QRect area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: orvin-screenshot PLAYER OUTPUT.png [MARGIN]\n");
        return 2;
    }
    const int margin = arguments.size() > 3 ? arguments.at(3).toInt() : 24;
    const QRect area = MainWindow.adjusted(-margin, -margin, margin, margin);

    Backdrop backdrop;
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    QCursor::setPos(0, 0); // keep the pointer off the window
    pause(500);
    const QImage empty = grab(area);

    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(arguments.at(1), {});
    if (!player.waitForStarted()) {
        std::fprintf(stderr, "orvin-screenshot: cannot start %s\n", qPrintable(arguments.at(1)));
        return 1;
    }

    // Wait for the window, then until two pictures a while apart agree.
    QImage previous = empty;
    int unchanged = 0;
    for (int waited = 0; waited < 60000 && unchanged < 3; waited += 300) {
        pause(300);
        const QImage now = grab(area);
        unchanged = (now != empty && now == previous) ? unchanged + 1 : 0;
        previous = now;
        if (player.state() == QProcess::NotRunning)
            break;
    }
    const bool drawn = unchanged >= 3;
    if (drawn && !previous.save(arguments.at(2), "PNG")) {
        std::fprintf(stderr, "orvin-screenshot: cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    if (!drawn)
        std::fprintf(stderr, "orvin-screenshot: the player's window did not appear\n");

    player.terminate();
    if (!player.waitForFinished(10000))
        player.kill();
    player.waitForFinished();
    return drawn ? 0 : 1;
}
